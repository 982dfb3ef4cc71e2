/*
 * Keeps snapshots as plain files and makes each write all or nothing. A write clears what dead
 * processes left, fills a new temporary file, syncs and closes it, links it to its final name,
 * drops the temporary name and syncs the directory; that order means a final name never shows half
 * a text. Names are checked before they are joined to the directory, and failures come back as
 * errors that carry the errno.
 */
#include "platform/directory_snapshot_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace tessellon {
namespace {

namespace fs = std::filesystem;

// Files under way start with this; a name the folder hands out never does.
constexpr std::string_view kWritingPrefix = ".writing-";

// Owns one descriptor and closes it on every way out; a negative value stands for a failed open
// and is never closed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closing reports the last write errors some file systems keep until then.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// Takes the errno as a number, so that a caller can save it before cleaning up with calls that may
// change it.
Error fileError(const fs::path& path, int number) {
  const std::error_code cause(number, std::generic_category());
  return {ErrorOrigin::file, path.string() + ": " + cause.message(), cause};
}

// Refusing a leading dot covers ".", ".." and the temporary names at once. A slash would reach
// outside the directory, and a NUL would cut the path short in the system calls. The explicit
// length 2 is what keeps the NUL in the searched set.
bool isSnapshotName(std::string_view name) {
  return !name.empty() && name.front() != '.' &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

Result<void> refuseName(std::string_view name) {
  return Error{ErrorOrigin::file, "not a snapshot file name: " + std::string(name),
               std::make_error_code(std::errc::invalid_argument)};
}

// One write may take only part of a piece: if 4 of 10 bytes go out, the next round starts at the
// fifth with 6 left. A call interrupted by a signal is tried again. On false, errno still tells
// the caller why.
bool writeAll(int fd, TextPieces text) {
  for (std::string_view piece : text) {
    while (!piece.empty()) {
      const ssize_t written = ::write(fd, piece.data(), piece.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      piece.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  return true;
}

// A temporary name no other write of this process or of an earlier one uses.
std::string temporaryName(std::string_view name) {
  // Process 812 writing "a.json" first gets ".writing-812-0-a.json"; the counter is atomic, so
  // that writes on two threads get different names.
  static std::atomic<unsigned> counter{0};
  return std::string(kWritingPrefix) + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + "-" + std::string(name);
}

// What a process killed while writing left behind; only one process writes here at a time.
void clearLeftovers(const fs::path& directory) {
  // The closing dash matters: without it, process 12 would take the files of process 123 for its
  // own. Files of this process are spared because one may still be under way.
  const std::string ours = std::string(kWritingPrefix) + std::to_string(::getpid()) + "-";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(kWritingPrefix) && !name.starts_with(ours)) fs::remove(entry, error);
  }
}

}  // namespace

Result<std::vector<SnapshotFile>> DirectorySnapshotFolder::list() const {
  std::vector<SnapshotFile> files;
  std::error_code error;
  fs::directory_iterator entries(directory_, error);
  // Before the first write there is no directory, which counts as an empty list and not as a
  // failure.
  if (error == std::errc::no_such_file_or_directory) return files;
  if (error) return fileError(directory_, error.value());
  for (const auto& entry : entries) {
    std::string name = entry.path().filename().string();
    if (!isSnapshotName(name) || !entry.is_regular_file(error)) continue;
    const std::uintmax_t bytes = entry.file_size(error);
    if (error) continue;  // removed meanwhile
    files.push_back({std::move(name), bytes});
  }
  return files;
}

Result<void> DirectorySnapshotFolder::write(std::string_view name, TextPieces text) {
  if (!isSnapshotName(name)) return refuseName(name);
  std::error_code error;
  fs::create_directories(directory_, error);
  if (error) return fileError(directory_, error.value());
  ::chmod(directory_.c_str(), 0700);
  clearLeftovers(directory_);

  const fs::path temporary = directory_ / temporaryName(name);
  const fs::path target = directory_ / name;
  Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!file) return fileError(temporary, errno);
  // Tried strictly in this order, stopping at the first failure; the errno is saved before unlink
  // can change it.
  if (!writeAll(file.get(), text) || ::fsync(file.get()) != 0 || !file.close()) {
    const int failure = errno;
    ::unlink(temporary.c_str());
    return fileError(temporary, failure);
  }
  // A link, unlike a rename, never replaces a file already under the name.
  if (::link(temporary.c_str(), target.c_str()) != 0) {
    // A name already taken ends up here with EEXIST, and the older file stays as it was.
    const int failure = errno;
    ::unlink(temporary.c_str());
    return fileError(target, failure);
  }
  ::unlink(temporary.c_str());
  // Syncing the file does not make its directory entry durable; this does. An error from here on
  // comes after the file already stands under its name.
  Descriptor folder(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder || ::fsync(folder.get()) != 0) return fileError(directory_, errno);
  return {};
}

Result<std::string> DirectorySnapshotFolder::read(std::string_view name) const {
  if (!isSnapshotName(name)) return refuseName(name).error();
  const fs::path path = directory_ / name;
  // With O_NOFOLLOW, a symbolic link under the name is an error rather than a way to read some
  // other file.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!file) return fileError(path, errno);
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fileError(path, errno);
    }
    // Zero bytes means the end of the file; a short read before that just goes round again.
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

Result<void> DirectorySnapshotFolder::remove(std::string_view name) {
  if (!isSnapshotName(name)) return refuseName(name);
  const fs::path path = directory_ / name;
  // A file that is already gone counts as removed, so removing twice succeeds.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fileError(path, errno);
  return {};
}

}  // namespace tessellon
