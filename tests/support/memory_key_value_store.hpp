/*
 * Backs the store with two public maps, the entries and a journal of changes per key, which tests
 * can read and alter directly. A full `write` sets an entry and drops its journal, while
 * `appendChange` leaves the entry alone and adds to the journal, from which `changes` picks by
 * base. Methods that change something ask `refusal` first, so a refused call alters neither maps
 * nor counters. `connectAgain` hands out a forwarder to this same object, so entries, flags and
 * counters are shared.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/key_value_store.hpp"

namespace tessellon::testing {

// Entries in memory. `failWrites` makes writes and removals fail; `readOnly` refuses them as a
// store that can only be read does; `unreachable` also hides every entry, as a store that cannot
// be opened does.
class MemoryKeyValueStore final : public KeyValueStore {
 public:
  // An unreachable store gives an error, a missing key a success holding no text, so callers can
  // tell the two apart.
  Result<std::optional<std::string>> read(std::string_view key) override {
    if (unreachable) return kUnreachable;
    const auto found = entries.find(key);
    if (found == entries.end()) return std::nullopt;
    return found->second;
  }
  using KeyValueStore::write;
  Result<void> write(std::string_view key, TextPieces value) override {
    if (auto refused = refusal()) return *refused;
    entries.insert_or_assign(std::string(key), joined(value));
    // The journal's changes were made against earlier text, so a full write starts it afresh.
    journals.erase(std::string(key));
    ++writes;
    return {};
  }
  // Removing a key that has no entry succeeds, and `writes` does not count removals.
  Result<void> remove(std::string_view key) override {
    if (auto refused = refusal()) return *refused;
    const auto found = entries.find(key);
    if (found != entries.end()) entries.erase(found);
    return {};
  }
  Result<void> appendChange(std::string_view key, std::string_view base,
                            std::string_view change) override {
    if (auto refused = refusal()) return *refused;
    journals[std::string(key)].emplace_back(base, change);
    ++appends;
    return {};
  }
  // Returns the changes recorded against exactly this base, oldest first. After appending x to
  // base A and y to base B, asking with A gives x alone; a key without a journal gives an empty
  // list, not an error.
  Result<std::vector<std::string>> changes(std::string_view key, std::string_view base) override {
    if (unreachable) return kUnreachable;
    std::vector<std::string> found;
    const auto journal = journals.find(key);
    if (journal == journals.end()) return found;
    for (const auto& [changeBase, change] : journal->second) {
      if (changeBase == base) found.push_back(change);
    }
    return found;
  }
  // `failWrites` is not reported here: the store still claims to be writable until a write is
  // tried.
  StoreAccess access() const override {
    if (unreachable) return StoreAccess::unreadable;
    return readOnly ? StoreAccess::readOnly : StoreAccess::readWrite;
  }
  std::string location() const override { return "memory"; }
  // The same entries: the tests' schedulers run background work on the test's thread.
  std::unique_ptr<KeyValueStore> connectAgain() const override {
    // The cast is needed because this method is const while a connection writes through to the
    // store.
    return std::make_unique<Connection>(const_cast<MemoryKeyValueStore&>(*this));
  }

  // Holds a plain reference, so the store must outlive its connections.
  class Connection final : public KeyValueStore {
   public:
    explicit Connection(MemoryKeyValueStore& store) : store_(store) {}
    Result<std::optional<std::string>> read(std::string_view key) override {
      return store_.read(key);
    }
    using KeyValueStore::write;
    Result<void> write(std::string_view key, TextPieces value) override {
      return store_.write(key, value);
    }
    Result<void> remove(std::string_view key) override { return store_.remove(key); }
    Result<void> appendChange(std::string_view key, std::string_view base,
                              std::string_view change) override {
      return store_.appendChange(key, base, change);
    }
    Result<std::vector<std::string>> changes(std::string_view key, std::string_view base) override {
      return store_.changes(key, base);
    }
    StoreAccess access() const override { return store_.access(); }
    std::string location() const override { return store_.location(); }
    std::unique_ptr<KeyValueStore> connectAgain() const override { return store_.connectAgain(); }

   private:
    MemoryKeyValueStore& store_;
  };

  inline static const Error kUnreachable{ErrorOrigin::store, "unreachable"};
  inline static const Error kWriteFailed{ErrorOrigin::store, "write failed"};
  inline static const Error kReadOnly{ErrorOrigin::store, "read only"};

  std::map<std::string, std::string, std::less<>> entries;
  // Each entry's journal: base and change, oldest first.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>, std::less<>> journals;
  int writes = 0;
  int appends = 0;
  bool failWrites = false;
  bool readOnly = false;
  bool unreachable = false;

 private:
  // Unreachable wins over read-only, as in `access`, and both win over `failWrites`.
  std::optional<Error> refusal() const {
    if (unreachable) return kUnreachable;
    if (readOnly) return kReadOnly;
    if (failWrites) return kWriteFailed;
    return std::nullopt;
  }
};

}  // namespace tessellon::testing
