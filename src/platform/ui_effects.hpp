#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/result.hpp"

namespace tessellon {

// A file read as UTF-8 text, or an error of origin `file` with the failure's own message (which
// may be empty).
using FileReading = Result<std::string>;

// A page's yes or no to "was the text copied?".
inline Result<void> copyAnswer(bool copied) {
  if (copied) return {};
  return Error{ErrorOrigin::clipboard};
}

// The buttons of a confirmation, named by what they do, in the interface's language.
struct ConfirmButtons {
  std::string accept;
  std::string cancel;
};

// What the view-model asks of the screen. Answers arrive later, on the UI thread.
class UiEffects {
 public:
  virtual ~UiEffects() = default;
  // `dismiss` is the text of the alert's one button.
  virtual void alert(std::string text, std::string dismiss) = 0;
  virtual void confirm(std::string text, ConfirmButtons buttons,
                       std::function<void(bool confirmed)> answer) = 0;
  virtual void copyText(std::string text, std::function<void(Result<void> copied)> answer) = 0;
  // Reads a file the user chose and the screen still holds, named by the number it gave it.
  virtual void readFile(std::uint64_t file, std::function<void(FileReading)> answer) = 0;
  virtual void revealOutput() = 0;
  virtual void setDocument(std::string language, std::string title) = 0;
};

}  // namespace tessellon
