/*
 * Builds the set of Linux adapters from the options, choosing the credential store and the
 * download folder and placing the snapshots next to the store file.
 */
#include "platform/linux_ports.hpp"

#include <utility>

#include "platform/memory_credential_store.hpp"
#include "platform/secret_service_credential_store.hpp"

namespace tessellon {
namespace {

std::unique_ptr<CredentialStore> makeCredentialStore(CredentialStoreKind kind) {
  if (kind == CredentialStoreKind::memory) return std::make_unique<MemoryCredentialStore>();
  return std::make_unique<SecretServiceCredentialStore>();
}

FolderDownloads makeDownloads(const std::optional<std::filesystem::path>& folder) {
  return folder ? FolderDownloads(*folder) : FolderDownloads();
}

}  // namespace

// A storeFile of data/app.db puts the snapshots in data/snapshots. credentials_ may start reading
// *keyring_ on scheduler_ as it is made, so both must be declared before it.
LinuxPorts::LinuxPorts(DataFolderLock lock, const LinuxPortsOptions& options)
    : lock_(std::move(lock)),
      store_(options.storeFile),
      snapshots_(options.storeFile.parent_path() / "snapshots"),
      keyring_(makeCredentialStore(options.credentials)),
      credentials_(*keyring_, scheduler_, options.readAhead),
      downloads_(makeDownloads(options.downloadsFolder)) {}

}  // namespace tessellon
