/*
 * Turns the base URL a user typed into one normalised form ending in "/v1", and names the text for
 * a URL that cannot be read. Taking the root of a normalised URL undoes just that suffix.
 */
#include "assistant/base_url.hpp"

#include "records/trim.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kV1 = "/v1";
constexpr std::string_view kChatCompletions = "/chat/completions";

void dropTrailingSlashes(std::string& path) {
  while (path.ends_with('/')) path.pop_back();
}

}  // namespace

BaseUrlReading readBaseUrl(std::string_view typed) {
  const HttpUrl url = parseHttpUrl(trimText(typed));
  BaseUrlReading reading{.problem = url.problem};
  if (url.problem != HttpUrlProblem::none) return reading;
  std::string path = url.path;
  dropTrailingSlashes(path);
  if (path.ends_with(kChatCompletions)) path.resize(path.size() - kChatCompletions.size());
  // Cutting the endpoint can bare another slash: "/v1//chat/completions/" becomes "/v1/" and then
  // "/v1", so no second "/v1" is added.
  dropTrailingSlashes(path);
  if (!path.ends_with(kV1)) path += kV1;
  reading.normalised = url.origin() + path;
  reading.plainHttpAway = url.scheme == "http" && !url.loopback();
  return reading;
}

MessageKey baseUrlProblemKey(HttpUrlProblem problem) {
  switch (problem) {
    case HttpUrlProblem::scheme:
      return "aiBaseUrlScheme";
    case HttpUrlProblem::userInfo:
      return "aiBaseUrlUserInfo";
    case HttpUrlProblem::query:
      return "aiBaseUrlQuery";
    case HttpUrlProblem::fragment:
      return "aiBaseUrlFragment";
    // These have no text of their own and share the general one after the switch.
    case HttpUrlProblem::none:
    case HttpUrlProblem::notAUrl:
      break;
  }
  return "aiBaseUrlNotAUrl";
}

std::string_view rootOfBaseUrl(std::string_view normalised) {
  if (normalised.ends_with(kV1)) normalised.remove_suffix(kV1.size());
  return normalised;
}

}  // namespace tessellon
