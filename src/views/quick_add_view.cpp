/*
 * Draws the field that turns a typed line into a task, for two places with separate state. Typing
 * sends setQuickAddText, and the region, drawn again, shows a chip for each part in
 * vm.quickAddPhrase(place). A chip's button sends keepInQuickAddTitle, and Enter sends
 * addQuickTask. Below the input stands the notice of the task just added, the chips, or a hint
 * when nothing was recognised.
 */
#include <optional>
#include <string>

#include "records/json_text.hpp"
#include "records/priority_status.hpp"
#include "views/day_text.hpp"
#include "views/quick_add_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// The label is a message key, not yet text; partChip translates it.
struct PartLook {
  MessageKey label;
  std::string_view styleClass;
};

PartLook lookOf(PhrasePartKind kind) {
  switch (kind) {
    case PhrasePartKind::dueDate:
      return {"dueDate", "quick-add-part due"};
    case PhrasePartKind::tag:
      return {"tag", "quick-add-part tag"};
    case PhrasePartKind::priority:
      return {"priority", "quick-add-part priority"};
  }
  // Reached only by a kind without a case above, which then gets the due-date label and the plain
  // class.
  return {"dueDate", "quick-add-part"};
}

// A due date is formatted with its weekday, a priority becomes its translated label, and a tag
// stays as it is.
std::string shownValue(const ViewContext& context, const PhrasePart& part) {
  switch (part.kind) {
    case PhrasePartKind::dueDate:
      return dayWithWeekday(context, part.value);
    case PhrasePartKind::tag:
      return part.value;
    case PhrasePartKind::priority:
      return context.vm.tt(priorityEntry(part.value).label);
  }
  return part.value;
}

// A recognised part: what it gives the task, and a button that keeps its text in the title.
Html partChip(const ViewContext& context, const PhrasePart& part) {
  const WorkspaceViewModel& vm = context.vm;
  const PartLook look = lookOf(part.kind);
  // The button shows only a cross, so this text names it for screen readers and serves as its
  // tooltip.
  const std::string keep = vm.tt("quickAddKeep", {{"text", part.text}});
  Html html;
  // The button sends part.text, the words to keep in the title, while the chip shows the value
  // taken from them. Building the arguments as JSON keeps quotes in those words from ending the
  // string early.
  html.open("li", {{"class", look.styleClass}})
      .element("span", {{"class", "quick-add-part-label"}}, vm.tt(look.label))
      .element("span", {{"class", "quick-add-part-value"}}, shownValue(context, part))
      .element("button",
               {{"type", "button"},
                {"class", "quick-add-part-remove"},
                {"aria-label", keep},
                {"title", keep},
                {"data-on-click", "keepInQuickAddTitle"},
                {"data-args", dumpCompact(Json{{"text", part.text}})}},
               "\u00D7")
      .close("li");
  return html;
}

Html addedNotice(const ViewContext& context, const QuickAdded& added) {
  const WorkspaceViewModel& vm = context.vm;
  // An empty dueDate means the task has none, and picks the message without a date.
  const std::string text =
      added.dueDate.empty()
          ? vm.tt("quickAddAdded", {{"title", added.title}})
          : vm.tt("quickAddAddedDue",
                  {{"title", added.title}, {"date", dayWithWeekday(context, added.dueDate)}});
  Html html;
  html.element("p", {{"class", "quick-add-added"}, {"role", "status"}}, text);
  return html;
}

Html renderQuickAdd(const ViewContext& context, QuickAddPlace place, MessageKey placeholder) {
  const WorkspaceViewModel& vm = context.vm;
  // Must come out as the region's name in regions.cpp, quick-add-tasks or quick-add-day. It also
  // keeps the element ids of the two fields apart, as in quick-add-day-input.
  const std::string name = "quick-add-" + std::string(quickAddPlaceText(place));
  const std::string inputId = name + "-input";
  const std::string partsId = name + "-parts";
  const std::string hintId = name + "-hint";
  const QuickAddPhrase phrase = vm.quickAddPhrase(place);
  const std::optional<QuickAdded>& added = vm.quickAdd(place).added;
  Html html;
  // The place stands on the outer element, so the input and the chips need not repeat it; a chip
  // adds only its text.
  html.open("div", {{"class", "quick-add"},
                    {"data-region", name},
                    {"data-args", dumpCompact(Json{{"place", quickAddPlaceText(place)}})}})
      .empty("input", {{"type", "text"},
                       {"id", inputId},
                       {"class", "quick-add-input"},
                       {"aria-label", vm.tt("quickAddLabel")},
                       {"aria-describedby", partsId + " " + hintId},
                       {"placeholder", vm.tt(placeholder)},
                       {"autocomplete", "off"},
                       {"data-on-input", "setQuickAddText"},
                       {"data-on-enter", "addQuickTask"},
                       {"value", vm.quickAdd(place).text}})
      .open("ul", {{"id", partsId},
                   {"class", "quick-add-parts"},
                   {"aria-label", vm.tt("quickAddParts")},
                   {"aria-live", "polite"},
                   Attr::boolean("hidden", added.has_value())});
  for (const PhrasePart& part : phrase.parts) html.append(partChip(context, part));
  html.close("ul");
  // The notice of an added task takes precedence over the hint, and the list of chips is hidden
  // meanwhile.
  if (added) {
    html.append(addedNotice(context, *added));
  } else if (phrase.parts.empty()) {
    // The chips' line keeps its height so the table does not move; while empty it says what
    // the field reads, rather than leaving a gap.
    html.element("p", {{"id", hintId}, {"class", "quick-add-hint"}}, vm.tt("quickAddHint"));
  }
  html.close("div");
  return html;
}

}  // namespace

Html renderTaskQuickAdd(const ViewContext& context) {
  return renderQuickAdd(context, QuickAddPlace::tasks, "quickAddPlaceholder");
}

// Differs from the task field only in place and placeholder; the place selects the state read from
// the view-model.
Html renderDayQuickAdd(const ViewContext& context) {
  return renderQuickAdd(context, QuickAddPlace::day, "quickAddDayPlaceholder");
}

}  // namespace tessellon
