// Imports one large workspace over another, again and again, on the real store, snapshot folder
// and scheduler, until it is killed: each import keeps the workspace it replaces as a snapshot.
// It prints "kept NAME" once a snapshot file is complete.
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "crash/alternating_workspaces.hpp"
#include "platform/directory_snapshot_folder.hpp"
#include "platform/sqlite_key_value_store.hpp"
#include "support/real_outside.hpp"
#include "workspace/workspace_persistence.hpp"

namespace tessellon {
namespace {

// Passes each call straight to the real folder; only write adds something, the report on standard
// output.
class ReportingFolder final : public SnapshotFolder {
 public:
  explicit ReportingFolder(std::filesystem::path directory) : inner_(std::move(directory)) {}
  Result<std::vector<SnapshotFile>> list() const override { return inner_.list(); }
  Result<void> write(std::string_view name, TextPieces text) override {
    Result<void> written = inner_.write(name, text);
    const std::string line = "kept " + std::string(name) + "\n";
    // The line goes out only after the inner write has succeeded, so a reader that sees "kept
    // NAME" may insist on that file. A kill between the two steps leaves a complete file that was
    // never announced. The direct system call keeps the line out of a stdio buffer, which a kill
    // would lose.
    if (written && ::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(3);
    return written;
  }
  Result<std::string> read(std::string_view name) const override { return inner_.read(name); }
  Result<void> remove(std::string_view name) override { return inner_.remove(name); }
  std::filesystem::path location() const override { return inner_.location(); }

 private:
  DirectorySnapshotFolder inner_;
};

// Both workspaces and the persistence are borrowed from main, whose locals last as long as the
// loop runs.
struct Imports {
  WorkspacePersistence& persistence;
  const WorkspaceData* next;
  const WorkspaceData* other;
};

gboolean importAgain(gpointer data) {
  auto* imports = static_cast<Imports*>(data);
  imports->persistence.saveWorkspace(*imports->next, SnapshotReason::beforeImport);
  // Swapping makes each import differ from the workspace it replaces: b goes in first, then a over
  // b, then b over a.
  std::swap(imports->next, imports->other);
  return G_SOURCE_CONTINUE;
}

}  // namespace
}  // namespace tessellon

int main(int argc, char** argv) {
  using namespace tessellon;
  if (argc != 2) {
    std::fprintf(stderr, "usage: snapshot_writer DATA-FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  SqliteKeyValueStore store(folder / "workspace.sqlite3");
  ReportingFolder snapshots(folder / "snapshots");
  testing::RealOutside outside;
  OutsidePorts ports = outside.ports(store);
  // Takes the ports of RealOutside one by one in order to put the reporting folder in the last
  // place. A store notice ends the process with status 4, which differs from the 3 of failed
  // output.
  WorkspacePersistence persistence(
      OutsidePorts{ports.store, ports.credentials, ports.clock, ports.random, ports.scheduler,
                   ports.locale, ports.http, ports.downloads, ports.endpoints, ports.fileManager,
                   snapshots},
      [](const StoreNotice&) { std::_Exit(4); });
  const auto loaded = persistence.load();
  persistence.start(loaded.data, loaded.settings);
  const WorkspaceData a = testing::workspaceOf('a', testing::kAlternatingTasks);
  const WorkspaceData b = testing::workspaceOf('b', testing::kAlternatingTasks);
  Imports imports{persistence, &b, &a};
  g_timeout_add(20, importAgain, &imports);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);  // until killed
  return 0;
}
