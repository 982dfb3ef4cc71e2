#pragma once

#include <cstddef>
#include <system_error>
#include <type_traits>

namespace tessellon {

// Why no HTTP response arrived, carried as the error's cause so that the layer that knows the
// interface's language says it in its own words; the error's message keeps the transfer
// library's description, when it adds something to them.
enum class HttpFailure {
  notStarted = 1,   // the request could not be set up
  unreachable,      // the name did not resolve, or the connection was refused
  connectTimedOut,  // no connection within the connect limit
  secureChannel,    // the TLS handshake or the server's certificate failed
  stalled,          // no byte moved for the stall limit
  deadlinePassed,   // the exchange did not end within the request's deadline
  tooLarge,         // the reply is over kMaxHttpBodyBytes
  transfer,         // any other failure on the way
};

// Replies larger than this are refused rather than held in memory.
inline constexpr std::size_t kMaxHttpBodyBytes = 16 * 1024 * 1024;

const std::error_category& httpFailureCategory();
std::error_code make_error_code(HttpFailure failure);

}  // namespace tessellon

template <>
struct std::is_error_code_enum<tessellon::HttpFailure> : std::true_type {};
