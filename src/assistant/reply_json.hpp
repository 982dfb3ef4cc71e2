#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/json_text.hpp"

namespace tessellon {

// The JSON value of a reply: the whole text, else the earliest fenced block marked "json" (in
// any letter case), else the earliest fenced block of any kind. Only that one block is tried.
// Nothing when none of them parses.
std::optional<Json> parseReplyJson(std::string_view reply);

// The member as trimmed text: missing, null, false, 0 and "" give ""; numbers as JSON writes
// them; true as "true"; lists and objects as compact JSON.
std::string readTextMember(const Json* member);

}  // namespace tessellon
