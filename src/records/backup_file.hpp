#pragma once

#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/random.hpp"
#include "records/settings_storage.hpp"
#include "records/workspace_storage.hpp"

namespace tessellon {

// Everything a backup file carries.
struct BackupContent {
  WorkspaceData data{};
  Settings settings{};

  bool operator==(const BackupContent&) const = default;
};

// "tallyforge-backup-" today ".json"; `today` is an IsoDate.
std::string backupFileName(std::string_view today);

// The file's text: version, exportedAt, data, settings with every provider's key in plain text,
// indented by two spaces.
std::string backupJson(const BackupContent& content, std::string_view exportedAt,
                       ProviderIds providers);

// Reads the wrapped shape (records under `data`, settings under `settings`), the bare shape
// (everything at the top level) and any mix of the two. A list reads as an object without
// members; every record goes through the import normalisation. Text that is not JSON is an error
// of origin `json` with the JSON reader's description; JSON that is neither object nor list is
// one of origin `backup`.
// The settings name one of `providers`, the first one unless the file names another.
Result<BackupContent> readBackup(std::string_view text, const Clock& clock, Random& random,
                                 ProviderIds providers);

// The keys after an import: a key the backup holds replaces the stored one; an empty one, as
// in a backup whose keys were removed before it was shared, leaves the stored one as it is.
ApiKeys keysAfterImport(const ApiKeys& imported, const ApiKeys& stored);

}  // namespace tessellon
