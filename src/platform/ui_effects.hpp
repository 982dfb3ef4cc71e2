#pragma once

#include <functional>
#include <string>

namespace tessellon {

// What the view-model asks of the screen. Answers arrive later, on the UI thread.
class UiEffects {
 public:
  virtual ~UiEffects() = default;
  virtual void alert(std::string text) = 0;
  virtual void confirm(std::string text, std::function<void(bool confirmed)> answer) = 0;
  virtual void copyText(std::string text, std::function<void(bool copied)> answer) = 0;
  virtual void revealOutput() = 0;
  virtual void setDocument(std::string language, std::string title) = 0;
};

}  // namespace tessellon
