/*
 * Bounds request bodies in one of two ways, each set up before the body arrives. limitBody leaves
 * libsoup to accumulate the body and watches its running length, while keepWholeBody turns
 * accumulating off and appends each chunk to a KeptBody attached to the message, from which
 * takeWholeBody later moves the bytes out. Both end in refuse, and the status it sets tells the
 * chunk handlers to ignore what still arrives.
 */
#include "web/request_body.hpp"

#include <utility>

namespace tessellon {
namespace {

constexpr const char* kKeptBody = "tessellon-kept-body";

// Gives -1 for a chunked or absent body, which passes no limit of zero or more, so such a request
// is judged by the bytes received.
goffset declaredLength(SoupServerMessage* message) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  if (soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH) return -1;
  return soup_message_headers_get_content_length(headers);
}

bool refused(SoupServerMessage* message) { return soup_server_message_get_status(message) != 0; }

void onLimitedChunk(SoupServerMessage* message, GBytes*, gpointer limit) noexcept {
  const SoupMessageBody* body = soup_server_message_get_request_body(message);
  if (!refused(message) && body->length > static_cast<goffset>(GPOINTER_TO_SIZE(limit))) {
    refuse(message, SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE);
  }
}

struct KeptBody {
  goffset limit;
  std::function<void()> onRefused;
  std::string bytes;

  void refuseOnce(SoupServerMessage* message) {
    bytes = std::string();
    refuse(message, SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE);
    // The callback is emptied before it runs, so a second refusal cannot run it again.
    if (onRefused) std::exchange(onRefused, nullptr)();
  }
};

void onKeptChunk(SoupServerMessage* message, GBytes* chunk, gpointer data) noexcept {
  auto* kept = static_cast<KeptBody*>(data);
  if (refused(message)) return;
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
  // Tested before appending, so the kept bytes stay within the limit: with a limit of 10 and 8
  // bytes kept, a chunk of 2 fits and one of 3 refuses the request.
  if (static_cast<goffset>(kept->bytes.size() + size) > kept->limit) return kept->refuseOnce(message);
  kept->bytes.append(bytes, size);
}

}  // namespace

void refuse(SoupServerMessage* message, guint status) {
  SoupMessageBody* body = soup_server_message_get_request_body(message);
  soup_message_body_set_accumulate(body, FALSE);
  soup_message_body_truncate(body);
  soup_server_message_set_status(message, status, nullptr);
}

void limitBody(SoupServerMessage* message, goffset limit) {
  if (declaredLength(message) > limit) return refuse(message, SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE);
  g_signal_connect(message, "got-chunk", G_CALLBACK(onLimitedChunk),
                   GSIZE_TO_POINTER(static_cast<gsize>(limit)));
}

void keepWholeBody(SoupServerMessage* message, goffset limit, std::function<void()> onRefused) {
  soup_message_body_set_accumulate(soup_server_message_get_request_body(message), FALSE);
  auto* kept = new KeptBody{limit, std::move(onRefused), {}};
  // The message owns the KeptBody from here on, so the early refusal below needs no delete.
  g_object_set_data_full(G_OBJECT(message), kKeptBody, kept,
                         [](gpointer data) noexcept { delete static_cast<KeptBody*>(data); });
  const goffset declared = declaredLength(message);
  if (declared > limit) return kept->refuseOnce(message);
  if (declared > 0) kept->bytes.reserve(static_cast<std::size_t>(declared));
  g_signal_connect(message, "got-chunk", G_CALLBACK(onKeptChunk), kept);
}

std::string takeWholeBody(SoupServerMessage* message) {
  auto* kept = static_cast<KeptBody*>(g_object_get_data(G_OBJECT(message), kKeptBody));
  return kept == nullptr ? std::string() : std::exchange(kept->bytes, std::string());
}

}  // namespace tessellon
