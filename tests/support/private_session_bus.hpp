#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tessellon::testing {

// A D-Bus session bus of the test's own that starts no service on demand, unlike a session that
// would start a keyring at the first question: a keyring runs on it only once the test starts
// one. Destroying it ends the bus, and the keyring with it.
class PrivateSessionBus {
 public:
  // The programs it runs, dbus-daemon and gnome-keyring-daemon, are on the PATH.
  static bool available();

  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when the bus could not be started.
  const std::string& address() const { return address_; }
  // Starts a throw-away, unlocked GNOME keyring on the bus; false when it could not.
  bool startKeyring();

 private:
  std::filesystem::path folder_;  // the bus's settings and the keyring's files
  std::string address_;
  pid_t pid_ = 0;
};

}  // namespace tessellon::testing
