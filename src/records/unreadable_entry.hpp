#pragma once

#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/key_value_store.hpp"

namespace tessellon {

// Copies the entry's current text to "<key>.unreadable.<ms>" so that replacing an entry the
// program could not read never loses it. True when there was nothing to copy or the copy was
// written.
bool setAsideEntry(KeyValueStore& store, std::string_view key, const Clock& clock);

}  // namespace tessellon
