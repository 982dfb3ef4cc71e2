/*
 * Answers requests on the page's own scheme from files compiled into the program. A POST to /file
 * goes to the receiver instead; other requests are looked up by path and get either the file with
 * its security headers or a not-found error. The receiver travels as the callback's data pointer,
 * uncopied.
 */
#include "main/uri_scheme.hpp"

#include <string>
#include <string_view>

#include "platform/glib_handles.hpp"
#include "views/embedded_files.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kPageOrigin = "app://tessellon/";

using HeadersOwner = Owner<SoupMessageHeaders, soup_message_headers_unref>;

void finishNotFound(WebKitURISchemeRequest* request) {
  const GErrorOwner error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void servePageFile(WebKitURISchemeRequest* request, gpointer receiver) noexcept {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // The method may be null, so that is tested before it is compared; such a request is treated as
  // a plain read.
  if (method != nullptr && std::string_view(method) == "POST" && isPageUri(uri) &&
      std::string_view(webkit_uri_scheme_request_get_path(request)) == "/file") {
    return receiveFileFromPage(request, *static_cast<const FileReceiver*>(receiver));
  }
  const EmbeddedFile* file =
      isPageUri(uri) ? findEmbeddedFile(webkit_uri_scheme_request_get_path(request)) : nullptr;
  if (file == nullptr) {
    finishNotFound(request);
    return;
  }
  // The files live as long as the program, so the stream reads them in place.
  const GObjectOwner<GInputStream> stream(g_memory_input_stream_new_from_data(
      file->content.data(), static_cast<gssize>(file->content.size()), nullptr));
  // The length is given because the stream alone does not tell it.
  const GObjectOwner<WebKitURISchemeResponse> owner(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(file->content.size())));
  WebKitURISchemeResponse* response = owner.get();
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  const std::string mediaType(file->mediaType);
  webkit_uri_scheme_response_set_content_type(response, mediaType.c_str());
  HeadersOwner headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
  soup_message_headers_append(headers.get(), "Content-Type", mediaType.c_str());
  soup_message_headers_append(headers.get(), "Content-Security-Policy",
                              std::string(kContentSecurityPolicy).c_str());
  soup_message_headers_append(headers.get(), "X-Content-Type-Options", "nosniff");
  // The response takes over the headers, so the owner must let go of them here or they would be
  // freed twice.
  webkit_uri_scheme_response_set_http_headers(response, headers.release());
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace

// A null address, as of a view that has loaded nothing yet, is not the page.
bool isPageUri(const char* uri) {
  return uri != nullptr && std::string_view(uri).starts_with(kPageOrigin);
}

void registerPageScheme(WebKitWebContext* context, const FileReceiver& receiver) {
  webkit_web_context_register_uri_scheme(context, kPageScheme, servePageFile,
                                         const_cast<FileReceiver*>(&receiver), nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), kPageScheme);
}

}  // namespace tessellon
