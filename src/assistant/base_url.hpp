#pragma once

#include <string>
#include <string_view>

#include "localisation/message_catalogue.hpp"
#include "platform/http_url.hpp"

namespace tessellon {

// A base URL as the user gave it for their own server, read as its "/v1" root: what a server's
// documentation shows is taken as it is ("http://localhost:11434", ".../v1", ".../v1/", even the
// whole ".../v1/chat/completions").
struct BaseUrlReading {
  HttpUrlProblem problem = HttpUrlProblem::notAUrl;
  std::string normalised{};    // scheme://host[:port][/prefix]/v1, when there is no problem
  bool plainHttpAway = false;  // plain http to a host other than this machine
};

BaseUrlReading readBaseUrl(std::string_view typed);

// The catalogue key of the text that says what is wrong with a base URL.
MessageKey baseUrlProblemKey(HttpUrlProblem problem);

// A normalised base URL without its "/v1": the root a provider's paths go after.
std::string_view rootOfBaseUrl(std::string_view normalised);

}  // namespace tessellon
