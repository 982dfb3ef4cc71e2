// The view-model's quick add: a task from one typed phrase, in the task view and in the
// calendar's day panel.
#include <algorithm>

#include "records/priority_status.hpp"
#include "records/trim.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// Has to pick by the same test as quickAddField: a mismatch would announce a change in one field
// while the other was altered.
FieldSet quickAddFieldBit(QuickAddPlace place) {
  return place == QuickAddPlace::day ? field::quickAddDay : field::quickAddTasks;
}

}  // namespace

const QuickAddField& WorkspaceViewModel::quickAdd(QuickAddPlace place) const {
  return place == QuickAddPlace::day ? quickAddDay_ : quickAddTasks_;
}

QuickAddField& WorkspaceViewModel::quickAddField(QuickAddPlace place) {
  return place == QuickAddPlace::day ? quickAddDay_ : quickAddTasks_;
}

void WorkspaceViewModel::setQuickAdd(QuickAddPlace place, QuickAddField field) {
  assign(quickAddField(place), std::move(field), quickAddFieldBit(place));
}

QuickAddPhrase WorkspaceViewModel::quickAddPhrase(QuickAddPlace place) const {
  const QuickAddField& field = quickAdd(place);
  // The phrase is read afresh on each call, from the text, today's date and the kept parts, so it
  // cannot lag behind an edit.
  return readQuickAddPhrase(field.text, today_, field.kept);
}

void WorkspaceViewModel::setQuickAddText(QuickAddPlace place, std::string text) {
  QuickAddField field = quickAdd(place);
  // The report of the last added task goes once the text really changes; setting the same text
  // again leaves it.
  if (field.text != text) field.added.reset();
  field.text = std::move(text);
  // A kept text typed away and typed again is read again.
  std::erase_if(field.kept, [&](const std::string& kept) {
    // With "#home" kept, editing the text to "call #hom" drops the entry.
    return field.text.find(kept) == std::string::npos;
  });
  setQuickAdd(place, std::move(field));
}

void WorkspaceViewModel::keepInQuickAddTitle(QuickAddPlace place, std::string partText) {
  QuickAddField field = quickAdd(place);
  // Keeps the list free of duplicates and of parts that do not occur in the text.
  if (field.text.find(partText) == std::string::npos ||
      std::ranges::find(field.kept, partText) != field.kept.end()) {
    return;
  }
  field.kept.push_back(std::move(partText));
  setQuickAdd(place, std::move(field));
}

Result<void> WorkspaceViewModel::addQuickTask(QuickAddPlace place) {
  if (trimText(quickAdd(place).text).empty()) {
    return Error{ErrorOrigin::command, "the quick-add field is empty"};
  }
  QuickAddPhrase phrase = quickAddPhrase(place);
  // A text that is not blank can still leave no title, when all of it was read as other parts.
  if (phrase.title.empty()) return refuseInput("requiredTaskTitle");
  TaskDraft draft{.title = std::move(phrase.title), .tag = std::move(phrase.tag)};
  if (!phrase.priority.empty()) draft.priority = std::move(phrase.priority);
  // A date in the phrase wins, then the selected day in the day panel; in the task view the date
  // stays empty.
  draft.dueDate = !phrase.dueDate.empty()       ? std::move(phrase.dueDate)
                  : place == QuickAddPlace::day ? selectedCalendarDate_
                                                : std::string();
  addNewTask(draft);
  // Replaces the whole field, which empties the text and the kept parts and leaves only the report
  // of what was added.
  setQuickAdd(place, {.added = QuickAdded{draft.title, draft.dueDate}});
  return {};
}

}  // namespace tessellon
