/*
 * Builds the parts that dialogs share: the slot with backdrop and card, labelled fields, buttons
 * and a feedback line. The field helpers follow one path: they turn the binding's field into JSON
 * arguments, start with a label tied to the control's id, and add the control with the binding's
 * command. One command can so serve several fields, told apart by their arguments. Nothing is
 * remembered between calls; the current value comes in as a parameter and goes out as markup.
 */
#include "views/dialog_parts.hpp"

#include <algorithm>
#include <utility>
#include <nlohmann/json.hpp>

namespace tessellon {
namespace {

// Built with the JSON library rather than by joining strings, so a field name is quoted correctly:
// title becomes {"field":"title"}.
std::string fieldArgs(std::string_view field) { return nlohmann::json{{"field", field}}.dump(); }

// The id given here must be that of the control that follows, or a click on the label will not
// reach it.
Html label(std::string_view forId, const std::string& text) {
  Html html;
  html.element("label", {{"for", forId}}, text);
  return html;
}

// The views in here own nothing, so the texts they refer to must outlive the textField call.
// Callers use designated initialisers, which C++ accepts only in the order of declaration, so
// moving a member breaks them.
struct TextFieldShape {
  std::string_view id;
  std::string label;
  FieldBinding binding;
  std::string_view value;
  std::string_view maxLength = {};  // in UTF-16 units, as the page counts; empty for none
  std::string placeholder = {};
  bool required = false;
};

Html textField(const TextFieldShape& shape) {
  const std::string args = fieldArgs(shape.binding.field);
  Html html = label(shape.id, shape.label);
  // An empty limit or placeholder leaves its attribute out entirely instead of writing an empty
  // one.
  html.empty("input", {{"id", shape.id},
                       {"type", "text"},
                       {"autocomplete", "off"},
                       {"maxlength", shape.maxLength, !shape.maxLength.empty()},
                       {"placeholder", shape.placeholder, !shape.placeholder.empty()},
                       Attr::boolean("required", shape.required),
                       {"value", shape.value},
                       {"data-on-input", shape.binding.command},
                       {"data-args", args}});
  return html;
}

}  // namespace

// Carries the same class and data-region as an open dialog's outer element, so the region can be
// found in either state.
Html closedDialog(std::string_view region) {
  Html html;
  html.open("div", {{"class", "dialog-slot"}, {"data-region", region}}).close("div");
  return html;
}

// The backdrop closes the dialog only when the click lands on it, outside the card. The card
// can take focus itself, so that a click on its empty space keeps focus inside the dialog.
Html openDialog(const DialogFrame& frame, const Html& body) {
  Html html;
  // Three nested elements: slot, backdrop, card, matched by the three closes at the end. The body
  // goes inside the card, below the heading whose id gives the dialog its accessible name. A
  // tabindex of -1 lets the card receive focus without making it a stop for the Tab key.
  html.open("div", {{"class", "dialog-slot"}, {"data-region", frame.region}})
      .open("div", {{"class", "modal open"},
                    {"data-on-click", frame.onClose},
                    Attr::boolean("data-self-only", true)})
      .open("div", {{"class", frame.wide ? "modal-content note-viewer-content" : "modal-content"},
                    {"role", "dialog"},
                    {"aria-modal", "true"},
                    {"aria-labelledby", frame.titleId},
                    {"tabindex", "-1"}})
      .element("button",
               {{"type", "button"},
                {"class", "close-btn"},
                {"aria-label", frame.closeLabel},
                {"data-on-click", frame.onClose}},
               "x")
      .element("h2", {{"id", frame.titleId}}, frame.title)
      .append(body)
      .close("div")
      .close("div")
      .close("div");
  return html;
}

Html titleAndTagFields(const TitleAndTagShape& shape) {
  // A prefix of "note" gives "note-title" and "note-tag". Dialogs that can be in the page together
  // need different prefixes, or their labels would point at the wrong field. Both strings are
  // named locals because textField gets only views of them.
  const std::string titleId = std::string(shape.idPrefix) + "-title";
  const std::string tagId = std::string(shape.idPrefix) + "-tag";
  Html html;
  html.append(textField({.id = titleId,
                         .label = shape.titleLabel,
                         .binding = {shape.command, "title"},
                         .value = shape.title,
                         .maxLength = "120",
                         .required = shape.titleRequired}))
      .append(textField({.id = tagId,
                         .label = shape.tagLabel,
                         .binding = {shape.command, "tag"},
                         .value = shape.tag,
                         .maxLength = "80",
                         .placeholder = shape.tagPlaceholder}));
  return html;
}

// Sends its command on input, as the text is typed, and unlike the title and tag sets no length
// limit.
Html textArea(std::string_view id, const std::string& text, FieldBinding binding,
              std::string_view value, std::string_view rows) {
  const std::string args = fieldArgs(binding.field);
  Html html = label(id, text);
  html.preformatted(
      "textarea",
      {{"id", id}, {"rows", rows}, {"data-on-input", binding.command}, {"data-args", args}}, value);
  return html;
}

Html dateField(std::string_view id, const std::string& text, FieldBinding binding,
               std::string_view value) {
  const std::string args = fieldArgs(binding.field);
  Html html = label(id, text);
  // A browser accepts a date value only in the form 2024-03-05; other text leaves the picker
  // blank. The command goes out on change.
  html.empty("input", {{"id", id},
                       {"type", "date"},
                       {"value", value},
                       {"data-on-change", binding.command},
                       {"data-args", args}});
  return html;
}

Html selectField(std::string_view id, const std::string& text, FieldBinding binding,
                 const std::vector<SelectOption>& options, std::string_view value) {
  const std::string args = fieldArgs(binding.field);
  Html html = label(id, text);
  html.open("select", {{"id", id}, {"data-on-change", binding.command}, {"data-args", args}});
  for (const SelectOption& option : options) {
    html.element("option",
                 {{"value", option.value}, Attr::boolean("selected", option.value == value)},
                 option.label);
  }
  // With options "work" and "home" and the value "travel", a third option "travel" is added and
  // selected, labelled with the raw value as it has no other label. Without it the browser would
  // show "work" while the draft still held "travel".
  const bool offered = std::any_of(options.begin(), options.end(), [&](const SelectOption& option) {
    return option.value == value;
  });
  if (!offered) html.element("option", {{"value", value}, Attr::boolean("selected", true)}, value);
  html.close("select");
  return html;
}

Html feedbackLine(std::string_view text) {
  Html html;
  if (!text.empty()) html.element("p", {{"class", "note-feedback"}, {"role", "status"}}, text);
  return html;
}

Html button(const ButtonShape& shape) {
  Html html;
  // The type keeps the button from submitting a form. Empty arguments write no data-args at all,
  // so those of an enclosing element can still apply.
  html.element("button",
               {{"type", "button"},
                {"class", shape.classes},
                {"data-on-click", shape.onClick},
                {"data-args", shape.args, !shape.args.empty()},
                {"data-shortcut", shape.shortcut, !shape.shortcut.empty()},
                Attr::boolean("disabled", shape.disabled)},
               shape.text);
  return html;
}

Html aiCancelButton(std::string text, bool busy) {
  // While idle this yields empty markup, not a hidden button as in the assistant panel, so callers
  // can append the result without a check.
  if (!busy) return {};
  return button({.classes = "btn btn-soft", .text = std::move(text), .onClick = "cancelAi"});
}

}  // namespace tessellon
