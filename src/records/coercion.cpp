/*
 * Reads loosely typed JSON members with JavaScript-like truthiness. findMember gives a pointer
 * into the value it searched, or nullptr, and the other functions accept either, so a lookup can
 * be passed straight on.
 */
#include "records/coercion.hpp"

#include "records/js_number.hpp"

namespace tessellon {

const Json* findMember(const Json& value, std::string_view name) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(name);
  return found == value.end() ? nullptr : &*found;
}

bool isSet(const Json* member) {
  if (member == nullptr) return false;
  switch (member->type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return false;
    case Json::value_t::boolean:
      return member->get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return member->get<double>() != 0;
    case Json::value_t::string:
      return !member->get_ref<const std::string&>().empty();
    default:
      return true;
  }
}

std::string coerceText(const Json* member) {
  if (!isSet(member)) return {};
  if (member->is_string()) return member->get<std::string>();
  if (member->is_number()) return jsonNumberText(member->get<double>());
  // isSet has already turned away false, so a boolean that gets here is true.
  if (member->is_boolean()) return "true";
  return dumpCompact(*member);
}

const std::string* nonEmptyText(const Json* member) {
  if (member == nullptr || !member->is_string()) return nullptr;
  const auto& text = member->get_ref<const std::string&>();
  // Points at the member's own string, so the result is good only while that Json value lives
  // unchanged.
  return text.empty() ? nullptr : &text;
}

}  // namespace tessellon
