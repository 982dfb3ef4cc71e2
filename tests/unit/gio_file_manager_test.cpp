/*
 * Tests how a saved file is shown to the user through the desktop, over a private D-Bus session
 * bus. Three scenarios run, each as a function that returns an exit code: a file manager on the
 * bus answers, the default folder application is started instead, or neither exists and an error
 * comes back. The environment must be set before GLib first uses it, so the test at the end runs
 * each scenario in a process of its own and expects exit code 0.
 */
#include "platform/gio_file_manager.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/glib_handles.hpp"
#include "support/main_loop.hpp"
#include "support/private_session_bus.hpp"

namespace tessellon {
namespace {

using namespace std::chrono_literals;

// Only the one method the scenario serves is described. GDBus checks incoming calls against this,
// so the argument types must match the "(as&s)" unpacked in the handler.
constexpr const char* kFileManagerXml = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>)";

// Reports the reason on stderr, because the scenarios run in a child process where gtest
// expectations would not reach the parent; the returned 1 becomes the exit code.
int fail(const char* why) {
  std::fputs(why, stderr);
  std::fputc('\n', stderr);
  return 1;
}

// Asks the adapter to show `file` and waits for its answer.
std::optional<Result<void>> show(const std::filesystem::path& file) {
  // The answer comes through the main loop, so the manager has to live until the loop ends. Three
  // results are possible: empty when no answer came within 20 seconds, a success, or an error from
  // the adapter.
  GioFileManager manager;
  std::optional<Result<void>> outcome;
  manager.showFile(file, [&outcome](Result<void> shown) { outcome = std::move(shown); });
  testing::runMainLoopUntil([&outcome] { return outcome.has_value(); }, 20s);
  return outcome;
}

// A folder of the test's own for the desktop's application settings, which GLib reads once.
std::filesystem::path privateDesktopSettings() {
  char pattern[] = "/tmp/tessellon-file-manager-XXXXXX";
  const std::filesystem::path folder = mkdtemp(pattern);
  std::filesystem::create_directories(folder / "data" / "applications");
  std::filesystem::create_directories(folder / "config");
  // Both the user's and the system's search paths point into the new folder, so no application
  // installed on the machine can be found and change the result.
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  setenv("XDG_DATA_DIRS", (folder / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (folder / "config").c_str(), 1);
  return folder;
}

// A file manager on the session bus is asked to show the file itself, by its URI.
int fileShownByTheBusFileManager() {
  testing::PrivateSessionBus bus;
  if (bus.address().empty()) return fail("no private bus");
  // Set before the adapter connects, so that its session bus is the private one. Without DISPLAY,
  // nothing started here can reach the user's screen through X11.
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  unsetenv("DISPLAY");
  testing::MainContextOwner context;

  GError* raw = nullptr;
  // The pretended file manager gets a connection of its own, separate from the adapter's, so the
  // request really travels over the bus. The message bus flag makes GDBus say the bus's initial
  // Hello, without which it would have no name there.
  const GObjectOwner<GDBusConnection> service(g_dbus_connection_new_for_address_sync(
      bus.address().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw));
  if (!service) return fail("no connection for the file manager");
  const Owner<GDBusNodeInfo, g_dbus_node_info_unref> node(
      g_dbus_node_info_new_for_xml(kFileManagerXml, nullptr));
  // The handler writes here through its user data pointer, so the vector must outlive the calls
  // served during show().
  std::vector<std::string> shown;
  // The handler runs from the main loop while show() waits. It is a lambda without captures
  // because GDBus needs a plain C function; the vtable is static, so it stays valid for as long as
  // the object is registered.
  static const GDBusInterfaceVTable vtable{
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
         GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) noexcept {
        GVariantIter* uris = nullptr;
        const gchar* startup = nullptr;
        // The "&s" strings are borrowed from the message and must not be freed, while the iterator
        // made for "as" is owned here and is freed below.
        g_variant_get(parameters, "(as&s)", &uris, &startup);
        const gchar* uri = nullptr;
        while (g_variant_iter_next(uris, "&s", &uri)) {
          static_cast<std::vector<std::string>*>(data)->emplace_back(uri);
        }
        g_variant_iter_free(uris);
        g_dbus_method_invocation_return_value(invocation, nullptr);
      },
      nullptr,
      nullptr,
      {}};
  // The object is registered before the name is requested, so whoever finds the name also finds
  // the object behind it.
  if (g_dbus_connection_register_object(service.get(), "/org/freedesktop/FileManager1",
                                        node->interfaces[0], &vtable, &shown, nullptr,
                                        nullptr) == 0) {
    return fail("the file manager object was refused");
  }
  GVariant* named = g_dbus_connection_call_sync(
      service.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 0u), nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (named == nullptr) return fail("the file manager's name was refused");
  g_variant_unref(named);

  // The file need not exist. The space and the ü are there to check the encoding: the URI must
  // carry %20 and the UTF-8 bytes %C3%BC, with the slashes left as they are.
  const auto outcome = show("/tmp/a folder/tallyforge-backup ü.json");
  if (!outcome) return fail("no answer");
  if (!*outcome) return fail(outcome->error().message.c_str());
  if (shown != std::vector<std::string>{"file:///tmp/a%20folder/tallyforge-backup%20%C3%BC.json"}) {
    return fail(shown.empty() ? "nothing shown" : shown.front().c_str());
  }
  return 0;
}

// With no file manager on the bus, the folder opens in the desktop's application for folders.
int folderOpenedByTheDefaultApplication() {
  testing::PrivateSessionBus bus;
  if (bus.address().empty()) return fail("no private bus");
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  unsetenv("DISPLAY");
  const std::filesystem::path settings = privateDesktopSettings();
  const std::filesystem::path opener = settings / "open-folder";
  const std::filesystem::path opened = settings / "opened";
  // The script writes to a .part file and then renames it, so the wait below cannot see a
  // half-written file. Streaming a path puts it in double quotes, and the shell joins the quoted
  // path and .part into one word.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > " << opened << ".part && mv " << opened
                        << ".part " << opened << "\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // Two files are needed: this one describes an application that accepts folders, and
  // mimeapps.list makes it the default for inode/directory.
  std::ofstream(settings / "data" / "applications" / "test-folders.desktop")
      << "[Desktop Entry]\nType=Application\nName=Folders\nExec=" << opener.string()
      << " %u\nMimeType=inode/directory;\n";
  std::ofstream(settings / "config" / "mimeapps.list")
      << "[Default Applications]\ninode/directory=test-folders.desktop\n";
  testing::MainContextOwner context;

  // The backup file is not created; what matters is its parent, the settings folder, which the
  // application should receive.
  const auto outcome = show(settings / "tallyforge-backup.json");
  if (!outcome) return fail("no answer");
  if (!*outcome) return fail(outcome->error().message.c_str());
  // A success from show() only means the launch was accepted. The script runs as a separate
  // process, so its output has to be waited for.
  if (!testing::runMainLoopUntil([&] { return std::filesystem::exists(opened); }, 20s)) {
    return fail("the application was not started");
  }
  std::stringstream text;
  text << std::ifstream(opened).rdbuf();
  const GTextOwner folderUri(g_filename_to_uri(settings.c_str(), nullptr, nullptr));
  // Given as a URI, or as a path, as GLib chooses for the application's %u.
  if (text.str() != folderUri.get() && text.str() != settings.string()) {
    return fail(text.str().c_str());
  }
  std::filesystem::remove_all(settings);
  return 0;
}

// Nobody to show it: an error that says why.
int failureNamed() {
  testing::PrivateSessionBus bus;
  if (bus.address().empty()) return fail("no private bus");
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  unsetenv("DISPLAY");
  const std::filesystem::path settings = privateDesktopSettings();
  testing::MainContextOwner context;
  const auto outcome = show(settings / "tallyforge-backup.json");
  // Removed before the checks, so that the folder goes away whichever check fails.
  std::filesystem::remove_all(settings);
  if (!outcome) return fail("no answer");
  if (*outcome) return fail("shown without any application");
  // The error must be marked as a file error and carry a text, since that text is all there is to
  // tell the user why.
  if (outcome->error().origin != ErrorOrigin::file || outcome->error().message.empty()) {
    return fail("the error does not say why");
  }
  return 0;
}

// Each in a fresh process with a bus and desktop settings of its own, which GLib reads once.
TEST(GioFileManagerDeathTest, ShowsTheFileOpensItsFolderOrSaysWhyNot) {
  // Skips where no bus can be started, so the missing tool does not count as a failure.
  if (!testing::PrivateSessionBus::available()) GTEST_SKIP() << "no dbus-daemon";
  // The threadsafe style runs the test binary anew for each EXPECT_EXIT instead of only forking,
  // so no GLib state or thread carries over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(fileShownByTheBusFileManager()), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::exit(folderOpenedByTheDefaultApplication()), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::exit(failureNamed()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tessellon
