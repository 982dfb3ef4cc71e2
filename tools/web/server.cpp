/*
 * Takes each request through two libsoup callbacks. When the headers are in, guard checks them
 * against token_ and port_, then either refuses the request or chooses how its body is received;
 * when the body is complete, route answers with an embedded file, an event stream or a session's
 * JSON reply. A status set in the first step keeps libsoup from running the second. Sessions are
 * found by name in streams_, and listen must have set port_ before a request can pass the guard.
 */
#include "web/server.hpp"

#include <charconv>
#include <exception>
#include <iostream>
#include <optional>

#include "records/import_limit.hpp"
#include "session/message_limit.hpp"
#include "views/embedded_files.hpp"
#include "web/request_body.hpp"
#include "web/request_guard.hpp"

namespace tessellon {
namespace {

// Bodies are refused as soon as their declared or received length passes these, before they
// are kept.
constexpr goffset kMaxMessageBody = kMaxMessageBytes;
constexpr goffset kMaxFileBody = kMaxImportBytes;

// The list from soup_server_get_uris belongs to the caller, elements included, so both the nodes
// and each GUri are released.
void freeUris(GSList* uris) noexcept {
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}
using UriList = Owner<GSList, freeUris>;

// The view points into the header's own storage, so it holds only while that header stays
// unchanged.
std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = soup_message_headers_get_one(headers, name);
  if (value == nullptr) return std::nullopt;
  return value;
}

const char* queryValue(GHashTable* query, const char* name) {
  // libsoup passes a null table when the address has no query.
  if (query == nullptr) return nullptr;
  return static_cast<const char*>(g_hash_table_lookup(query, name));
}

// libsoup 3.2 never notices that a client closed a kept-alive connection between requests, so
// the connection would stay open for good. Every reply ends its connection instead; an event
// stream's ends when the page goes away. On loopback a new connection per request costs little.
// This can go once the libsoup in use notices such closes itself.
void closeAfterReply(SoupServerMessage* message) {
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Connection",
                               "close");
}

void refuseMethod(SoupServerMessage* message, const char* allowed) {
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", allowed);
  soup_server_message_set_status(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
}

void answerJson(SoupServerMessage* message, const std::string& answer) {
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control",
                               "no-store");
  // The copy is needed because answer is a local string of the caller, gone before libsoup writes
  // the reply.
  soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, answer.data(),
                                   answer.size());
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
}

// The question a file answers, from a POST to /file?session=…&question=….
std::optional<std::uint64_t> fileQuestion(GHashTable* query) {
  const char* session = queryValue(query, "session");
  const char* question = queryValue(query, "question");
  if (session == nullptr || question == nullptr) return std::nullopt;
  const std::string_view digits(question);
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // The whole text must be one number that fits 64 bits: "12" gives 12, "12x" stops early at the
  // x, and an empty or too large value sets the error.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

void serveFile(SoupServerMessage* message, const EmbeddedFile& file) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  const std::string policy(kContentSecurityPolicy);
  soup_message_headers_replace(headers, "Content-Security-Policy", policy.c_str());
  soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  // The first page's address carries the token; no other site may learn it.
  soup_message_headers_replace(headers, "Referrer-Policy", "no-referrer");
  const std::string mediaType(file.mediaType);
  // The content is sent from where it lies, without a copy, so it must stay in place until the
  // reply is written. The media type is copied above only to get a terminated string.
  soup_server_message_set_response(message, mediaType.c_str(), SOUP_MEMORY_STATIC,
                                   file.content.data(), file.content.size());
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
}

}  // namespace

WebServer::WebServer(SessionPorts ports, std::string token)
    : token_(std::move(token)), server_(soup_server_new(nullptr, nullptr)), streams_(ports) {
  // The early handler runs between headers and body, the other after the body; a null path
  // registers each for every path. Both hold a plain pointer to this object, so it must stay at
  // one address.
  soup_server_add_early_handler(server_.get(), nullptr, &WebServer::onHeaders, this, nullptr);
  soup_server_add_handler(server_.get(), nullptr, &WebServer::onRequest, this, nullptr);
}

// The handlers go first: nothing may call into a server that is being destroyed.
WebServer::~WebServer() { soup_server_remove_handler(server_.get(), "/"); }

Result<std::uint16_t> WebServer::listen(std::uint16_t port) {
  const GObjectOwner<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
  const GObjectOwner<GSocketAddress> address(g_inet_socket_address_new(loopback.get(), port));
  GError* failure = nullptr;
  const bool listening = soup_server_listen(server_.get(), address.get(),
                                            static_cast<SoupServerListenOptions>(0), &failure);
  const GErrorOwner error(failure);
  if (!listening) return Error{ErrorOrigin::network, error->message};
  // The port is read back from the server because a request for port 0 leaves the choice to the
  // system. The guard compares Host and Origin with this value, not with the argument.
  const UriList uris(soup_server_get_uris(server_.get()));
  port_ = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  return port_;
}

void WebServer::onHeaders(SoupServer*, SoupServerMessage* message, const char* path,
                          GHashTable* query, gpointer self) noexcept {
  static_cast<WebServer*>(self)->guard(message, path, query);
}

void WebServer::onRequest(SoupServer*, SoupServerMessage* message, const char* path,
                          GHashTable* query, gpointer self) noexcept {
  static_cast<WebServer*>(self)->route(message, path, query);
}

// Runs once the headers are in, so that a refused request never has its body kept.
void WebServer::guard(SoupServerMessage* message, std::string_view path, GHashTable* query) {
  // Done before any verdict, so refused requests end their connection too.
  closeAfterReply(message);
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  const std::string_view method = soup_server_message_get_method(message);
  const char* queryToken = queryValue(query, "token");
  const GuardedRequest request{
      .method = method,
      .path = path,
      .host = header(headers, "Host"),
      .origin = header(headers, "Origin"),
      .cookieHeader = header(headers, "Cookie"),
      .queryToken =
          queryToken == nullptr ? std::nullopt : std::optional<std::string_view>(queryToken),
  };
  switch (checkRequest(request, token_, port_)) {
    case GuardVerdict::wrongHost:
      refuse(message, SOUP_STATUS_MISDIRECTED_REQUEST);
      return;
    case GuardVerdict::forbidden:
      refuse(message, SOUP_STATUS_FORBIDDEN);
      return;
    case GuardVerdict::allowAndSetCookie: {
      // The token works in the address only for "/", so assets, events and posts rely on this
      // cookie. HttpOnly hides it from scripts, and SameSite=Strict keeps browsers from sending it
      // with requests that other sites start.
      const std::string cookie =
          std::string(kTokenCookie) + "=" + token_ + "; HttpOnly; SameSite=Strict; Path=/";
      soup_message_headers_append(soup_server_message_get_response_headers(message), "Set-Cookie",
                                  cookie.c_str());
      break;
    }
    case GuardVerdict::allow:
      break;
  }
  // The choice must be made here, before the first body byte: deliver reads the body libsoup
  // accumulates, while deliverFile reads the one keepWholeBody keeps. The method is a string_view,
  // so these comparisons go by content, not by pointer.
  if (method == SOUP_METHOD_POST && path == "/message") {
    limitBody(message, kMaxMessageBody);
  } else if (method == SOUP_METHOD_POST && path == "/file") {
    keepFile(message, query);
  } else {
    // Nothing else reads a request body.
    soup_message_body_set_accumulate(soup_server_message_get_request_body(message), FALSE);
  }
}

// A file the page sends for the question named in the address; one too large for an import is
// refused unread, and the session learns why.
void WebServer::keepFile(SoupServerMessage* message, GHashTable* query) {
  const auto question = fileQuestion(query);
  // The question is tested first because a missing "session" would otherwise reach find as a null
  // pointer.
  if (!question || streams_.find(queryValue(query, "session")) == nullptr) {
    return refuse(message, SOUP_STATUS_NOT_FOUND);
  }
  keepWholeBody(message, kMaxFileBody,
                [this, session = std::string(queryValue(query, "session")), id = *question] {
                  if (Session* asked = streams_.find(session)) {
                    asked->receiveFile(id, Error{.origin = ErrorOrigin::file,
                                                 .cause = std::make_error_code(
                                                     std::errc::file_too_large)});
                  }
                });
}

// An unknown path is answered before its method is looked at, so a POST to one gets 404, while a
// POST to "/" gets 405 with the allowed method.
void WebServer::route(SoupServerMessage* message, std::string_view path, GHashTable* query) {
  const std::string_view method = soup_server_message_get_method(message);
  if (path == "/message" || path == "/file") {
    if (method != SOUP_METHOD_POST) return refuseMethod(message, "POST");
    return path == "/message" ? deliver(message, query) : deliverFile(message, query);
  }
  const bool isFile = path == "/" || path.starts_with("/assets/");
  if (path != "/events" && !isFile) {
    return soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
  }
  if (method != SOUP_METHOD_GET) return refuseMethod(message, "GET");
  if (path == "/events") return streams_.open(message);
  // Only "/" leads to the index page; a request for "/index.html" itself has already been answered
  // with 404 above.
  const EmbeddedFile* file = findEmbeddedFile(path == "/" ? "/index.html" : path);
  if (file == nullptr) {
    return soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
  }
  serveFile(message, *file);
}

void WebServer::deliver(SoupServerMessage* message, GHashTable* query) {
  const char* id = queryValue(query, "session");
  Session* session = id == nullptr ? nullptr : streams_.find(id);
  if (session == nullptr) {
    return soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
  }
  // Flattening joins the accumulated chunks into one block. The owner must live until receive
  // returns, since the session is given a view into that block.
  const GBytesOwner body(soup_message_body_flatten(soup_server_message_get_request_body(message)));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
  std::string answer;
  // libsoup cannot unwind: a message whose handling fails is answered as a server error.
  try {
    // An empty body may come with a null data pointer, so it is passed on as an empty string.
    answer = session->receive(std::string_view(data == nullptr ? "" : data, size));
  } catch (const std::exception& failure) {
    std::cerr << "tessellon-web: a message failed: " << failure.what() << '\n';
    return soup_server_message_set_status(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, nullptr);
  }
  answerJson(message, answer);
}

void WebServer::deliverFile(SoupServerMessage* message, GHashTable* query) {
  const auto question = fileQuestion(query);
  // The session is looked up again because it may have ended since keepFile found it, while the
  // file was still arriving.
  Session* session = question ? streams_.find(queryValue(query, "session")) : nullptr;
  if (session == nullptr) {
    return soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
  }
  std::string answer;
  try {
    // The kept bytes are moved out of the message, not copied, so a large file is not held twice
    // at this point. An upload without a body arrives here as an empty string.
    answer = session->receiveFile(*question, takeWholeBody(message));
  } catch (const std::exception& failure) {
    std::cerr << "tessellon-web: a file failed: " << failure.what() << '\n';
    return soup_server_message_set_status(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, nullptr);
  }
  answerJson(message, answer);
}

}  // namespace tessellon
