/*
 * Saves a text under the first free variant of its name. Creating each candidate with O_EXCL is
 * both the test for a free name and the claim on it, so no other program can slip in between.
 * Whatever fails after that removes the file again, and success returns the name really used.
 */
#include "platform/folder_downloads.hpp"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tessellon {
namespace {

// Enough variants for any real folder; past this, saving fails rather than probing forever.
constexpr int kMaxVariants = 999;

// "name.json", then "name (1).json", "name (2).json", ...
std::string variant(std::string_view name, int number) {
  if (number == 0) return std::string(name);
  const std::size_t dot = name.rfind('.');
  // Splits at the last dot, so "a.tar.gz" becomes "a.tar (1).gz". Without a dot, or with only a
  // leading one, the whole name is the stem: ".env" becomes ".env (1)".
  const std::size_t stemEnd = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  std::string result(name.substr(0, stemEnd));
  result += " (" + std::to_string(number) + ")";
  result += name.substr(stemEnd);
  return result;
}

// Keeps the file directly inside the folder; unlike snapshot names, other names with a leading dot
// are accepted.
bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

Error fileError(const std::filesystem::path& path, int number) {
  const std::error_code cause(number, std::generic_category());
  return {ErrorOrigin::file, path.string() + ": " + cause.message(), cause};
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  // The sync is part of the outcome: true means the text was also flushed to the device.
  return ::fsync(fd) == 0;
}

}  // namespace

FolderDownloads::FolderDownloads() {
  // GLib gives null when no download folder is configured.
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  folder_ = downloads != nullptr ? std::filesystem::path(downloads)
                                 : std::filesystem::path(g_get_home_dir()) / "Downloads";
}

Result<std::string> FolderDownloads::save(std::string_view suggestedName, std::string_view text) {
  if (!isPlainFileName(suggestedName)) {
    return Error{ErrorOrigin::file, "not a plain file name: " + std::string(suggestedName)};
  }
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) return fileError(folder_, error.value());

  for (int number = 0; number <= kMaxVariants; ++number) {
    std::string name = variant(suggestedName, number);
    const std::filesystem::path path = folder_ / name;
    // O_EXCL: never replace or follow what is already there.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Only a taken name moves on to the next variant; any other failure ends the search at once.
      if (errno == EEXIST) continue;
      return fileError(path, errno);
    }
    const bool written = writeAll(fd, text);
    // Close comes first in the test so that it runs even after a failed write.
    if (::close(fd) != 0 || !written) {
      const int failure = errno;
      ::unlink(path.c_str());
      return fileError(path, failure);
    }
    return name;
  }
  return Error{ErrorOrigin::file, "every variant of " + std::string(suggestedName) + " is taken"};
}

}  // namespace tessellon
