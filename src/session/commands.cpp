/*
 * Maps a command name and its JSON arguments to a call on the view-model or a change to the shell
 * state. The table kCommands holds one entry per accepted shape, with the argument names and
 * kinds, whether it waits for the assistant, and a function to run. runCommand finds an entry by
 * name, checks the shape, then the busy state, and only then runs the function, which checks the
 * values themselves. The functions read arguments without testing for presence or type, so they
 * depend on that order. commandShapes walks the same table to give a sample call for each entry.
 */
#include "session/commands.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "assistant/providers.hpp"
#include "records/field_rules.hpp"
#include "views/regions.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;

// The shapes an argument may take. The record kinds are objects with exactly the record's
// members, each a text.
enum class Kind { text, flag, integer, taskDraft, noteDraft, filters };

// The kind defaults to text, so {{"view"}} in the table declares one text argument named "view".
struct Arg {
  const char* name;
  Kind kind = Kind::text;
};

// This table drives the shape check, the building of the record, the check of its values,
// setPendingFilter's field names and the placeholder. A filter member left out here could not be
// set by a command: an object that carried it would be refused for its size.
constexpr TextField<TaskFilters> kFilterFields[] = {
    {"taskPriority", &TaskFilters::taskPriority, FieldRule::priority},
    {"taskStatus", &TaskFilters::taskStatus, FieldRule::status},
    {"taskStartDate", &TaskFilters::taskStartDate, FieldRule::date},
    {"taskEndDate", &TaskFilters::taskEndDate, FieldRule::date},
    {"taskTag", &TaskFilters::taskTag},
    {"noteTag", &TaskFilters::noteTag},
};

// An object of exactly these fields, each a text.
template <typename Field, std::size_t count>
bool hasTextMembers(const Json& value, const Field (&fields)[count]) {
  // Equal size together with every field found means there is no extra member, because the keys of
  // a JSON object are unique here.
  if (!value.is_object() || value.size() != count) return false;
  for (const Field& field : fields) {
    auto found = value.find(field.name);
    if (found == value.end() || !found->is_string()) return false;
  }
  return true;
}

// Checks the JSON type only; whether a text is a known view or a valid date is left to the
// command's own function.
bool fits(const Json& value, Kind kind) {
  switch (kind) {
    case Kind::text:
      return value.is_string();
    case Kind::flag:
      return value.is_boolean();
    case Kind::integer:
      // True for signed and unsigned integers but not for floating-point numbers, so 1 fits and
      // 1.0 does not.
      return value.is_number_integer();
    case Kind::taskDraft:
      return hasTextMembers(value, kTaskDraftFields);
    case Kind::noteDraft:
      return hasTextMembers(value, kNoteDraftFields);
    case Kind::filters:
      return hasTextMembers(value, kFilterFields);
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return false;
}

// Exact match of the argument names, in any order. The size test is what tells the shapes of one
// command apart: {"id"} does not match the openNoteViewer entry with "id" and "mode", nor the
// other way round. A command without arguments needs an empty object, not null.
bool hasShape(const Json& args, std::span<const Arg> shape) {
  if (!args.is_object() || args.size() != shape.size()) return false;
  for (const Arg& arg : shape) {
    auto found = args.find(arg.name);
    if (found == args.end() || !fits(*found, arg.kind)) return false;
  }
  return true;
}

// Call only after hasShape has passed: the const operator[] has undefined behaviour for a missing
// key, and get_ref throws for another type. The reference points into args and lasts only as long
// as args does.
const std::string& text(const Json& args, const char* name) {
  return args[name].get_ref<const std::string&>();
}

bool flag(const Json& args, const char* name) { return args[name].get<bool>(); }

// Needs a value that hasTextMembers has accepted for the same field table. Members of the record
// that the table does not name keep their defaults.
template <typename Field, std::size_t count>
typename Field::Owner recordFrom(const Json& value, const Field (&fields)[count]) {
  typename Field::Owner record;
  for (const Field& field : fields)
    record.*field.member = value[field.name].template get<std::string>();
  return record;
}

// The current record with the member named by args "field" set to args "value".
template <typename Field, std::size_t count>
std::optional<typename Field::Owner> withField(typename Field::Owner record, const Json& args,
                                               const Field (&fields)[count]) {
  // The record came in by value, so the caller's own copy stays as it was until the caller stores
  // the result. A field name that is not in the table gives nothing, which callers turn into a
  // refusal. The new value is not checked against the field's rule here.
  for (const Field& field : fields) {
    if (text(args, "field") != field.name) continue;
    record.*field.member = text(args, "value");
    return record;
  }
  return std::nullopt;
}

// An empty filter is no filter.
bool isValidFilters(const TaskFilters& filters) {
  // The test for empty comes first, so a cleared filter passes whatever its field's rule says
  // about an empty text.
  return std::ranges::all_of(kFilterFields, [&](const TextField<TaskFilters>& field) {
    const std::string& text = filters.*field.member;
    return text.empty() || acceptsTyped(field.rule, text);
  });
}

// Shared by both setTaskDraft shapes. An empty optional means withField did not know the field
// name; that and a draft that breaks the rules are refused before the view-model is touched.
bool setTaskDraft(WorkspaceViewModel& vm, std::optional<TaskDraft> draft) {
  if (!draft || !acceptsDraft(*draft)) return false;
  vm.setTaskDraft(std::move(*draft));
  return true;
}

using Run = bool (*)(WorkspaceViewModel& vm, ShellState& shell, const Json& args);

// One row of the table. The name is only a view, which the string literals in the table keep valid
// for the whole run of the program.
struct Command {
  std::string_view name;
  // Exactly these members. Owned: the array behind a list initialiser here need not live as long
  // as the table (with clang it did not).
  std::vector<Arg> args;
  // Tested by runCommand, not by the function itself. cancelAi has it false, so that it can still
  // run while the assistant is busy.
  bool refusedWhileAiBusy;  // its controls are disabled then
  // Needs arguments that hasShape has accepted for this row. It must return false before it
  // changes anything, because runCommand then reports an error that promises nothing was changed.
  Run run;                  // false when an argument's value is not one it takes
};

// A command of no arguments that always runs.
template <auto Method>
constexpr Run plain = [](WorkspaceViewModel& vm, ShellState&, const Json&) {
  // A refusal has been shown to the user already.
  (void)(vm.*Method)();
  // True even when the method refused: false would make runCommand report that the arguments do
  // not fit, although there were none to blame.
  return true;
};

// One entry per shape; a command may take several.
const std::array kCommands{
    Command{"toggleLanguage", {}, false, plain<&WorkspaceViewModel::toggleLanguage>},
    Command{"setView",
            {{"view"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // An unknown view name gives no value: the view stays as it is and the command is
              // refused. The other parsed names below, such as sort keys, viewer modes and
              // quick-add places, are handled alike.
              const auto view = parseViewId(text(args, "view"));
              if (view) vm.setView(*view);
              return view.has_value();
            }},
    Command{"setSort",
            {{"value"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              const auto sort = parseSortKey(text(args, "value"));
              if (sort) vm.setSort(*sort);
              return sort.has_value();
            }},
    Command{"setFilters",
            {{"filters", Kind::filters}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // The filters are replaced as a whole, and a single bad value refuses them all.
              TaskFilters filters = recordFrom(args["filters"], kFilterFields);
              if (!isValidFilters(filters)) return false;
              vm.setFilters(std::move(filters));
              return true;
            }},
    Command{"setSearchQuery",
            {{"value"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.setSearchQuery(text(args, "value"));
              return true;
            }},
    // The filter dialog's working copy of the filters, edited field by field, then applied, or
    // reset together with the filters in force.
    Command{"setPendingFilter",
            {{"field"}, {"value"}},
            false,
            [](WorkspaceViewModel&, ShellState& shell, const Json& args) {
              // Edits a copy and checks all of it before storing, so a refused value leaves the
              // dialog's filters untouched. The filters in force do not change until
              // applyPendingFilters.
              auto pending = withField(shell.pendingFilters, args, kFilterFields);
              if (!pending || !isValidFilters(*pending)) return false;
              shell.pendingFilters = std::move(*pending);
              return true;
            }},
    Command{"applyPendingFilters",
            {},
            false,
            [](WorkspaceViewModel& vm, ShellState& shell, const Json&) {
              // Passed without a move, so the working copy keeps its values for the next time the
              // dialog is used.
              vm.setFilters(shell.pendingFilters);
              vm.setFilterModalOpen(false);
              return true;
            }},
    Command{"resetFilters",
            {},
            false,
            [](WorkspaceViewModel& vm, ShellState& shell, const Json&) {
              // Both copies have to be cleared: if the pending one kept its values, a later apply
              // would bring the old filters back. The dialog is not closed here.
              shell.pendingFilters = {};
              vm.setFilters({});
              return true;
            }},
    Command{"setTaskModalOpen",
            {{"open", Kind::flag}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.setTaskModalOpen(flag(args, "open"));
              return true;
            }},
    Command{"setNoteModalOpen",
            {{"open", Kind::flag}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.setNoteModalOpen(flag(args, "open"));
              return true;
            }},
    Command{"setFilterModalOpen",
            {{"open", Kind::flag}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.setFilterModalOpen(flag(args, "open"));
              return true;
            }},
    // A dialog's "x" and backdrop close it without arguments, which the controls inside the
    // backdrop would inherit.
    Command{"closeTaskEditor",
            {},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json&) {
              vm.setTaskModalOpen(false);
              return true;
            }},
    Command{"closeNoteEditor",
            {},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json&) {
              vm.setNoteModalOpen(false);
              return true;
            }},
    Command{"closeFilterDialog",
            {},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json&) {
              vm.setFilterModalOpen(false);
              return true;
            }},
    Command{"openShortcuts",
            {},
            false,
            [](WorkspaceViewModel&, ShellState& shell, const Json&) {
              // Kept in the shell state alone; the view-model takes no part in it.
              shell.shortcutsOpen = true;
              return true;
            }},
    Command{"closeShortcuts",
            {},
            false,
            [](WorkspaceViewModel&, ShellState& shell, const Json&) {
              shell.shortcutsOpen = false;
              return true;
            }},
    Command{"setTaskDraft",
            {{"draft", Kind::taskDraft}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // This shape replaces the whole draft, while the next one changes a single field of
              // the current draft. Both go through the same check.
              return setTaskDraft(vm, recordFrom(args["draft"], kTaskDraftFields));
            }},
    Command{"setTaskDraft",
            {{"field"}, {"value"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // The check covers the whole resulting draft, not just the field that was changed.
              return setTaskDraft(vm, withField(vm.taskDraft(), args, kTaskDraftFields));
            }},
    Command{"setNoteDraft",
            {{"draft", Kind::noteDraft}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // Unlike a task draft, a note draft gets no check of its values here, so any texts
              // are passed on.
              vm.setNoteDraft(recordFrom(args["draft"], kNoteDraftFields));
              return true;
            }},
    Command{"setNoteDraft",
            {{"field"}, {"value"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              auto draft = withField(vm.noteDraft(), args, kNoteDraftFields);
              if (draft) vm.setNoteDraft(std::move(*draft));
              // Moving the record out does not empty the optional, so has_value still tells
              // whether the field name was known.
              return draft.has_value();
            }},
    Command{"setNoteViewerDraft",
            {{"draft", Kind::noteDraft}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.setNoteViewerDraft(recordFrom(args["draft"], kNoteDraftFields));
              return true;
            }},
    Command{"setNoteViewerDraft",
            {{"field"}, {"value"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              auto draft = withField(vm.noteViewerDraft(), args, kNoteDraftFields);
              if (draft) vm.setNoteViewerDraft(std::move(*draft));
              return draft.has_value();
            }},
    Command{"handleAddByView", {}, false, plain<&WorkspaceViewModel::handleAddByView>},
    Command{"openTaskModal",
            {},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json&) {
              vm.openTaskModal();
              return true;
            }},
    Command{"openTaskModal",
            {{"id"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // The id is passed on unchecked. The command counts as run whether or not a task has
              // it, as with the other commands below that take an id.
              vm.openTaskModal(text(args, "id"));
              return true;
            }},
    Command{"openTaskModalForDate",
            {{"date"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // Checked here so that a malformed date is reported as an argument that does not fit
              // and never reaches the view-model.
              if (!acceptsTyped(FieldRule::date, text(args, "date"))) return false;
              vm.openTaskModalForDate(text(args, "date"));
              return true;
            }},
    Command{"openNoteModal",
            {},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json&) {
              vm.openNoteModal();
              return true;
            }},
    Command{"openNoteModal",
            {{"id"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.openNoteModal(text(args, "id"));
              return true;
            }},
    Command{"openNoteViewer",
            {{"id"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.openNoteViewer(text(args, "id"));
              return true;
            }},
    Command{"openNoteViewer",
            {{"id"}, {"mode"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              const auto mode = parseNoteViewerMode(text(args, "mode"));
              // The mode is parsed first, so an unknown one opens nothing. The shape without a
              // mode leaves the choice to the view-model.
              if (mode) vm.openNoteViewer(text(args, "id"), *mode);
              return mode.has_value();
            }},
    Command{"closeNoteViewer", {}, false, plain<&WorkspaceViewModel::closeNoteViewer>},
    Command{"switchNoteViewerMode",
            {{"mode"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              const auto mode = parseNoteViewerMode(text(args, "mode"));
              if (mode) vm.switchNoteViewerMode(*mode);
              return mode.has_value();
            }},
    Command{"saveTaskDraft", {}, false, plain<&WorkspaceViewModel::saveTaskDraft>},
    Command{"saveNoteDraft", {}, false, plain<&WorkspaceViewModel::saveNoteDraft>},
    Command{"saveNoteViewerDraft", {}, false, plain<&WorkspaceViewModel::saveNoteViewerDraft>},
    Command{"copyNoteDraft", {}, false, plain<&WorkspaceViewModel::copyNoteDraft>},
    Command{"copyNoteFromViewer", {}, false, plain<&WorkspaceViewModel::copyNoteFromViewer>},
    Command{"deleteTask",
            {{"id"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.deleteTask(text(args, "id"));
              return true;
            }},
    Command{"deleteNote",
            {{"id"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.deleteNote(text(args, "id"));
              return true;
            }},
    // From a button that says what it does, and from a check box that says whether it is ticked.
    Command{"toggleTaskDone",
            {{"id"}, {"done", Kind::flag}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // Passes the wanted state rather than a request to flip it, so the outcome does not
              // hang on what the page last showed.
              vm.toggleTaskDone(text(args, "id"), flag(args, "done"));
              return true;
            }},
    Command{"toggleTaskDone",
            {{"id"}, {"value"}, {"checked", Kind::flag}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // Only "checked" decides the state. "value" is listed because hasShape refuses
              // arguments with a member the row does not name.
              vm.toggleTaskDone(text(args, "id"), flag(args, "checked"));
              return true;
            }},
    // The quick-add field's text comes with each input and again with Enter.
    Command{"setQuickAddText",
            {{"place"}, {"value"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              const auto place = parseQuickAddPlace(text(args, "place"));
              if (place) vm.setQuickAddText(*place, text(args, "value"));
              return place.has_value();
            }},
    Command{"keepInQuickAddTitle",
            {{"place"}, {"text"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              const auto place = parseQuickAddPlace(text(args, "place"));
              if (place) vm.keepInQuickAddTitle(*place, text(args, "text"));
              return place.has_value();
            }},
    Command{"addQuickTask",
            {{"place"}, {"value"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              const auto place = parseQuickAddPlace(text(args, "place"));
              if (!place) return false;
              // addQuickTask is given only the place, so the text that came with this call has to
              // be stored first; otherwise it would work from the text of an earlier input.
              vm.setQuickAddText(*place, text(args, "value"));
              // A refusal has been shown to the user already.
              (void)vm.addQuickTask(*place);
              return true;
            }},
    Command{"updateCalendar",
            {{"step", Kind::integer}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // Read as 64 bits and limited before the cast, so a large number cannot be cut down
              // to a step that looks valid. Only one step back or forward is taken: 0 and 2 are
              // refused.
              const auto step = args["step"].get<std::int64_t>();
              if (step != -1 && step != 1) return false;
              vm.updateCalendar(static_cast<int>(step));
              return true;
            }},
    Command{"selectCalendarDate",
            {{"date"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              if (!acceptsTyped(FieldRule::date, text(args, "date"))) return false;
              vm.selectCalendarDate(text(args, "date"));
              return true;
            }},
    Command{"moveCalendarSelection",
            {{"days", Kind::integer}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              const auto days = args.at("days").get<std::int64_t>();
              // The bounds are inclusive: 366 is taken and 367 refused. They also make sure that
              // the number fits an int for the cast below.
              if (days < -366 || days > 366) return false;
              vm.moveCalendarSelection(static_cast<int>(days));
              return true;
            }},
    Command{"openTaskFromCalendar",
            {{"date"}, {"id"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // Only the date is checked; the id goes on as it came.
              if (!acceptsTyped(FieldRule::date, text(args, "date"))) return false;
              vm.openTaskFromCalendar(text(args, "date"), text(args, "id"));
              return true;
            }},
    Command{"goToTodayInCalendar", {}, false, plain<&WorkspaceViewModel::goToTodayInCalendar>},
    Command{"setCurrentProvider",
            {{"value"}},
            true,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              // A name that findProvider does not know is refused here, before the current
              // provider changes.
              if (findProvider(text(args, "value")) == nullptr) return false;
              vm.setCurrentProvider(text(args, "value"));
              return true;
            }},
    Command{"setApiKeyInput",
            {{"value"}},
            true,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.setApiKeyInput(text(args, "value"));
              return true;
            }},
    Command{"saveCurrentApiKey", {}, true, plain<&WorkspaceViewModel::saveCurrentApiKey>},
    Command{"setAiBaseUrl",
            {{"value"}},
            true,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.setAiBaseUrl(text(args, "value"));
              return true;
            }},
    Command{"setAiModel",
            {{"value"}},
            true,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.setAiModel(text(args, "value"));
              return true;
            }},
    Command{"refreshAiModels", {}, true, plain<&WorkspaceViewModel::refreshAiModels>},
    Command{"cancelAi", {}, false, plain<&WorkspaceViewModel::cancelAi>},
    Command{"setAiPrompt",
            {{"value"}},
            true,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.setAiPrompt(text(args, "value"));
              return true;
            }},
    Command{"setAssistantCollapsed",
            {{"collapsed", Kind::flag}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.setAssistantCollapsed(flag(args, "collapsed"));
              return true;
            }},
    Command{"runAIDraftToTask", {}, true, plain<&WorkspaceViewModel::runAIDraftToTask>},
    Command{"runAIFillTaskDraftFromDescription",
            {},
            true,
            plain<&WorkspaceViewModel::runAIFillTaskDraftFromDescription>},
    Command{"runAIDailyPlan", {}, true, plain<&WorkspaceViewModel::runAIDailyPlan>},
    Command{"runAINextStep",
            {{"id"}},
            true,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.runAINextStep(text(args, "id"));
              return true;
            }},
    // A later row of a shared id: the record at that occurrence of the id in the row's list.
    Command{"runAINextStep",
            {{"id"}, {"occurrence", Kind::integer}, {"list"}},
            true,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              const std::string& list = text(args, "list");
              // "tasks" means vm.tasks() and "day" means vm.selectedDateTasks(). Any other name is
              // refused, as there is no list to count in.
              if (list != "tasks" && list != "day") return false;
              const std::string& id = text(args, "id");
              // Counts from 1, so 0 and negative numbers are refused below.
              auto left = args["occurrence"].get<std::int64_t>();
              if (left < 1) return false;
              for (const Task& task : list == "tasks" ? vm.tasks() : vm.selectedDateTasks()) {
                // The count goes down only for rows with this id, thanks to the order of the two
                // tests. With ids a, b, a and occurrence 2, the first row takes it from 2 to 1, b
                // leaves it alone, and the third row takes it to 0 and is chosen.
                if (task.id == id && --left == 0) {
                  vm.runAINextStep(task);
                  // Leaves the loop right after the call, so the list is not walked any further if
                  // the call has changed it.
                  break;
                }
              }
              // Also true when the list has too few rows with this id: nothing is run, but the
              // arguments did fit.
              return true;
            }},
    Command{"runAINoteSummary", {}, true, plain<&WorkspaceViewModel::runAINoteSummary>},
    Command{"exportPersistedData", {}, false, plain<&WorkspaceViewModel::exportPersistedData>},
    Command{"showExportedFile", {}, false, plain<&WorkspaceViewModel::showExportedFile>},
    Command{"dismissNotice", {}, false, plain<&WorkspaceViewModel::dismissNotice>},
    Command{"undo", {}, false, plain<&WorkspaceViewModel::undo>},
    Command{"redo", {}, false, plain<&WorkspaceViewModel::redo>},
    Command{"openSnapshotDialog", {}, false, plain<&WorkspaceViewModel::openSnapshotDialog>},
    Command{"closeSnapshotDialog", {}, false, plain<&WorkspaceViewModel::closeSnapshotDialog>},
    Command{"previewSnapshot",
            {{"name"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.previewSnapshot(text(args, "name"));
              return true;
            }},
    Command{"restoreSnapshot",
            {{"name"}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              vm.restoreSnapshot(text(args, "name"));
              return true;
            }},
    // The page keeps the chosen file and sends the number it gave it, its name and its size;
    // the file is read only once the import has been confirmed.
    Command{"importPersistedData",
            {{"file", Kind::integer}, {"name"}, {"size", Kind::integer}},
            false,
            [](WorkspaceViewModel& vm, ShellState&, const Json& args) {
              const auto file = args["file"].get<std::int64_t>();
              const auto size = args["size"].get<std::int64_t>();
              // Must come before the casts: as an unsigned 64-bit number, -1 would turn into
              // 18446744073709551615. A size of 0 is let through.
              if (file < 0 || size < 0) return false;
              vm.importPersistedData(static_cast<std::uint64_t>(file),
                                     static_cast<std::uint64_t>(size));
              return true;
            }},
};

// An empty text for each member of the record.
template <typename Field, std::size_t count>
Json emptyRecord(const Field (&fields)[count]) {
  // Uses the same field tables as hasTextMembers, so the result has exactly the members that fits
  // asks for.
  Json record = Json::object();
  for (const Field& field : fields) record[field.name] = "";
  return record;
}

// A value of the kind; not necessarily one a command takes.
Json placeholder(Kind kind) {
  // Must agree with fits, kind by kind, so that each sample passes hasShape. The command may still
  // refuse it: runAINextStep with an empty "list" names neither of its two lists.
  switch (kind) {
    case Kind::text:
      return "";
    case Kind::flag:
      return false;
    case Kind::integer:
      return 1;
    case Kind::taskDraft:
      return emptyRecord(kTaskDraftFields);
    case Kind::noteDraft:
      return emptyRecord(kNoteDraftFields);
    case Kind::filters:
      return emptyRecord(kFilterFields);
  }
  return nullptr;
}

// The text in why has to end with a space, as the name is joined on directly: "unknown command "
// and "foo" give "unknown command foo".
Error refused(std::string_view why, std::string_view name) {
  return {ErrorOrigin::command, std::string(why).append(name)};
}

}  // namespace

Result<void> runCommand(WorkspaceViewModel& vm, ShellState& shell, std::string_view name,
                        const Json& args) {
  // Tells the two errors at the end apart: a name found in no row, or a name found whose arguments
  // suited none of its rows.
  bool known = false;
  for (const Command& command : kCommands) {
    if (command.name != name) continue;
    known = true;
    // Goes on to the next row, since the same name may appear again with another shape.
    if (!hasShape(args, command.args)) continue;
    // Comes after the shape check, so arguments that do not fit are reported as such even while
    // the assistant is busy.
    if (command.refusedWhileAiBusy && vm.aiBusy()) {
      return Error{ErrorOrigin::command,
                   "command " + std::string(name) + " waits for the assistant"};
    }
    // Stops the search: once a shape has matched, a refused value is final and no further row is
    // tried.
    if (!command.run(vm, shell, args)) break;
    return {};
  }
  if (!known) return refused("unknown command ", name);
  return refused("arguments do not fit command ", name);
}

std::vector<Json> commandShapes() {
  std::vector<Json> shapes;
  for (const Command& command : kCommands) {
    // Made an object explicitly, because a default Json is null and a command without arguments
    // would then get a sample that hasShape refuses.
    Json args = Json::object();
    for (const Arg& arg : command.args) args[arg.name] = placeholder(arg.kind);
    // A name with several shapes appears once for each, in the order of the table.
    shapes.push_back({{"name", command.name}, {"args", std::move(args)}});
  }
  return shapes;
}

}  // namespace tessellon
