// A workspace that adds one task after another as fast as the loop turns, on the real store and
// the real scheduler, until it is killed. It prints "answered N" once the change that adds task
// "cN" has been made, as a user would see it, and "written N" after each completed write that holds
// it, so that whoever kills it knows which changes the store must hold.
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sqlite_key_value_store.hpp"
#include "records/store_keys.hpp"
#include "support/real_outside.hpp"
#include "support/silent_ui_effects.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// Reports each completed write of the workspace entry or of a change to it on standard output.
class ReportingStore final : public KeyValueStore {
 public:
  explicit ReportingStore(std::unique_ptr<KeyValueStore> inner) : inner_(std::move(inner)) {}
  Result<std::optional<std::string>> read(std::string_view key) override {
    return inner_->read(key);
  }
  using KeyValueStore::write;
  Result<void> write(std::string_view key, TextPieces value) override {
    Result<void> written = inner_->write(key, value);
    if (written && key == kWorkspaceEntry) report(joined(value));
    return written;
  }
  Result<void> appendChange(std::string_view key, std::string_view base,
                            std::string_view change) override {
    Result<void> written = inner_->appendChange(key, base, change);
    if (written && key == kWorkspaceEntry) report(change);
    return written;
  }
  Result<std::vector<std::string>> changes(std::string_view key, std::string_view base) override {
    return inner_->changes(key, base);
  }
  Result<void> remove(std::string_view key) override { return inner_->remove(key); }
  StoreAccess access() const override { return inner_->access(); }
  std::string location() const override { return inner_->location(); }
  std::unique_ptr<KeyValueStore> connectAgain() const override {
    return std::make_unique<ReportingStore>(inner_->connectAgain());
  }

 private:
  // The newest task comes first, in the entry and in a change alike.
  static void report(std::string_view text) {
    constexpr std::string_view kNewest = R"("title":"c)";
    const auto at = text.find(kNewest);
    if (at == std::string_view::npos) return;
    const auto number = text.substr(at + kNewest.size());
    std::string line = "written ";
    line.append(number.substr(0, number.find('"')));
    line += '\n';
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(3);
  }

  std::unique_ptr<KeyValueStore> inner_;
};

struct Burst {
  WorkspaceViewModel& vm;
  int next = 1;
  unsigned seed = 1;
};

// One to three changes per turn of the loop, so that some are written together.
gboolean addTasks(gpointer data) {
  auto* burst = static_cast<Burst*>(data);
  const int count = 1 + static_cast<int>(rand_r(&burst->seed) % 3);
  for (int i = 0; i < count; ++i) {
    burst->vm.openTaskModal();
    TaskDraft draft;
    draft.title = std::to_string(burst->next++);
    draft.title.insert(0, 1, 'c');
    burst->vm.setTaskDraft(std::move(draft));
    (void)burst->vm.saveTaskDraft();
    const std::string line = "answered " + std::to_string(burst->next - 1) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(3);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace
}  // namespace tessellon

int main(int argc, char** argv) {
  using namespace tessellon;
  if (argc != 3) {
    std::fprintf(stderr, "usage: burst_writer STORE-FILE SEED\n");
    return 2;
  }
  ReportingStore store(std::make_unique<SqliteKeyValueStore>(argv[1]));
  testing::RealOutside outside;
  testing::SilentUiEffects effects;
  WorkspaceViewModel vm(WorkspacePorts{outside.ports(store), effects});
  vm.start();
  Burst burst{vm, 1, static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))};
  g_idle_add(addTasks, &burst);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);  // until killed
  return 0;
}
