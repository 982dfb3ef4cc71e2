/*
 * Turns a request from the page into a call of the receiver, whose returned text becomes the
 * response. Requests with no usable question, too long a declared length or no body are settled at
 * once; the others become an Arrival on the heap. There readMore and onRead take turns on the main
 * loop, gathering chunks in memory, until finish answers the request and deletes the Arrival.
 */
#include "main/file_from_page.hpp"

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/glib_handles.hpp"
#include "records/import_limit.hpp"

namespace tessellon {
namespace {

constexpr gsize kChunkBytes = 1 << 20;

// The question named by "question=N", the address's only query.
std::optional<std::uint64_t> questionOf(WebKitURISchemeRequest* request) {
  const GUriOwner uri(g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE,
                                  nullptr));
  // The query and the views cut from it point into `uri`, which must outlive them.
  const char* query = uri ? g_uri_get_query(uri.get()) : nullptr;
  constexpr std::string_view kName = "question=";
  if (query == nullptr || !std::string_view(query).starts_with(kName)) return std::nullopt;
  const std::string_view digits = std::string_view(query).substr(kName.size());
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // The whole rest must be one number: "question=7" gives 7, while "question=7&x=1" stops at the
  // "&" and is refused, as are no digits and a value beyond 64 bits.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

FileReading tooLarge() {
  return Error{.origin = ErrorOrigin::file, .cause = std::make_error_code(std::errc::file_too_large)};
}

void respond(WebKitURISchemeRequest* request, int status, const std::string& answer) {
  GBytes* bytes = g_bytes_new(answer.data(), answer.size());
  const GObjectOwner<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  // The stream keeps its own reference to these bytes, a copy of `answer`, so the caller's string
  // may go before WebKit reads them.
  g_bytes_unref(bytes);
  const GObjectOwner<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), "application/json");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Ends the request as a failed load, without calling the receiver: there is no question to answer.
void refuseUnread(WebKitURISchemeRequest* request) {
  const GErrorOwner error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT,
                                              "not a file for a question"));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// One file on its way in; frees itself once answered.
struct Arrival {
  GObjectOwner<WebKitURISchemeRequest> request;
  // Taken over without a g_object_ref, unlike `request`: the getter already hands its caller a
  // reference.
  GObjectOwner<GInputStream> body;
  std::uint64_t question;
  FileReceiver receiver;
  std::string bytes;

  void readMore() {
    g_input_stream_read_bytes_async(body.get(), kChunkBytes, G_PRIORITY_DEFAULT, nullptr,
                                    &Arrival::onRead, this);
  }

  static void onRead(GObject* source, GAsyncResult* result, gpointer self) noexcept {
    auto* arrival = static_cast<Arrival*>(self);
    GError* failure = nullptr;
    const GBytesOwner chunk(
        g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &failure));
    const GErrorOwner error(failure);
    if (!chunk) return arrival->finish(200, Error{ErrorOrigin::file, error->message});
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(chunk.get(), &size));
    // An empty chunk is the end of the body; an empty file thus arrives as an empty string.
    if (size == 0) return arrival->finish(200, std::move(arrival->bytes));
    // Checked before appending, and for bodies of undeclared length too: exactly kMaxImportBytes
    // passes, one byte more ends in 413.
    if (arrival->bytes.size() + size > kMaxImportBytes) return arrival->finish(413, tooLarge());
    arrival->bytes.append(data, size);
    arrival->readMore();
  }

  void finish(int status, FileReading file) {
    respond(request.get(), status, receiver(question, std::move(file)));
    // Nothing may touch the Arrival after this, so onRead returns straight after calling finish,
    // with no further read pending.
    delete this;
  }
};

}  // namespace

void receiveFileFromPage(WebKitURISchemeRequest* request, const FileReceiver& receiver) {
  const auto question = questionOf(request);
  if (!question) return refuseUnread(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  // -1 where no length is declared: only the count in onRead then limits the body.
  const goffset declared = headers != nullptr &&
                                   soup_message_headers_get_encoding(headers) ==
                                       SOUP_ENCODING_CONTENT_LENGTH
                               ? soup_message_headers_get_content_length(headers)
                               : -1;
  if (declared > static_cast<goffset>(kMaxImportBytes)) {
    return respond(request, 413, receiver(*question, tooLarge()));
  }
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (body == nullptr) return respond(request, 200, receiver(*question, std::string()));
  auto* arrival = new Arrival{GObjectOwner<WebKitURISchemeRequest>(
                                  WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))),
                              GObjectOwner<GInputStream>(body), *question, receiver, {}};
  // At most kMaxImportBytes after the check above; -1 must not reach the cast, which would make it
  // huge.
  if (declared > 0) arrival->bytes.reserve(static_cast<std::size_t>(declared));
  arrival->readMore();
}

}  // namespace tessellon
