// The view-model's AI operations and backup commands: the input checks and what is done with a
// reply live here; the request protocol itself is the assistant's.
#include "assistant/daily_plan.hpp"
#include "assistant/next_step.hpp"
#include "assistant/note_summary.hpp"
#include "assistant/task_drafting.hpp"
#include "localisation/language_values.hpp"
#include "platform/clock.hpp"
#include "platform/downloads.hpp"
#include "platform/file_manager.hpp"
#include "platform/ui_effects.hpp"
#include "records/import_limit.hpp"
#include "records/iso_date.hpp"
#include "records/trim.hpp"
#include "workspace/workspace_view_model.hpp"

#include <system_error>

namespace tessellon {
namespace {

// The causes the catalogue has words for; the system's own text follows them.
MessageKey exportFailureKey(std::error_code cause) {
  // Pairs a portable error condition with a message key. Several conditions share a key where the
  // user would be told the same thing.
  struct Cause {
    std::errc condition;
    MessageKey key;
  };
  static constexpr Cause kCauses[] = {
      {std::errc::no_such_file_or_directory, "exportFolderMissing"},
      {std::errc::not_a_directory, "exportFolderMissing"},
      {std::errc::no_space_on_device, "exportDiskFull"},
      {std::errc::permission_denied, "exportNotPermitted"},
      {std::errc::operation_not_permitted, "exportNotPermitted"},
      {std::errc::read_only_file_system, "exportNotPermitted"},
  };
  for (const Cause& known : kCauses) {
    // Comparing an error_code with an errc tests equivalence, not equal numbers, so a
    // system-specific code matches its portable condition. The first match wins.
    if (cause == known.condition) return known.key;
  }
  return "exportFailed";
}

}  // namespace

// Gathers what a request needs from the settings as they stand now. The key, model and base URL
// are all looked up under the same provider; the model is the stored choice, which may be empty,
// not the fallback of aiModel().
AiStart WorkspaceViewModel::aiStart() {
  const std::string& provider = settings_.aiProvider;
  return {.language = settings_.language,
          .provider = provider,
          .storedKey = settings_.aiKeys.of(provider),
          .model = settings_.aiModels.of(provider),
          .baseUrl = settings_.aiBaseUrls.of(provider)};
}

void WorkspaceViewModel::setAiBusy(bool busy) {
  assign(aiBusy_, busy, field::aiBusy);
  // The exchange reads and clears the wish in one step, so a panel asked for by runAINextStep
  // opens once, when that work ends, and not again after later operations.
  if (!busy && std::exchange(openPanelWhenIdle_, false)) setAssistantCollapsed(false);
}

void WorkspaceViewModel::setAiOutput(std::string text) {
  aiOutput_ = std::move(text);
  changed(field::aiOutput);
}

void WorkspaceViewModel::runAIDraftToTask() {
  const std::string brief = trimText(aiPrompt_);
  if (brief.empty()) return setAiStatus(MessageKey("enterBrief"));
  // The current tags and today's date go into the messages when the request is built; the editor
  // stays untouched until a reply has been read successfully.
  ai_.run(kTaskDraftOperation, aiStart(),
          taskDraftMessages(settings_.language, today(), knownTags(data_.tasks), brief),
          [this](const std::string& reply) -> std::optional<Message> {
            auto read = readTaskDraftReply(reply);
            if (!read) return Message("aiIncomplete");
            // This must come before setTaskDraft: opening the editor without an id clears
            // editingTaskId_ and resets the draft to an empty one, which would wipe out the draft
            // just read. Saving then adds a new task.
            openTaskModal();
            setTaskDraft(std::move(read->draft));
            setAiOutput(std::move(read->output));
            return std::nullopt;
          });
}

void WorkspaceViewModel::runAIFillTaskDraftFromDescription() {
  const std::string description = trimText(taskDraft_.description);
  if (description.empty()) return setAiStatus(MessageKey("taskDescriptionRequiredForAi"));
  // Unlike runAIDraftToTask, this fills the draft already being edited: the editor is not reopened
  // and editingTaskId_ is left alone, so a save still goes to the same task.
  ai_.run(kFillFromDescriptionOperation, aiStart(),
          taskDraftMessages(settings_.language, today(), knownTags(data_.tasks), description),
          [this, description,
           dueDate = taskDraft_.dueDate](const std::string& reply) -> std::optional<Message> {
            auto read = readTaskDraftReply(reply);
            if (!read) return Message("aiIncomplete");
            // The captured date and description are those from when the request was made. The
            // choice between the earlier due date and the one in the reply rests on them, not on
            // edits made while waiting.
            read->draft.dueDate =
                chooseFilledDueDate(dueDate, description, std::move(read->draft.dueDate));
            setTaskDraft(std::move(read->draft));
            setAiOutput(std::move(read->output));
            return std::nullopt;
          });
}

void WorkspaceViewModel::runAIDailyPlan() {
  const Json planned = plannedTasks(data_.tasks);
  if (planned.empty()) return setAiStatus(MessageKey("noOpenTaskForPlan"));
  ai_.run(kDailyPlanOperation, aiStart(), dailyPlanMessages(settings_.language, today(), planned),
          [this](const std::string& reply) -> std::optional<Message> {
            setAiOutput(reply);
            return std::nullopt;
          });
}

// An id that matches no task does nothing, without a message.
void WorkspaceViewModel::runAINextStep(std::string_view taskId) {
  if (const Task* task = findTask(taskId)) runAINextStep(*task);
}

void WorkspaceViewModel::runAINextStep(const Task& task) {
  const std::string language = settings_.language;
  // The reply is handled later, so the language and title are captured by value: the task
  // reference may no longer be valid by then, and the output stays in the language the request was
  // written in.
  ai_.run(kNextStepOperation, aiStart(), nextStepMessages(language, today(), task),
          [this, language, title = task.title](const std::string& reply) -> std::optional<Message> {
            setAiOutput(nextStepOutput(language, title, reply));
            ports_.effects.revealOutput();
            return std::nullopt;
          });
  // The step, or why there is none, is shown in the panel: it opens when the step ends.
  if (aiBusy_) {
    // Busy is tested after run. While the step is under way, setAiBusy(false) will open the panel;
    // if it is already over, no such call is left to wait for and the panel opens at once.
    openPanelWhenIdle_ = true;
  } else {
    setAssistantCollapsed(false);
  }
}

void WorkspaceViewModel::runAINoteSummary() {
  if (trimText(noteDraft_.content).empty()) return setAiStatus(MessageKey("noteContentRequired"));
  // The note is copied as it was sent. The summary is applied to the current draft, so edits
  // survive, but the output text is composed from this copy.
  ai_.run(kNoteSummaryOperation, aiStart(), noteSummaryMessages(settings_.language, noteDraft_),
          [this, atStart = noteDraft_](const std::string& reply) -> std::optional<Message> {
            const auto summary = readNoteSummaryReply(reply);
            if (!summary) return Message("noteSummaryIncomplete");
            NoteDraft draft = noteDraft_;  // with the edits made while waiting
            applyNoteSummary(draft, *summary);
            setNoteDraft(std::move(draft));
            setAiOutput(noteSummaryOutput(*summary, atStart));
            return std::nullopt;
          });
}

void WorkspaceViewModel::exportPersistedData() {
  // One instant serves both the file name and the backup's contents. The first ten characters of
  // an ISO timestamp are its date, as in 2031-04-09 from 2031-04-09T08:15:00.
  const std::string now = isoTimestamp(ports_.clock.nowMs());
  const auto written = ports_.downloads.save(backupFileName(now.substr(0, 10)),
                                             backupJson({data_, settings_}, now, providerIds()));
  if (!written) {
    const Error& error = written.error();
    return setAiStatus(Message(exportFailureKey(error.cause), {{"reason", error.message}}));
  }
  // The name actually written: a file of the suggested name is never replaced.
  setAiStatus(Message("exportSuccess", {{"file", *written}}));
  showNotice(ExportNotice{.file = *written, .folder = ports_.downloads.folder()});
}

void WorkspaceViewModel::showExportedFile() {
  const auto* exported = shownNotice<ExportNotice>(notice_);
  if (exported == nullptr) return;
  // A copy, because notice_ can be replaced or dismissed before the file manager answers, which
  // would leave the pointer dangling.
  const ExportNotice asked = *exported;
  ports_.fileManager.showFile(
      asked.folder / asked.file, lifetime_.guard([this, asked](Result<void> shown) {
        // A later notice has taken its place.
        const auto* now = shownNotice<ExportNotice>(notice_);
        if (now == nullptr || now->file != asked.file) return;
        // Success takes the notice away. A failure shows the same notice again with the reason
        // added, which also restarts its display time.
        if (shown) return dismissNotice();
        ExportNotice failed = asked;
        failed.failure = shown.error().message;
        showNotice(std::move(failed));
      }));
}

void WorkspaceViewModel::importPersistedData(std::uint64_t file, std::uint64_t size) {
  // The announced size is checked before the question, so nobody confirms an import that is bound
  // to be refused.
  if (size > kMaxImportBytes) return refuseLargeImport();
  confirm(tt("confirmImportOverwrite"), "importData",
          lifetime_.guard([this, file](bool confirmed) {
            if (!confirmed) return;
            ports_.effects.readFile(file, lifetime_.guard([this](FileReading reading) {
              readImportedFile(std::move(reading));
            }));
          }));
}

void WorkspaceViewModel::readImportedFile(FileReading file) {
  // The file may have grown since it was chosen: the screen refuses it by its size, unread.
  if (!file && file.error().cause == std::errc::file_too_large) return refuseLargeImport();
  if (!file) {
    const std::string& reason = file.error().message;
    // The reader's own text is shown word for word; the catalogue's general message stands in only
    // when there is none.
    return setAiStatus(reason.empty() ? Message("importFailed") : Message::verbatim(reason));
  }
  // The limit is applied again to the bytes actually read, as the size given to
  // importPersistedData was only announced.
  if (file->size() > kMaxImportBytes) return refuseLargeImport();
  // A large file is read away from the UI thread, so the window stays responsive.
  auto apply = lifetime_.guard([this](Result<BackupContent>& reading) { applyBackup(reading); });
  // The background work captures the text, clock and random source but not this. The view-model is
  // reached only through the guarded apply, inside the function the work returns. Shared pointers
  // keep copies of these function objects from copying the text or the records.
  ports_.scheduler.runInBackground([text = std::make_shared<std::string>(std::move(*file)),
                                    &clock = ports_.clock, &random = ports_.random,
                                    apply = std::move(apply)](
                                       const StopRequest&) mutable -> std::function<void()> {
    auto reading =
        std::make_shared<Result<BackupContent>>(readBackup(*text, clock, random, providerIds()));
    text.reset();  // the records are built: the file's text need not wait for them
    return [apply, reading]() mutable { apply(*reading); };
  });
}

void WorkspaceViewModel::refuseLargeImport() {
  setAiStatus(Message("importTooLarge", {{"limit", std::string(kMaxImportText)}}));
}

void WorkspaceViewModel::applyBackup(Result<BackupContent>& reading) {
  if (reading) return installBackup(std::move(*reading));
  const Error& error = reading.error();
  // An error from the backup reader means the content is not a usable backup and gets a fixed
  // message; other errors show their own text if they have one.
  if (error.origin == ErrorOrigin::backup) return setAiStatus(MessageKey("importInvalid"));
  setAiStatus(error.message.empty() ? Message("importFailed") : Message::verbatim(error.message));
}

// Everything at once, so no view ever shows a mix of old and new.
void WorkspaceViewModel::installBackup(BackupContent content) {
  // Compared now, because settings_ is overwritten below and the old language would be lost.
  const bool languageChanged = content.settings.language != settings_.language;
  replaceWorkspace(std::move(content.data), {ChangeKind::importBackup});
  // Needs both the imported and the present keys, so it has to run before settings_ is replaced.
  content.settings.aiKeys = keysAfterImport(content.settings.aiKeys, settings_.aiKeys);
  settings_ = std::move(content.settings);
  // The listed models belong to the connection used before the import.
  aiModelOptions_.clear();
  changed(field::language | field::aiProvider | field::assistantCollapsed | field::aiConnection);
  showStoredKey();
  setView(ViewId::tasks);
  // Filters or a search left from before could hide the imported tasks.
  setFilters({});
  setSearchQuery({});
  setSort(SortKey::dueDateAsc);
  if (languageChanged) publishDocument();
  setAiStatus(MessageKey("importSuccess"));
  saveSettings();
}

}  // namespace tessellon
