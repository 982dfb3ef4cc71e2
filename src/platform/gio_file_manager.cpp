/*
 * Shows a file through a chain of asynchronous GLib calls. showFile asks for the session bus,
 * onBus calls the file manager there, and onShown ends the chain or falls back to openFolder,
 * whose outcome onFolderOpened reports. A single Request travels along: each step releases it into
 * the call's user data, and the next callback takes it back into a unique_ptr first, so it is
 * freed on every path.
 */
#include "platform/gio_file_manager.hpp"

#include <gio/gio.h>

#include <memory>
#include <string>

#include "platform/glib_handles.hpp"

namespace tessellon {
namespace {

using GDBusConnectionOwner = GObjectOwner<GDBusConnection>;

// One request on its way through the asynchronous calls.
struct Request {
  std::string fileUri;
  std::string folderUri;
  std::function<void(Result<void>)> done;
  // Once the file manager object is gone, the token has ended and `done` is dropped.
  Lifetime::Token owner;

  void succeed() const {
    if (!owner.ended()) done({});
  }
  void fail(std::string why) const {
    if (!owner.ended()) done(Error{ErrorOrigin::file, std::move(why)});
  }
};

// Empty when the path has no URI, as with a relative path.
std::string uriOf(const std::filesystem::path& path) {
  const GTextOwner uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return uri ? std::string(uri.get()) : std::string();
}

void onFolderOpened(GObject* /*source*/, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<Request> request(static_cast<Request*>(data));
  GError* raw = nullptr;
  const bool opened = g_app_info_launch_default_for_uri_finish(result, &raw);
  const GErrorOwner error(raw);
  if (opened) return request->succeed();
  request->fail(error && *error->message != '\0' ? std::string(error->message)
                                                 : "no application opens folders");
}

void openFolder(std::unique_ptr<Request> request) {
  // Nobody waits for the outcome any more; returning frees the request.
  if (request->owner.ended()) return;
  // Copied first because the order of arguments is unspecified: reading the request beside
  // release() could go through an emptied pointer.
  const std::string folder = request->folderUri;
  g_app_info_launch_default_for_uri_async(folder.c_str(), nullptr, nullptr, onFolderOpened,
                                          request.release());
}

void onShown(GObject* source, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<Request> request(static_cast<Request*>(data));
  GError* raw = nullptr;
  // A null reply means the call failed, with the reason in `raw`.
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
  const GErrorOwner error(raw);
  if (reply != nullptr) {
    g_variant_unref(reply);
    return request->succeed();
  }
  openFolder(std::move(request));  // no file manager on the bus, or it refused
}

void onBus(GObject* /*source*/, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<Request> request(static_cast<Request*>(data));
  GError* raw = nullptr;
  const GDBusConnectionOwner bus(g_bus_get_finish(result, &raw));
  const GErrorOwner error(raw);
  // If the owner has ended, openFolder merely drops the request.
  if (!bus || request->owner.ended()) return openFolder(std::move(request));
  // The null entry ends the array for "^as", which copies the strings into the message.
  const char* uris[] = {request->fileUri.c_str(), nullptr};
  g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, onShown, request.release());
}

}  // namespace

void GioFileManager::showFile(const std::filesystem::path& file,
                              std::function<void(Result<void>)> done) {
  auto request = std::make_unique<Request>(
      Request{uriOf(file), uriOf(file.parent_path()), std::move(done), lifetime_.token()});
  // Here `done` runs before showFile returns, since no call was started.
  if (request->fileUri.empty() || request->folderUri.empty()) {
    return request->fail("not a path of this machine: " + file.string());
  }
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, onBus, request.release());
}

}  // namespace tessellon
