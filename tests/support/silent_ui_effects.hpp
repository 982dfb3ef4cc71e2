#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui_effects.hpp"

namespace tessellon::testing {

// A screen that shows nothing and never answers, for programs that only drive the view-model.
class SilentUiEffects final : public UiEffects {
 public:
  void alert(std::string, std::string) override {}
  void confirm(std::string, ConfirmButtons, std::function<void(bool)>) override {}
  void copyText(std::string, std::function<void(Result<void>)>) override {}
  void readFile(std::uint64_t, std::function<void(FileReading)>) override {}
  void revealOutput() override {}
  void setDocument(std::string, std::string) override {}
};

}  // namespace tessellon::testing
