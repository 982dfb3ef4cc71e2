#include "platform/secret_service_credential_store.hpp"

#include <libsecret/secret.h>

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

// One libsecret call run to its end on a main context of its own, as libsecret's blocking calls
// run theirs, and cancelled by a timer on that context once the time is up: libsecret's prompts
// wait for the user without any time limit of their own.
class KeyringCall {
 public:
  explicit KeyringCall(std::chrono::milliseconds timeout)
      : context_(g_main_context_new()), cancellable_(g_cancellable_new()), timeout_(timeout) {
    g_main_context_push_thread_default(context_.get());
  }
  ~KeyringCall() {
    // What the call left queued on its context, its own clean-up among it, runs before the
    // context goes.
    while (g_main_context_iteration(context_.get(), FALSE)) {
    }
    g_main_context_pop_thread_default(context_.get());
  }
  KeyringCall(const KeyringCall&) = delete;
  KeyringCall& operator=(const KeyringCall&) = delete;

  GCancellable* cancellable() const { return cancellable_.get(); }
  static void answered(GObject* /*source*/, GAsyncResult* result, gpointer call) noexcept {
    static_cast<KeyringCall*>(call)->result_.reset(G_ASYNC_RESULT(g_object_ref(result)));
  }

  // The call's answer, once it has come: cancelled if it had not within the time.
  GAsyncResult* answer() {
    const GSourceOwner timer(g_timeout_source_new(static_cast<guint>(timeout_.count())));
    g_source_set_callback(
        timer.get(),
        [](gpointer cancellable) noexcept -> gboolean {
          g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
          return G_SOURCE_REMOVE;
        },
        cancellable_.get(), nullptr);
    g_source_attach(timer.get(), context_.get());
    while (!result_) g_main_context_iteration(context_.get(), TRUE);
    g_source_destroy(timer.get());
    return result_.get();
  }

 private:
  GMainContextOwner context_;
  GObjectOwner<GCancellable> cancellable_;
  std::chrono::milliseconds timeout_;
  GObjectOwner<GAsyncResult> result_;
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
  KeyringCall call(timeout_);
  secret_password_lookup(schema(), call.cancellable(), &KeyringCall::answered, &call, kAttribute,
                         attribute.c_str(), nullptr);
  GError* error = nullptr;
  const SecretText secret(secret_password_lookup_finish(call.answer(), &error));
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
  KeyringCall call(timeout_);
  secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                        call.cancellable(), &KeyringCall::answered, &call, kAttribute,
                        attribute.c_str(), nullptr);
  GError* error = nullptr;
  const gboolean stored = secret_password_store_finish(call.answer(), &error);
  if (!succeeded(error) || !stored) {
    return Error{ErrorOrigin::keyring, "the keyring did not take the key"};
  }
  return {};
}

Result<void> SecretServiceCredentialStore::remove(std::string_view provider) {
  const std::string attribute(provider);
  KeyringCall call(timeout_);
  secret_password_clear(schema(), call.cancellable(), &KeyringCall::answered, &call, kAttribute,
                        attribute.c_str(), nullptr);
  GError* error = nullptr;
  // False without an error means there was nothing to remove.
  secret_password_clear_finish(call.answer(), &error);
  if (!succeeded(error)) return Error{ErrorOrigin::keyring, "the keyring did not remove the key"};
  return {};
}

}  // namespace tessellon
