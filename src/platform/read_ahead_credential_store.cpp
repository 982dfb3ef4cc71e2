/*
 * Reads the named secrets on a background thread and hands them over as one set through a future.
 * Reads, writes, removals and the destructor first wait for that set, so the map needs no lock.
 * Each answer is used at most once; after that the wrapped store is asked.
 */
#include "platform/read_ahead_credential_store.hpp"

#include <memory>
#include <utility>

namespace tessellon {

ReadAheadCredentialStore::ReadAheadCredentialStore(CredentialStore& store, Scheduler& scheduler,
                                                   std::vector<std::string> providers)
    : store_(store) {
  if (providers.empty()) return;
  // Shared because std::function needs a copyable callable and a promise can only be moved.
  auto promise = std::make_shared<std::promise<Answers>>();
  answers_ = promise->get_future();
  scheduler.runInBackground([&store, promise, providers = std::move(providers)](
                                const StopRequest&) -> std::function<void()> {
    Answers answers;
    for (const std::string& provider : providers) {
      answers.insert_or_assign(provider, store.read(provider));
    }
    promise->set_value(std::move(answers));
    // The answers travel by the future, not by this continuation, so the UI thread can block in
    // awaitReadAhead without waiting on itself.
    return [] {};
  });
}

// The background read uses `store_`: it must have answered before this object is gone.
ReadAheadCredentialStore::~ReadAheadCredentialStore() { awaitReadAhead(); }

void ReadAheadCredentialStore::awaitReadAhead() {
  // get() leaves the future invalid, so later calls skip this, as they do when no providers were
  // named.
  if (answers_.valid()) readAhead_ = answers_.get();
}

Result<std::optional<std::string>> ReadAheadCredentialStore::read(std::string_view provider) {
  awaitReadAhead();
  const auto found = readAhead_.find(provider);
  if (found == readAhead_.end()) return store_.read(provider);
  Result<std::optional<std::string>> secret = std::move(found->second);
  // An error read ahead is also given out only once, so the next read asks the store again.
  readAhead_.erase(found);
  return secret;
}

void ReadAheadCredentialStore::forgetReadAhead(std::string_view provider) {
  awaitReadAhead();
  if (const auto found = readAhead_.find(provider); found != readAhead_.end()) {
    readAhead_.erase(found);
  }
}

Result<void> ReadAheadCredentialStore::write(std::string_view provider, std::string_view secret) {
  forgetReadAhead(provider);
  return store_.write(provider, secret);
}

Result<void> ReadAheadCredentialStore::remove(std::string_view provider) {
  forgetReadAhead(provider);
  return store_.remove(provider);
}

void ReadAheadCredentialStore::whenReachable(std::function<void()> reachable) {
  store_.whenReachable(std::move(reachable));
}

}  // namespace tessellon
