/*
 * Writes a JSON value as indented text by recursion into one shared string. Scalars and empty
 * containers go out in one piece; other containers write each child one level deeper and close at
 * their own depth.
 */
#include "records/json_indented.hpp"

#include "records/js_number.hpp"

namespace tessellon {
namespace {

void newLine(std::string& out, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void write(std::string& out, const Json& value, int depth) {
  if (value.is_number()) {
    // The library's own dump would write 1.0 where JavaScript writes 1.
    out += jsonNumberText(value.get<double>());
    return;
  }
  if (!value.is_structured()) {
    out += dumpCompact(value);
    return;
  }
  const bool object = value.is_object();
  if (value.empty()) {
    out += object ? "{}" : "[]";
    return;
  }
  out += object ? '{' : '[';
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!first) out += ',';
    first = false;
    newLine(out, depth + 1);
    if (object) {
      // Wrapped in a Json value, the name gets its quotes and escapes from dumpCompact.
      out += dumpCompact(Json(it.key()));
      out += ": ";
    }
    write(out, it.value(), depth + 1);
  }
  newLine(out, depth);
  out += object ? '}' : ']';
}

}  // namespace

std::string dumpIndented(const Json& value) {
  std::string out;
  write(out, value, 0);
  return out;
}

}  // namespace tessellon
