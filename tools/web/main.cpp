/*
 * Reads the command line, then starts up in a fixed order: access token, folder lock, ports,
 * listening socket, and last the GLib main loop, which blocks until SIGINT or SIGTERM. A missing
 * token, a refused lock or a failed listen is reported on standard error and ends with status 1. A
 * rejected command line gives 2; help and a normal stop give 0.
 */
#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "assistant/providers.hpp"
#include "platform/glib_handles.hpp"
#include "platform/linux_ports.hpp"
#include "platform/sqlite_key_value_store.hpp"
#include "session/session.hpp"
#include "web/options.hpp"
#include "web/random_hex.hpp"
#include "web/server.hpp"

namespace tessellon {
namespace {

constexpr std::size_t kTokenBytes = 32;

// Keeps the signal source installed, so its id is still valid when run() removes it after the
// loop.
gboolean quitLoop(gpointer loop) noexcept {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;
}

int run(const WebOptions& options) {
  const std::optional<std::string> token = randomHex(kTokenBytes);
  if (!token) {
    std::cerr << "tessellon-web: no random bytes for the access token\n";
    return 1;
  }
  // With --data-dir /srv/t the store is /srv/t/workspace.sqlite3, and the lock below is taken on
  // /srv/t.
  const std::filesystem::path storeFile = options.dataDir
                                              ? *options.dataDir / "workspace.sqlite3"
                                              : SqliteKeyValueStore::defaultFile();
  // Held until the process ends; taken before the store is opened, which it must not touch.
  auto lock = DataFolderLock::acquire(storeFile.parent_path());
  if (!lock) {
    std::cerr << "tessellon-web: " << lock.error().message << '\n';
    return 1;
  }
  LinuxPorts ports(std::move(*lock), {.storeFile = storeFile,
                                      .credentials = options.credentials,
                                      .downloadsFolder = options.downloadsDir});
  const ProviderEndpoints endpoints{.baseUrls = options.providerBaseUrls,
                                    .deadline = options.aiDeadline};
  // Declared after ports, so it is destroyed before them.
  WebServer server(outsidePorts(ports, endpoints), *token);
  const auto listening = server.listen(options.port);
  if (!listening) {
    std::cerr << "tessellon-web: cannot listen on 127.0.0.1:" << options.port << ": "
              << listening.error().message << '\n';
    return 1;
  }
  // Prints the port that listen() returned, since options.port may be 0. std::endl flushes, so a
  // program reading through a pipe gets the address before the loop blocks.
  std::cout << "http://127.0.0.1:" << *listening << "/?token=" << *token << std::endl;

  const GMainLoopOwner loop(g_main_loop_new(nullptr, FALSE));
  const guint interrupt = g_unix_signal_add(SIGINT, quitLoop, loop.get());
  const guint terminate = g_unix_signal_add(SIGTERM, quitLoop, loop.get());
  g_main_loop_run(loop.get());
  // Both sources hold the bare loop pointer, so they go before the loop is released at return.
  g_source_remove(interrupt);
  g_source_remove(terminate);
  return 0;
}

}  // namespace
}  // namespace tessellon

int main(int argc, char** argv) {
  using tessellon::ParsedWebOptions;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const ParsedWebOptions parsed = tessellon::parseWebOptions(arguments);
  switch (parsed.outcome) {
    case ParsedWebOptions::Outcome::help:
      std::cout << tessellon::webUsage();
      return 0;
    case ParsedWebOptions::Outcome::invalid:
      std::cerr << "tessellon-web: " << parsed.error << "\n\n" << tessellon::webUsage();
      return 2;
    case ParsedWebOptions::Outcome::run:
      break;
  }
  return tessellon::run(parsed.options);
}
