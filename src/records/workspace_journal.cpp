/*
 * Describes the difference between two states of the workspace entry as a small journal record,
 * and replays such records on the parsed entry. journalRecord() reduces each list to one replaced
 * run, and applyJournal() checks and performs that replacement. Positions refer to the list as the
 * preceding records left it, so records must be replayed in the order they were made.
 * journalBase() ties a journal to the exact entry text it starts from.
 */
#include "records/workspace_journal.hpp"

#include <cstdint>

#include "records/coercion.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kLists[] = {"tasks", "notes"};

struct Run {
  std::size_t at = 0;
  std::size_t remove = 0;
  std::size_t insertFrom = 0;
  std::size_t insertCount = 0;
};

// The one run of records between the common head and the common tail of the two lists.
Run changedRun(const std::vector<RecordText>& before, const std::vector<RecordText>& after) {
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  std::size_t tail = 0;
  // The tail may not reach into the head. For [a, a] becoming [a], the head is 1 and the bound
  // keeps the tail at 0, giving one removal at 1; a tail of 1 would make the insert count 1 - 1 -
  // 1 wrap around.
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  return {.at = head,
          .remove = before.size() - head - tail,
          .insertFrom = head,
          .insertCount = after.size() - head - tail};
}

}  // namespace

namespace {

// The pieces only view the record texts, so those must outlive them; the punctuation comes from
// literals, which always do.
void addArray(std::vector<std::string_view>& pieces, const std::vector<RecordText>& texts) {
  pieces.emplace_back("[");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) pieces.emplace_back(",");
    pieces.emplace_back(*texts[i]);
  }
  pieces.emplace_back("]");
}

}  // namespace

std::vector<std::string_view> WorkspaceEntryParts::pieces() const {
  std::vector<std::string_view> pieces;
  // Each record takes at most a text and a comma. Brackets and the three outer pieces add at most
  // 7, so the vector never has to grow.
  pieces.reserve(2 * (tasks.size() + notes.size()) + 8);
  pieces.emplace_back(R"({"tasks":)");
  addArray(pieces, tasks);
  pieces.emplace_back(R"(,"notes":)");
  addArray(pieces, notes);
  pieces.emplace_back("}");
  return pieces;
}

// FNV-1a: defined byte by byte, so the name stays the same across compilers and versions.
std::string journalBase(TextPieces entryText) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  std::size_t size = 0;
  // The hash and the size run on across pieces, so an entry gets the same name whether it is given
  // in pieces or joined.
  for (std::string_view piece : entryText) {
    // Bytes are taken as unsigned, since a signed char would sign-extend those from 0x80 up and
    // change the hash on some platforms.
    for (const unsigned char c : piece) {
      hash ^= c;
      hash *= 0x100000001b3ULL;
    }
    size += piece.size();
  }
  return std::to_string(size) + ":" + std::to_string(hash);
}

// With tasks [a, b, c] becoming [a, x, y, c], the record is
// {"tasks":{"at":1,"remove":1,"insert":[x,y]}}. A list without changes is left out.
Splice journalRecord(const WorkspaceEntryParts& before, const WorkspaceEntryParts& after,
                     std::size_t largest) {
  const std::vector<RecordText>* lists[][2] = {{&before.tasks, &after.tasks},
                                               {&before.notes, &after.notes}};
  std::string record = "{";
  std::size_t inserted = 0;
  for (std::size_t list = 0; list < 2; ++list) {
    const auto& [old, now] = lists[list];
    const Run run = changedRun(*old, *now);
    if (run.remove == 0 && run.insertCount == 0) continue;
    // Anything beyond the opening brace means the other list was already written.
    if (record.size() > 1) record += ',';
    record += '"';
    record += kLists[list];
    record += R"(":{"at":)" + std::to_string(run.at) + R"(,"remove":)" +
              std::to_string(run.remove) + R"(,"insert":[)";
    for (std::size_t i = 0; i < run.insertCount; ++i) {
      const std::string& text = *(*now)[run.insertFrom + i];
      inserted += text.size();
      // The sum covers both lists and counts record texts only: with a limit of 100, 60 bytes of
      // tasks and 50 of notes call for a whole entry, while exactly 100 still fits.
      if (inserted > largest) return {.kind = JournalChange::wholeEntry};
      if (i > 0) record += ',';
      record += text;
    }
    record += "]}";
  }
  // Only the opening brace was written, so neither list changed.
  if (record.size() == 1) return {};
  record += '}';
  return {.kind = JournalChange::record, .record = std::move(record)};
}

std::size_t applyJournal(Json& entry, const std::vector<std::string>& records) {
  std::size_t applied = 0;
  for (const std::string& text : records) {
    const auto change = parseJson(text);
    // Records after this one assume its change was made, so replay ends here instead of skipping
    // it.
    if (!change || !change->is_object()) return applied;
    // Every list's run is checked before any is applied, so a record applies whole or not at all.
    for (const auto phase : {false, true}) {
      for (const std::string_view name : kLists) {
        const Json* run = findMember(*change, name);
        // A list the record does not name is unchanged, which is no error.
        if (run == nullptr) continue;
        Json* list = nullptr;
        if (entry.is_object()) {
          const auto found = entry.find(name);
          if (found != entry.end()) list = &*found;
        }
        const Json* at = run->is_object() ? findMember(*run, "at") : nullptr;
        const Json* remove = run->is_object() ? findMember(*run, "remove") : nullptr;
        const Json* insert = run->is_object() ? findMember(*run, "insert") : nullptr;
        // `at` is compared first, so the subtraction after it cannot wrap. With 5 records, `at` 4
        // and `remove` 2 fail because only 1 record remains from there.
        const bool fits = list != nullptr && list->is_array() && at != nullptr &&
                          at->is_number_unsigned() && remove != nullptr &&
                          remove->is_number_unsigned() && insert != nullptr && insert->is_array() &&
                          at->get<std::size_t>() <= list->size() &&
                          remove->get<std::size_t>() <= list->size() - at->get<std::size_t>();
        if (!fits) return applied;
        // The first phase only checks; the second changes the lists.
        if (!phase) continue;
        auto& items = list->get_ref<Json::array_t&>();
        const auto from = items.begin() + static_cast<std::ptrdiff_t>(at->get<std::size_t>());
        // erase() gives the place after the removed run, valid even at the end of the list, and
        // the new records go in before it.
        const auto position =
            items.erase(from, from + static_cast<std::ptrdiff_t>(remove->get<std::size_t>()));
        items.insert(position, insert->begin(), insert->end());
      }
    }
    ++applied;
  }
  return applied;
}

}  // namespace tessellon
