/*
 * Runs a separate dbus-daemon from a temporary folder and, on request, a keyring daemon attached
 * to it. The constructor writes the settings, launches the bus and reads back its address and
 * process id; a failure at any of these checks leaves the address empty, which `startKeyring`
 * takes as a reason to refuse. The destructor ends the bus by that id and deletes the folder,
 * which also holds the keyring's data.
 */
#include "support/private_session_bus.hpp"

#include <glib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace tessellon::testing {
namespace {

// No <servicedir>: nothing is started on demand.
constexpr const char* kBusSettings = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

bool onPath(const char* program) {
  gchar* found = g_find_program_in_path(program);
  g_free(found);
  return found != nullptr;
}

// The shell's quoting of a path made by mkdtemp, which holds no single quote.
std::string quoted(const std::filesystem::path& path) {
  std::string text(1, '\'');
  text += path.string();
  text += '\'';
  return text;
}

}  // namespace

bool PrivateSessionBus::available() {
  return onPath("dbus-daemon") && onPath("gnome-keyring-daemon");
}

PrivateSessionBus::PrivateSessionBus() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessellon-bus-XXXXXX").string();
  // Replaces the six X in place, so `pattern` then holds the real name; `folder_` is set only
  // after success, and the destructor deletes nothing otherwise.
  if (mkdtemp(pattern.data()) == nullptr) return;
  folder_ = pattern;
  const std::filesystem::path settings = folder_ / "bus.conf";
  std::ofstream(settings) << kBusSettings;
  // With --fork the launched process exits once the bus runs in the background, so `pclose` does
  // not wait for the bus to end. The bus is then no child of this process, hence the printed id to
  // end it by.
  FILE* daemon = popen(
      ("dbus-daemon --config-file=" + quoted(settings) + " --fork --print-address=1 --print-pid=1")
          .c_str(),
      "r");
  if (daemon == nullptr) return;
  char address[512] = {};
  long pid = 0;
  // The address comes on the first line and the id after it, so they must be read in this order.
  const bool read = std::fgets(address, sizeof address, daemon) != nullptr &&
                    std::fscanf(daemon, "%ld", &pid) == 1;
  pclose(daemon);
  if (!read) return;
  pid_ = static_cast<pid_t>(pid);
  address_ = address;
  // `fgets` keeps the line's end, which would otherwise become part of the address handed to
  // clients and to the keyring's environment.
  if (!address_.empty() && address_.back() == '\n') address_.pop_back();
}

PrivateSessionBus::~PrivateSessionBus() {
  // The guard matters beyond a failed start: `kill` with 0 would signal the test's whole process
  // group.
  if (pid_ > 0) kill(pid_, SIGTERM);
  // The overload taking an error code does not throw for file system errors, which must not leave
  // a destructor.
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

bool PrivateSessionBus::startKeyring() {
  if (address_.empty()) return false;
  std::filesystem::create_directories(folder_ / "runtime");
  // A runtime directory is expected to be accessible to its owner alone.
  std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);
  // Its own data and runtime folders, so that it never meets the user's keyrings; the password
  // on standard input creates and unlocks the default collection.
  const std::string command = "printf throwaway | env DBUS_SESSION_BUS_ADDRESS='" + address_ +
                              "' XDG_DATA_HOME=" + quoted(folder_ / "data") +
                              " XDG_RUNTIME_DIR=" + quoted(folder_ / "runtime") +
                              " gnome-keyring-daemon --unlock --components=secrets >/dev/null";
  // A pipeline's status is that of its last command, here the keyring daemon's and not that of
  // `printf`.
  return std::system(command.c_str()) == 0;
}

}  // namespace tessellon::testing
