#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/curl_http_client.hpp"
#include "platform/data_folder_lock.hpp"
#include "platform/directory_snapshot_folder.hpp"
#include "platform/folder_downloads.hpp"
#include "platform/gio_file_manager.hpp"
#include "platform/glib_scheduler.hpp"
#include "platform/icu_locale_services.hpp"
#include "platform/read_ahead_credential_store.hpp"
#include "platform/sqlite_key_value_store.hpp"
#include "platform/system_clock.hpp"

namespace tessellon {

enum class CredentialStoreKind { memory, secretService };

struct LinuxPortsOptions {
  std::filesystem::path storeFile = SqliteKeyValueStore::defaultFile();
  CredentialStoreKind credentials = CredentialStoreKind::secretService;
  // Secrets asked for from the start, so a slow keyring answers while the window starts.
  std::vector<std::string> readAhead{};
  std::optional<std::filesystem::path> downloadsFolder{};  // none: the user's download folder
};

// The Linux adapters of every port, for the desktop program and tessellon-web alike. Made in the
// order of the members and destroyed in the reverse: each after what it uses, and the scheduler,
// which waits for its background work, after what that work touches.
class LinuxPorts {
 public:
  // Takes the lock of the store's folder: the store opens only once the folder is this process's.
  LinuxPorts(DataFolderLock lock, const LinuxPortsOptions& options);
  LinuxPorts(const LinuxPorts&) = delete;
  LinuxPorts& operator=(const LinuxPorts&) = delete;

  KeyValueStore& store() { return store_; }
  CredentialStore& credentials() { return credentials_; }
  const Clock& clock() const { return clock_; }
  Random& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }
  const LocaleServices& locale() const { return locale_; }
  HttpClient& http() { return http_; }
  Downloads& downloads() { return downloads_; }
  FileManager& fileManager() { return fileManager_; }
  SnapshotFolder& snapshots() { return snapshots_; }

 private:
  DataFolderLock lock_;
  SystemClock clock_;
  SystemRandom random_;
  IcuLocaleServices locale_;
  SqliteKeyValueStore store_;
  DirectorySnapshotFolder snapshots_;  // beside the store
  std::unique_ptr<CredentialStore> keyring_;
  GlibScheduler scheduler_;
  ReadAheadCredentialStore credentials_;
  CurlHttpClient http_{scheduler_};
  FolderDownloads downloads_;
  GioFileManager fileManager_;
};

}  // namespace tessellon
