#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <string>

#include "platform/glib_handles.hpp"
#include "platform/result.hpp"
#include "session/session.hpp"
#include "web/event_stream.hpp"

namespace tessellon {

// The page's files, its event streams and its messages over loopback HTTP, on the default GLib
// main context. Every request passes the guard before anything else happens.
class WebServer {
 public:
  WebServer(SessionPorts ports, std::string token);
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;
  ~WebServer();

  // Listens on 127.0.0.1 only; port 0 picks a free port. The port bound, or an error of origin
  // `network`.
  Result<std::uint16_t> listen(std::uint16_t port);

 private:
  static void onHeaders(SoupServer*, SoupServerMessage* message, const char* path,
                        GHashTable* query, gpointer self) noexcept;
  static void onRequest(SoupServer*, SoupServerMessage* message, const char* path,
                        GHashTable* query, gpointer self) noexcept;
  void guard(SoupServerMessage* message, std::string_view path, GHashTable* query);
  void route(SoupServerMessage* message, std::string_view path, GHashTable* query);
  void deliver(SoupServerMessage* message, GHashTable* query);
  void keepFile(SoupServerMessage* message, GHashTable* query);
  void deliverFile(SoupServerMessage* message, GHashTable* query);

  std::string token_;
  std::uint16_t port_ = 0;
  GObjectOwner<SoupServer> server_;
  // Destroyed before the server, so that each stream still finds its connection open.
  EventStreams streams_;
};

}  // namespace tessellon
