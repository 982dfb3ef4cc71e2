#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "views/html.hpp"
#include "workspace/select_option.hpp"

namespace tessellon {

// What every dialog has in common: the slot the frame holds for it, the dimmed backdrop, the card
// with its close button and its title heading.
struct DialogFrame {
  std::string_view region;
  std::string_view titleId;
  std::string title;
  std::string closeLabel;  // the accessible name of the "x" button
  // The command that closes it, from "x" and from the backdrop. It takes no arguments, since
  // the controls inside the backdrop would inherit them.
  std::string_view onClose;
  bool wide = false;
};

// The slot of a closed dialog: nothing inside.
Html closedDialog(std::string_view region);
Html openDialog(const DialogFrame& frame, const Html& body);

// One edit of a draft or a working copy: `command` with {"field": field, "value": …}.
struct FieldBinding {
  std::string_view command;
  std::string_view field;
};

// The title and tag fields every record dialog starts with: ids PREFIX-title and PREFIX-tag, and
// the limits of 120 and 80 UTF-16 units, which stop typing but keep a longer value whole.
struct TitleAndTagShape {
  std::string_view idPrefix;
  std::string_view command;
  std::string_view title;
  std::string_view tag;
  std::string titleLabel;
  std::string tagLabel;
  std::string tagPlaceholder = {};
  bool titleRequired = false;
};
Html titleAndTagFields(const TitleAndTagShape& shape);

Html textArea(std::string_view id, const std::string& label, FieldBinding binding,
              std::string_view value, std::string_view rows);

// A date picker: the page yields an IsoDate or the empty text.
Html dateField(std::string_view id, const std::string& label, FieldBinding binding,
               std::string_view value);

// A selector showing `value`. A value that none of the options holds (a tag whose last record
// went away) still shows, as an option of its own at the end.
Html selectField(std::string_view id, const std::string& label, FieldBinding binding,
                 const std::vector<SelectOption>& options, std::string_view value);

// The note dialogs' short feedback line; nothing while the text is empty.
Html feedbackLine(std::string_view text);

struct ButtonShape {
  std::string_view classes;
  std::string text;
  std::string_view onClick;
  std::string_view args = {};  // JSON text, empty for none
  bool disabled = false;
  std::string_view shortcut = {};  // the keys that press it, empty for none
};
Html button(const ButtonShape& shape);

// While an AI request runs, the button that cancels it, beside a dialog's AI button: the dialog
// covers the assistant panel's. Nothing otherwise.
Html aiCancelButton(std::string text, bool busy);

}  // namespace tessellon
