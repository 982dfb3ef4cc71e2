/*
 * Plugs HttpFailure into the standard error codes, with one category that turns values into log
 * text.
 */
#include "platform/http_failure.hpp"

#include <string>

namespace tessellon {
namespace {

class HttpFailureCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "http"; }
  // For logs only: people are told in the interface's language.
  std::string message(int value) const override {
    switch (static_cast<HttpFailure>(value)) {
      case HttpFailure::notStarted:
        return "request not started";
      case HttpFailure::unreachable:
        return "server unreachable";
      case HttpFailure::connectTimedOut:
        return "connection timed out";
      case HttpFailure::secureChannel:
        return "secure channel failed";
      case HttpFailure::stalled:
        return "transfer stalled";
      case HttpFailure::deadlinePassed:
        return "deadline passed";
      case HttpFailure::tooLarge:
        return "reply too large";
      case HttpFailure::transfer:
        // Leaves the switch to share the text below with values outside the enum, so any number
        // gets a message.
        break;
    }
    return "transfer failed";
  }
};

}  // namespace

const std::error_category& httpFailureCategory() {
  // Categories are compared by address, so codes match only because this one instance serves them
  // all; it is built on first use.
  static const HttpFailureCategory category;
  return category;
}

// Found by argument-dependent lookup when an HttpFailure converts to std::error_code.
std::error_code make_error_code(HttpFailure failure) {
  return {static_cast<int>(failure), httpFailureCategory()};
}

}  // namespace tessellon
