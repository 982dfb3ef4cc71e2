/*
 * Checks that a failed request is worded by its error code and not by its text. Each case becomes
 * an error with an origin, a message and a cause, and requestFailureMessage turns it into one
 * Message that is then read in English and in Chinese. A cause from HttpFailure picks a sentence
 * and puts the message after it; with another cause, or none, the message stands alone in both
 * languages.
 */
#include "assistant/request_failure.hpp"

#include <gtest/gtest.h>

#include "platform/http_failure.hpp"

namespace tessellon {
namespace {

using namespace std::chrono_literals;

// A transport failure is said in the interface's language with the transport's own description
// after it; the words of a server, or of a failure of no known kind, stay as they are.
TEST(RequestFailureTest, TransportFailuresAreSaidInTheLanguageWithTheirDetailAfter) {
  // An HttpFailure value converts to the error code by itself, and empty braces give a code that
  // stands for no cause.
  struct Case {
    ErrorOrigin origin;
    const char* message;
    std::error_code cause;
    const char* english;
    const char* chinese;
  };
  // An empty message drops the brackets as well as the detail. The Network error row shows that a
  // network origin without a cause is not enough to get a sentence.
  const Case cases[] = {
      {ErrorOrigin::network, "Failed to connect to 127.0.0.1 port 9", HttpFailure::unreachable,
       "Could not reach the server. (Failed to connect to 127.0.0.1 port 9)",
       "无法连接到服务器。（Failed to connect to 127.0.0.1 port 9）"},
      {ErrorOrigin::network, "SSL certificate problem: self-signed certificate",
       HttpFailure::secureChannel,
       "The secure connection (TLS) to the server failed. (SSL certificate problem: self-signed "
       "certificate)",
       "与服务器的安全连接（TLS）失败。（SSL certificate problem: self-signed certificate）"},
      {ErrorOrigin::network, "Connection timed out after 30001 milliseconds",
       HttpFailure::connectTimedOut,
       "The server did not accept the connection in time. (Connection timed out after 30001 "
       "milliseconds)",
       "服务器未能及时接受连接。（Connection timed out after 30001 milliseconds）"},
      {ErrorOrigin::network, "", HttpFailure::stalled, "The server stopped sending its reply.",
       "服务器中途停止发送回复。"},
      {ErrorOrigin::network, "", HttpFailure::deadlinePassed,
       "No complete response within 120 seconds.", "120 秒内没有收到完整的回复。"},
      {ErrorOrigin::network, "", HttpFailure::tooLarge,
       "The reply is larger than 16 MB: it was not read.", "回复大于 16 MB，未读取。"},
      {ErrorOrigin::network, "", HttpFailure::notStarted, "Could not start the request.",
       "无法发起请求。"},
      {ErrorOrigin::network, "Recv failure: Connection reset by peer", HttpFailure::transfer,
       "The connection to the server failed. (Recv failure: Connection reset by peer)",
       "与服务器的连接失败。（Recv failure: Connection reset by peer）"},
      {ErrorOrigin::provider, "Incorrect API key provided", {}, "Incorrect API key provided",
       "Incorrect API key provided"},
      {ErrorOrigin::network, "Network error", {}, "Network error", "Network error"},
      {ErrorOrigin::file, "disk full", std::make_error_code(std::errc::no_space_on_device),
       "disk full", "disk full"},
  };
  for (const auto& c : cases) {
    // The time limit goes to each case but shows in one text, the passed deadline, as 120 seconds.
    const Message said = requestFailureMessage({c.origin, c.message, c.cause}, 120s);
    EXPECT_EQ(said.in("en"), c.english);
    EXPECT_EQ(said.in("zh"), c.chinese);
  }
}

}  // namespace
}  // namespace tessellon
