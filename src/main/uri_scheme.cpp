#include "main/uri_scheme.hpp"

#include <string>
#include <string_view>

#include "views/embedded_files.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kPageOrigin = "app://tessellon/";

void finishNotFound(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void servePageFile(WebKitURISchemeRequest* request, gpointer /*unused*/) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const EmbeddedFile* file =
      isPageUri(uri) ? findEmbeddedFile(webkit_uri_scheme_request_get_path(request)) : nullptr;
  if (file == nullptr) {
    finishNotFound(request);
    return;
  }
  // The files live as long as the program, so the stream reads them in place.
  GInputStream* stream = g_memory_input_stream_new_from_data(
      file->content.data(), static_cast<gssize>(file->content.size()), nullptr);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(file->content.size()));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  const std::string mediaType(file->mediaType);
  webkit_uri_scheme_response_set_content_type(response, mediaType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mediaType.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy",
                              std::string(kContentSecurityPolicy).c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

bool isPageUri(const char* uri) {
  return uri != nullptr && std::string_view(uri).starts_with(kPageOrigin);
}

void registerPageScheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kPageScheme, servePageFile, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), kPageScheme);
}

}  // namespace tessellon
