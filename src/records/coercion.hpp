#pragma once

#include <string>
#include <string_view>

#include "records/json_text.hpp"

namespace tessellon {

// The member of that name, or nullptr when the value is not an object or has no such member.
const Json* findMember(const Json& value, std::string_view name);

// Set: present and not null, false, the number 0 or the empty text. Empty lists and objects
// are set.
bool isSet(const Json* member);

// The member as text: "" when not set, a text as itself, a number as JSON writes it, true as
// "true"; lists and objects as their compact JSON.
std::string coerceText(const Json* member);

// The member when it is a non-empty text.
const std::string* nonEmptyText(const Json* member);

}  // namespace tessellon
