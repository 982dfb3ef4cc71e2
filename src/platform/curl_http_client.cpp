#include "platform/curl_http_client.hpp"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/handles.hpp"
#include "platform/http_failure.hpp"

namespace tessellon {
namespace {

using EasyHandle = Owner<CURL, curl_easy_cleanup>;

bool isCancelled(const HttpCancellation& cancellation) {
  return cancellation != nullptr && cancellation->load();
}
using HeaderList = Owner<curl_slist, curl_slist_free_all>;

// Nothing when curl could not allocate the list.
std::optional<HeaderList> headerList(const HttpRequest& request) {
  HeaderList list;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    curl_slist* appended = curl_slist_append(list.get(), line.c_str());
    if (appended == nullptr) return std::nullopt;
    // The grown list, under the head curl hands back.
    static_cast<void>(list.release());
    list.reset(appended);
  }
  return list;
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) noexcept {
  auto& body = *static_cast<std::string*>(target);
  const std::size_t length = size * count;
  if (body.size() + length > kMaxHttpBodyBytes) return 0;  // makes curl fail the transfer
  body.append(data, length);
  return length;
}

// What ends a transfer early: the client going away or the request's cancellation.
struct Stops {
  const std::atomic<bool>& clientGone;
  const HttpCancellation& cancellation;

  bool any() const { return clientGone.load() || isCancelled(cancellation); }
};

// Curl calls this about once a second even while nothing moves, so neither shutting down nor a
// cancellation waits long.
int abortWhenStopped(void* stops, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
  return static_cast<const Stops*>(stops)->any() ? 1 : 0;
}

HttpFailure timeoutKind(CURL* easy, std::chrono::seconds deadline,
                        std::chrono::steady_clock::duration taken) {
  // Curl keeps a clock of its own and rounds its timers: it may end a request at its deadline a
  // moment before this clock says the deadline passed.
  if (deadline.count() > 0 && taken > deadline - std::chrono::seconds(1)) {
    return HttpFailure::deadlinePassed;
  }
  // Zero until the connection, the secure channel included, was ready to send.
  curl_off_t ready = 0;
  curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &ready);
  return ready == 0 ? HttpFailure::connectTimedOut : HttpFailure::stalled;
}

HttpFailure failureKind(CURL* easy, CURLcode code, std::chrono::seconds deadline,
                        std::chrono::steady_clock::duration taken) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return timeoutKind(easy, deadline, taken);
    case CURLE_WRITE_ERROR:  // the body callback refuses only a reply over the limit
      return HttpFailure::tooLarge;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return HttpFailure::unreachable;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
      return HttpFailure::secureChannel;
    default:
      return HttpFailure::transfer;
  }
}

// The kind, with curl's own description where it tells more than the kind's words. It names the
// host at most: the request's headers (and so the key) never reach it.
Error failureOf(CURL* easy, CURLcode code, const char* errorBuffer, std::chrono::seconds deadline,
                std::chrono::steady_clock::duration taken) {
  const HttpFailure kind = failureKind(easy, code, deadline, taken);
  std::string detail;
  if (kind != HttpFailure::tooLarge && kind != HttpFailure::deadlinePassed) {
    detail = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
  }
  return Error{ErrorOrigin::network, std::move(detail), kind};
}

HttpResult perform(const HttpRequest& request, const CurlHttpClient::Limits& limits,
                   const Stops& stops) {
  const Error notStarted{ErrorOrigin::network, "", HttpFailure::notStarted};
  HttpResponse response;
  const EasyHandle easy(curl_easy_init());
  if (!easy) return notStarted;
  const std::optional<HeaderList> headers = headerList(request);
  if (!headers) return notStarted;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  if (request.method == HttpMethod::get) {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers->get());
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connect.count()));
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall.count()));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(std::chrono::milliseconds(request.deadline).count()));
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortWhenStopped);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &stops);

  const auto started = std::chrono::steady_clock::now();
  const CURLcode code = curl_easy_perform(handle);
  if (code != CURLE_OK) {
    return failureOf(handle, code, errorBuffer, request.deadline,
                     std::chrono::steady_clock::now() - started);
  }
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  return response;
}

}  // namespace

struct CurlHttpClient::Exchange {
  HttpRequest request;
  std::function<void(HttpResult)> done;  // guarded by the client's lifetime
};

CurlHttpClient::CurlHttpClient(Scheduler& scheduler, Limits limits)
    : scheduler_(scheduler),
      limits_(limits),
      pool_(g_thread_pool_new(&CurlHttpClient::runExchange, this, kRequestThreads, FALSE,
                              nullptr)) {}

CurlHttpClient::~CurlHttpClient() {
  gone_ = true;
  lifetime_.end();
  pool_.reset();
}

void CurlHttpClient::send(HttpRequest request, std::function<void(HttpResult)> done) {
  // Most runs never send a request: the TLS library is set up on the first one, not at start.
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  auto exchange = std::make_unique<Exchange>(
      Exchange{std::move(request), lifetime_.guard(std::move(done))});
  g_thread_pool_push(pool_.get(), exchange.release(), nullptr);
}

void CurlHttpClient::runExchange(gpointer data, gpointer client) noexcept {
  const std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(data));
  auto& owner = *static_cast<CurlHttpClient*>(client);
  const HttpCancellation& cancellation = exchange->request.cancellation;
  if (owner.gone_ || isCancelled(cancellation)) return;
  auto response = std::make_shared<HttpResult>(
      perform(exchange->request, owner.limits_, Stops{owner.gone_, cancellation}));
  // The client's end waits for this, and the scheduler outlives the client: both are here.
  owner.scheduler_.post([cancellation, done = std::move(exchange->done), response]() mutable {
    if (!isCancelled(cancellation)) done(std::move(*response));
  });
}

}  // namespace tessellon
