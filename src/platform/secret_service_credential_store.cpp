#include "platform/secret_service_credential_store.hpp"

#include <libsecret/secret.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/app_identity.hpp"
#include "platform/glib_handles.hpp"

namespace tessellon {
namespace {

constexpr const char* kAttribute = "provider";
constexpr const char* kServiceName = "org.freedesktop.secrets";

using Watcher = std::function<void()>;

// A secret as libsecret hands it out; freeing it wipes the copy libsecret made.
using SecretText = Owner<gchar, secret_password_free>;

// A GCancellable that a watchdog thread cancels when the deadline passes; libsecret's prompts
// wait for the user without any time limit of their own.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds timeout)
      : cancellable_(g_cancellable_new()), watchdog_([this, timeout] {
          std::unique_lock lock(mutex_);
          if (!finished_.wait_for(lock, timeout, [this] { return done_; })) {
            g_cancellable_cancel(cancellable_.get());
          }
        }) {}
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    finished_.notify_one();
    watchdog_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  GCancellable* cancellable() const { return cancellable_.get(); }

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  GObjectOwner<GCancellable> cancellable_;
  std::thread watchdog_;
};

// Made once and kept for the life of the process.
const SecretSchema* schema() {
  static const SecretSchema* const made = secret_schema_new(
      kApplicationId, SECRET_SCHEMA_NONE, kAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
  return made;
}

// Errors are dropped unread: their texts never reach the user or a log.
bool succeeded(GError* error) {
  const GErrorOwner dropped(error);
  return error == nullptr;
}

}  // namespace

SecretServiceCredentialStore::~SecretServiceCredentialStore() { stopWatching(); }

void SecretServiceCredentialStore::whenReachable(std::function<void()> reachable) {
  stopWatching();
  // Without auto-start: watching must not be what starts a keyring.
  watch_ = g_bus_watch_name(
      G_BUS_TYPE_SESSION, kServiceName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, gpointer watcher) noexcept {
        (*static_cast<Watcher*>(watcher))();
      },
      nullptr, new Watcher(std::move(reachable)),
      [](gpointer watcher) noexcept { delete static_cast<Watcher*>(watcher); });
}

void SecretServiceCredentialStore::stopWatching() {
  if (watch_ != 0) g_bus_unwatch_name(std::exchange(watch_, 0));
}

Result<std::optional<std::string>> SecretServiceCredentialStore::read(std::string_view provider) {
  const std::string attribute(provider);
  const Deadline deadline(timeout_);
  GError* error = nullptr;
  const SecretText secret(secret_password_lookup_sync(schema(), deadline.cancellable(), &error,
                                                      kAttribute, attribute.c_str(), nullptr));
  if (!succeeded(error)) return Error{ErrorOrigin::keyring, "the keyring could not be read"};
  if (secret == nullptr) return std::nullopt;
  return std::string(secret.get());
}

Result<void> SecretServiceCredentialStore::write(std::string_view provider,
                                                 std::string_view secret) {
  // The password API takes C strings: a secret with a NUL byte could not be kept whole.
  if (secret.find('\0') != std::string_view::npos) {
    return Error{ErrorOrigin::keyring, "a key holding a NUL character cannot be kept"};
  }
  const std::string attribute(provider);
  const std::string value(secret);
  const std::string label = std::string(kProductName) + " API key (" + attribute + ")";
  const Deadline deadline(timeout_);
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(
      schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), deadline.cancellable(),
      &error, kAttribute, attribute.c_str(), nullptr);
  if (!succeeded(error) || !stored) {
    return Error{ErrorOrigin::keyring, "the keyring did not take the key"};
  }
  return {};
}

Result<void> SecretServiceCredentialStore::remove(std::string_view provider) {
  const std::string attribute(provider);
  const Deadline deadline(timeout_);
  GError* error = nullptr;
  // False without an error means there was nothing to remove.
  secret_password_clear_sync(schema(), deadline.cancellable(), &error, kAttribute,
                             attribute.c_str(), nullptr);
  if (!succeeded(error)) return Error{ErrorOrigin::keyring, "the keyring did not remove the key"};
  return {};
}

}  // namespace tessellon
