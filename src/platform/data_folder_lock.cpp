/*
 * Holds the folder through a non-blocking exclusive flock on a descriptor of the folder itself;
 * the object owns that descriptor, and closing it lets the lock go.
 */
#include "platform/data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace tessellon {

Result<DataFolderLock> DataFolderLock::acquire(const std::filesystem::path& folder) {
  // A folder that cannot be made is reported by the open below, whose errno gives the reason.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  // The folder itself is locked, so that no lock file is left among the user's data.
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    return Error{ErrorOrigin::store, "the workspace folder " + folder.string() +
                                         " cannot be opened: " + std::strerror(errno)};
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close, which may overwrite errno.
    const int error = errno;
    ::close(descriptor);
    if (error == EWOULDBLOCK) {
      return Error{ErrorOrigin::store,
                   "the workspace in " + folder.string() + " is in use by another process"};
    }
    return Error{ErrorOrigin::store, "the workspace folder " + folder.string() +
                                         " cannot be locked: " + std::strerror(error)};
  }
  return DataFolderLock(descriptor);
}

DataFolderLock::~DataFolderLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

// The source is left with -1, so its destructor closes nothing and the lock keeps a single owner.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

}  // namespace tessellon
