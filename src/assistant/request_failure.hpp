#pragma once

#include <chrono>

#include "localisation/message.hpp"
#include "platform/result.hpp"

namespace tessellon {

// What the status line says of a request that failed: a transport failure of a known kind in
// the interface's words, with the transport's own description after them; anything else (a
// server's own words, the fixed texts of a failed exchange) as it is. `deadline` is the
// request's.
Message requestFailureMessage(const Error& error, std::chrono::seconds deadline);

}  // namespace tessellon
