#pragma once

#include <functional>
#include <string>

namespace tessellon {

// The interface's language now ("en" or "zh"), for what the host draws itself around the page.
using InterfaceLanguage = std::function<std::string()>;

}  // namespace tessellon
