#include "platform/read_ahead_credential_store.hpp"

#include <utility>

namespace tessellon {

ReadAheadCredentialStore::ReadAheadCredentialStore(CredentialStore& store,
                                                   std::vector<std::string> providers)
    : store_(store), reader_([this, providers = std::move(providers)] {
        for (const std::string& provider : providers) {
          readAhead_.insert_or_assign(provider, store_.read(provider));
        }
      }) {}

ReadAheadCredentialStore::~ReadAheadCredentialStore() { awaitReadAhead(); }

void ReadAheadCredentialStore::awaitReadAhead() {
  if (reader_.joinable()) reader_.join();
}

Result<std::optional<std::string>> ReadAheadCredentialStore::read(std::string_view provider) {
  awaitReadAhead();
  const auto found = readAhead_.find(provider);
  if (found == readAhead_.end()) return store_.read(provider);
  Result<std::optional<std::string>> secret = std::move(found->second);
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
