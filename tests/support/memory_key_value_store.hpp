#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/key_value_store.hpp"

namespace tessellon::testing {

// Entries in memory. `failWrites` makes writes and removals fail; `unreachable` also hides
// every entry, as a store that cannot be opened does.
class MemoryKeyValueStore final : public KeyValueStore {
 public:
  Result<std::optional<std::string>> read(std::string_view key) override {
    if (unreachable) return kUnreachable;
    const auto found = entries.find(key);
    if (found == entries.end()) return std::nullopt;
    return found->second;
  }
  Result<void> write(std::string_view key, std::string_view value) override {
    if (unreachable) return kUnreachable;
    if (failWrites) return kWriteFailed;
    entries.insert_or_assign(std::string(key), std::string(value));
    ++writes;
    return {};
  }
  bool readable() const override { return !unreachable; }
  std::string location() const override { return "memory"; }
  // The same entries: the tests' schedulers run background work on the test's thread.
  std::unique_ptr<KeyValueStore> connectAgain() const override {
    return std::make_unique<Connection>(const_cast<MemoryKeyValueStore&>(*this));
  }
  Result<void> remove(std::string_view key) override {
    if (unreachable) return kUnreachable;
    if (failWrites) return kWriteFailed;
    const auto found = entries.find(key);
    if (found != entries.end()) entries.erase(found);
    return {};
  }

  class Connection final : public KeyValueStore {
   public:
    explicit Connection(MemoryKeyValueStore& store) : store_(store) {}
    Result<std::optional<std::string>> read(std::string_view key) override {
      return store_.read(key);
    }
    Result<void> write(std::string_view key, std::string_view value) override {
      return store_.write(key, value);
    }
    Result<void> remove(std::string_view key) override { return store_.remove(key); }
    bool readable() const override { return store_.readable(); }
    std::string location() const override { return store_.location(); }
    std::unique_ptr<KeyValueStore> connectAgain() const override { return store_.connectAgain(); }

   private:
    MemoryKeyValueStore& store_;
  };

  inline static const Error kUnreachable{ErrorOrigin::store, "unreachable"};
  inline static const Error kWriteFailed{ErrorOrigin::store, "write failed"};

  std::map<std::string, std::string, std::less<>> entries;
  int writes = 0;
  bool failWrites = false;
  bool unreachable = false;
};

}  // namespace tessellon::testing
