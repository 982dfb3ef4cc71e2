// Imports arbitrary text as a backup file the way the screen does (confirm, read, install, save),
// then checks the whole path: a refused file leaves the workspace and its store as they were; an
// accepted one is what the reader read, is stored, survives a restart, and its export imports
// back to the same workspace and settings.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "assistant/providers.hpp"
#include "platform/icu_locale_services.hpp"
#include "records/backup_file.hpp"
#include "records/store_keys.hpp"
#include "records/workspace_storage.hpp"
#include "support/fake_outside.hpp"
#include "support/scripted_ui_effects.hpp"
#include "workspace/workspace_view_model.hpp"

namespace {

using namespace tessellon;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// The outside world of one program run; a restart keeps it.
struct Machine : testing::FakeOutside {
  testing::ScriptedUiEffects effects;

  std::unique_ptr<WorkspaceViewModel> start() {
    static const IcuLocaleServices locale;  // the same for every input, and slow to make
    return std::make_unique<WorkspaceViewModel>(WorkspacePorts{ports(locale), effects});
  }
  void settle() { scheduler.advance(std::chrono::milliseconds(0)); }
};

void importText(Machine& machine, WorkspaceViewModel& vm, std::string text) {
  vm.importPersistedData(1, text.size());
  if (machine.effects.confirms.empty()) return;  // refused for its size
  testing::ScriptedUiEffects::answer(machine.effects.confirms, true);
  auto read = std::move(machine.effects.fileReads.front().answer);
  machine.effects.fileReads.clear();
  read(FileReading(std::move(text)));
  machine.settle();
}

bool sameSettings(const WorkspaceViewModel& a, const WorkspaceViewModel& b) {
  return a.language() == b.language() && a.aiProvider() == b.aiProvider() &&
         a.apiKeyInput() == b.apiKeyInput();
}

// A workspace the import replaces or, when refused, must leave alone.
WorkspaceData existingWorkspace() {
  Task task;
  task.id = "t1";
  task.title = "existing";
  Note note;
  note.id = "n1";
  note.title = "kept";
  return {{task}, {note}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Machine machine;
  require(saveWorkspace(machine.store, existingWorkspace()).has_value());
  auto vm = machine.start();
  const WorkspaceData before = vm->data();
  const auto storedBefore = machine.store.read(kWorkspaceEntry);

  const Result<BackupContent> reading =
      readBackup(text, machine.clock, machine.random, providerIds());
  importText(machine, *vm, text);
  if (!reading) {
    require(vm->data() == before);
    require(machine.store.read(kWorkspaceEntry) == storedBefore);
    return 0;
  }
  require(vm->data() == reading->data);

  vm.reset();
  vm = machine.start();
  require(vm->data() == reading->data);

  vm->exportPersistedData();
  require(machine.downloads.files.size() == 1);
  Machine second;
  auto reimported = second.start();
  importText(second, *reimported, machine.downloads.files.begin()->second);
  require(reimported->data() == vm->data());
  require(sameSettings(*reimported, *vm));
  return 0;
}
