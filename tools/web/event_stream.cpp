#include "web/event_stream.hpp"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>

#include "web/random_hex.hpp"

namespace tessellon {
namespace {

// Often enough that proxies and browsers do not drop an idle stream, and that a page which went
// away without closing its connection is noticed by a failed write.
constexpr std::chrono::seconds kKeepAlivePeriod{15};
constexpr std::string_view kKeepAlive = ":\n\n";
constexpr std::size_t kSessionIdBytes = 16;

}  // namespace

std::string serverSentEvent(std::string_view data) {
  std::string event;
  event.reserve(data.size() + 8);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = data.find_first_of("\r\n", start);
    event += "data: ";
    event += data.substr(start, end - start);
    event += '\n';
    if (end == std::string_view::npos) break;
    start = end + (data.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  event += '\n';
  return event;
}

EventStream::EventStream(SoupServerMessage* message, std::string_view id, SessionPorts ports,
                         std::function<void()> onClosed)
    : message_(SOUP_SERVER_MESSAGE(g_object_ref(message))),
      scheduler_(ports.scheduler),
      onClosed_(std::move(onClosed)) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_set_content_type(headers, "text/event-stream", nullptr);
  soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
  // Each event is dropped once written; the response would otherwise grow for ever.
  soup_message_body_set_accumulate(soup_server_message_get_response_body(message), FALSE);
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
  // A connection torn down by the server ends the message without "finished".
  g_signal_connect(message, "finished", G_CALLBACK(&EventStream::onEnded), this);
  g_signal_connect(message, "disconnected", G_CALLBACK(&EventStream::onEnded), this);

  // While a streaming response waits for data, libsoup does not watch the connection, so a
  // page that goes away would only be noticed at the next keep-alive. The page never sends
  // anything more on this connection, so the socket becoming readable means it was closed.
  if (GSocket* socket = soup_server_message_get_socket(message)) {
    socketWatch_.reset(g_socket_create_source(
        socket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr));
    g_source_set_callback(socketWatch_.get(), G_SOURCE_FUNC(&EventStream::onSocketReady), this,
                          nullptr);
    g_source_attach(socketWatch_.get(), nullptr);
  }

  write(serverSentEvent(nlohmann::ordered_json{{"session", id}}.dump()));
  keepAlive_ = scheduler_.startRepeating(kKeepAlivePeriod, [this] { write(kKeepAlive); });
  session_ =
      std::make_unique<Session>(ports, [this](std::string text) { write(serverSentEvent(text)); });
}

EventStream::~EventStream() {
  // The session may still send while it winds down, so it goes before the response.
  session_.reset();
  scheduler_.cancel(keepAlive_);
  if (socketWatch_ != nullptr) g_source_destroy(socketWatch_.get());
  g_signal_handlers_disconnect_by_data(message_.get(), this);
  if (!ended_) {
    soup_message_body_complete(soup_server_message_get_response_body(message_.get()));
    soup_server_message_unpause(message_.get());
  }
}

void EventStream::write(std::string_view text) {
  if (ended_) return;
  soup_message_body_append(soup_server_message_get_response_body(message_.get()), SOUP_MEMORY_COPY,
                           text.data(), text.size());
  soup_server_message_unpause(message_.get());
}

void EventStream::closed() {
  // The owner destroys this stream; nothing may touch it afterwards.
  auto onClosed = std::move(onClosed_);
  onClosed();
}

gboolean EventStream::onSocketReady(GSocket* socket, GIOCondition condition,
                                    gpointer self) noexcept {
  auto* stream = static_cast<EventStream*>(self);
  if ((condition & (G_IO_HUP | G_IO_ERR)) == 0) {
    char byte = 0;
    const ssize_t peeked = recv(g_socket_get_fd(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return G_SOURCE_CONTINUE;
    }
    if (peeked > 0) {
      // Data after all (a pipelined request): leave the socket to libsoup and rely on the
      // keep-alive writes to notice a closed connection.
      stream->socketWatch_.reset();
      return G_SOURCE_REMOVE;
    }
  }
  stream->closed();
  return G_SOURCE_REMOVE;
}

void EventStream::onEnded(SoupServerMessage*, gpointer self) noexcept {
  auto* stream = static_cast<EventStream*>(self);
  stream->ended_ = true;
  stream->closed();
}

void EventStreams::open(SoupServerMessage* message) {
  std::optional<std::string> id = randomHex(kSessionIdBytes);
  if (!id) {
    soup_server_message_set_status(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, nullptr);
    return;
  }
  auto stream =
      std::make_unique<EventStream>(message, *id, ports_, [this, id = *id] { streams_.erase(id); });
  streams_.insert_or_assign(*std::move(id), std::move(stream));
}

Session* EventStreams::find(std::string_view id) {
  auto found = streams_.find(id);
  return found == streams_.end() ? nullptr : &found->second->session();
}

}  // namespace tessellon
