/*
 * Turns the error of a failed request into the message for the status line. The error's category
 * decides how: one from another category passes through verbatim, while an HttpFailure is worded
 * by wordsFor and carries the transport's description as its detail.
 */
#include "assistant/request_failure.hpp"

#include <string>

#include "platform/http_failure.hpp"

namespace tessellon {
namespace {

Message wordsFor(HttpFailure failure, std::chrono::seconds deadline) {
  switch (failure) {
    case HttpFailure::notStarted:
      return Message("networkNotStarted");
    case HttpFailure::unreachable:
      return Message("networkUnreachable");
    case HttpFailure::connectTimedOut:
      return Message("networkConnectTimedOut");
    case HttpFailure::secureChannel:
      return Message("networkSecureChannel");
    case HttpFailure::stalled:
      return Message("networkStalled");
    case HttpFailure::deadlinePassed:
      // The count is in seconds, so a deadline of two minutes is shown as 120.
      return {"networkDeadlinePassed", {{"seconds", std::to_string(deadline.count())}}};
    case HttpFailure::tooLarge:
      return {"networkTooLarge",
              {{"size", std::to_string(kMaxHttpBodyBytes / (1024 * 1024))}}};
    // Leaves the switch rather than returning, so the general text also serves a value outside the
    // enumeration, which the cast in requestFailureMessage would let through.
    case HttpFailure::transfer:
      break;
  }
  return Message("networkTransferFailed");
}

}  // namespace

Message requestFailureMessage(const Error& error, std::chrono::seconds deadline) {
  if (error.cause.category() != httpFailureCategory()) return Message::verbatim(error.message);
  Message words = wordsFor(static_cast<HttpFailure>(error.cause.value()), deadline);
  return error.message.empty() ? words : std::move(words).withDetail(error.message);
}

}  // namespace tessellon
