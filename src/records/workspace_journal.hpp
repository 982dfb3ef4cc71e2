#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_value_store.hpp"
#include "records/json_text.hpp"
#include "records/record_text_cache.hpp"

namespace tessellon {

// The workspace entry as the texts of its records: cheap to take, never joined in memory.
struct WorkspaceEntryParts {
  std::vector<RecordText> tasks;
  std::vector<RecordText> notes;

  // The entry's text as pieces, valid while these parts are.
  std::vector<std::string_view> pieces() const;
};

// Names the text of a stored workspace entry, so that a journal of changes is only ever applied
// to the entry it was made on: another program (an older version, say) may write the entry whole
// without knowing of the journal.
std::string journalBase(TextPieces entryText);
inline std::string journalBase(std::string_view entryText) {
  return journalBase(TextPieces(&entryText, 1));
}

// A small change becomes one journal record: for each list that changed, the one run of records
// that replaces another, as {"tasks":{"at":i,"remove":n,"insert":[records]}}. Records are the same
// text when they are the same object, which the record text cache keeps for an unchanged record.
// Nothing when the lists are the same; nothing either when the run of new records is larger than
// `largest` bytes, which is then better written as a whole entry.
enum class JournalChange { none, record, wholeEntry };
struct Splice {
  JournalChange kind = JournalChange::none;
  std::string record{};
};
Splice journalRecord(const WorkspaceEntryParts& before, const WorkspaceEntryParts& after,
                     std::size_t largest);

// Applies journal records, oldest first, to the parsed workspace entry. Stops at the first record
// that does not fit the entry, leaving the entry as the records before it made it; gives how many
// were applied.
std::size_t applyJournal(Json& entry, const std::vector<std::string>& records);

}  // namespace tessellon
