#include "assistant/reply_json.hpp"

#include <algorithm>

#include "records/coercion.hpp"
#include "records/trim.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kFence = "```";

bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
  return text.size() >= lowerPrefix.size() &&
         std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(), [](char want, char c) {
           return want == ((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
         });
}

// The inner text of the earliest fence followed by `marker`, without the white space next to the
// fences. The closing fence is the first one after the marker; an opening fence without one
// means no block at all, since every later opening would need a closing fence after it too.
std::optional<std::string> fencedBlock(std::string_view reply, std::string_view marker) {
  for (std::size_t open = reply.find(kFence); open != std::string_view::npos;
       open = reply.find(kFence, open + 1)) {
    if (!startsWithIgnoringCase(reply.substr(open + kFence.size()), marker)) continue;
    const std::size_t inner = open + kFence.size() + marker.size();
    const std::size_t close = reply.find(kFence, inner);
    if (close == std::string_view::npos) return std::nullopt;
    return trimText(reply.substr(inner, close - inner));
  }
  return std::nullopt;
}

}  // namespace

std::optional<Json> parseReplyJson(std::string_view reply) {
  if (auto whole = parseJson(reply)) return std::move(*whole);
  std::optional<std::string> block = fencedBlock(reply, "json");
  if (!block) block = fencedBlock(reply, "");
  if (!block) return std::nullopt;
  auto fenced = parseJson(*block);
  if (!fenced) return std::nullopt;
  return std::move(*fenced);
}

std::string readTextMember(const Json* member) { return trimText(coerceText(member)); }

}  // namespace tessellon
