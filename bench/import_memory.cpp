// The peak resident memory of an import, against the size of the file: a backup of 50,000 tasks
// and 5,000 notes, and one grown to the import limit. Each import runs in a process of its own,
// through the session as the program runs it (the page's bytes in, the records normalised, the
// workspace drawn and saved to SQLite), and reports the rise of VmHWM over the resident memory
// of the started, empty workspace.
//
//   import_memory              runs both cases and prints a table
//   import_memory FILE         imports FILE and prints "<file bytes> <peak rise bytes>"
#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "assistant/providers.hpp"
#include "platform/sqlite_key_value_store.hpp"
#include "records/backup_file.hpp"
#include "records/import_limit.hpp"
#include "session/session.hpp"
#include "support/real_outside.hpp"

namespace tessellon {
namespace {

namespace fs = std::filesystem;

// A value of /proc/self/status in bytes ("VmHWM", "VmRSS").
std::size_t statusBytes(std::string_view name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(name) && line[name.size()] == ':') {
      return std::stoull(line.substr(name.size() + 1)) * 1024;
    }
  }
  return 0;
}

// The peak so far is forgotten: VmHWM starts again from the resident memory of now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Tasks and notes as people write them, in both scripts; one note to ten tasks.
BackupContent generateBackup(std::size_t tasks) {
  const char* tags[] = {"work", "家庭", "study", "健康", "", "Work"};
  const char* titles[] = {"整理季度报告", "quarterly report", "写周报", "Call the bank", "复习英语"};
  const char* priorities[] = {"High", "Medium", "Low"};
  const char* statuses[] = {"Open", "In Progress", "Done"};
  BackupContent content;
  content.data.tasks.reserve(tasks);
  for (std::size_t i = 0; i < tasks; ++i) {
    char due[16];
    std::snprintf(due, sizeof due, "2025-%02zu-%02zu", 1 + i % 12, 1 + i % 28);
    const std::string n = std::to_string(i);
    content.data.tasks.push_back({.id = "task_m1x2y3z4_" + n,
                                  .title = std::string(titles[i % 5]) + " " + n,
                                  .tag = tags[i % 6],
                                  .priority = priorities[i % 3],
                                  .status = statuses[i % 3],
                                  .dueDate = i % 5 == 0 ? "" : due,
                                  .description = "第一步：收集数据。\nStep two: write the summary.",
                                  .aiTip = i % 10 == 0 ? "先列提纲 outline first" : "",
                                  .createdAt = "2025-01-02T03:04:05.678Z",
                                  .updatedAt = "2025-01-02T03:04:05.678Z"});
  }
  for (std::size_t i = 0; i < tasks / 10; ++i) {
    const std::string n = std::to_string(i);
    content.data.notes.push_back({.id = "note_m1x2y3z4_" + n,
                                  .title = "会议纪要 meeting notes " + n,
                                  .tag = tags[i % 6],
                                  .content = std::string(300, 'x') + "\n要点 " + n,
                                  .createdAt = "2025-01-02T03:04:05.678Z",
                                  .updatedAt = "2025-01-02T03:04:05.678Z"});
  }
  return content;
}

std::string exported(std::size_t tasks) {
  return backupJson(generateBackup(tasks), "2025-01-02T03:04:05.678Z", providerIds());
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Imports the file through a session on an empty workspace; prints the file's size and the rise
// of the peak resident memory.
int importOnce(const fs::path& file) {
  const fs::path folder = fs::temp_directory_path() / ("tessellon-import-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  int status = 1;
  {
    SqliteKeyValueStore store(folder / "workspace.sqlite3");
    testing::RealOutside outside;
    bool done = false;
    auto session = std::make_unique<Session>(
        outside.ports(store),
        [&done](const std::string& message) {
          if (message.find("导入成功") != std::string::npos) done = true;
        });
    session->receive(R"({"type":"ready"})");
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    const std::uint64_t size = fs::file_size(file);
    const std::size_t before = statusBytes("VmRSS");
    resetPeak();

    session->receive(R"({"type":"command","name":"importPersistedData","args":{"file":1,)"
                     R"("name":"b.json","size":)" + std::to_string(size) + "}}");
    session->receive(R"({"type":"answer","id":1,"value":true})");
    std::string bytes(size, '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
    if (session->receiveFile(2, std::move(bytes)) != R"({"ok":true})") return 1;
    while (!done) g_main_context_iteration(nullptr, TRUE);
    // Going away writes the workspace and waits for it: the write is part of the import.
    session.reset();
    std::cout << size << ' ' << statusBytes("VmHWM") - before << std::endl;
    status = 0;
  }
  fs::remove_all(folder);
  return status;
}

// Runs this program on the file in a process of its own; its report.
std::string importInChild(const char* self, const fs::path& file) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::execl(self, self, file.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return report;
}

// The most tasks (with their notes) whose export stays within the import limit.
std::size_t tasksAtTheLimit() {
  const double perTask = static_cast<double>(exported(10'000).size()) / 10'000.0;
  std::size_t tasks =
      static_cast<std::size_t>(0.995 * static_cast<double>(kMaxImportBytes) / perTask);
  while (exported(tasks).size() > kMaxImportBytes) tasks -= tasks / 100;
  return tasks;
}

int compare(const char* self) {
  const fs::path folder = fs::temp_directory_path() / ("tessellon-import-files-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::printf("%-28s %12s %14s %8s\n", "file", "bytes", "peak rise", "ratio");
  for (const auto& [name, tasks] : {std::pair<const char*, std::size_t>{"50,000 tasks, 5,000 notes", 50'000},
                                    {"at the limit", tasksAtTheLimit()}}) {
    const fs::path file = folder / "backup.json";
    writeFile(file, exported(tasks));
    std::istringstream report(importInChild(self, file));
    double bytes = 0, rise = 0;
    if (!(report >> bytes >> rise)) {
      std::fprintf(stderr, "the import of %s failed\n", name);
      return 1;
    }
    std::printf("%-28s %12.0f %11.1f MB %7.2fx\n", name, bytes, rise / 1e6, rise / bytes);
  }
  fs::remove_all(folder);
  return 0;
}

}  // namespace
}  // namespace tessellon

int main(int argc, char** argv) {
  if (argc == 2) return tessellon::importOnce(argv[1]);
  return tessellon::compare(argv[0]);
}
