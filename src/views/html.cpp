/*
 * Builds markup by appending to one string, escaping text and attribute values on the way in,
 * while tag and attribute names go out as given. Alongside, typed_ records where the values of
 * inputs and textareas with an id stand. These ranges are offsets into the escaped markup, so
 * writeOpenTag and preformatted measure out_ around the text, and append shifts those of a
 * fragment.
 */
#include "views/html.hpp"

namespace tessellon {
namespace {

// Quotes are escaped in text too, so one routine serves both contexts.
void appendEscaped(std::string& out, std::string_view text) {
  // Works in a single pass, so the ampersand of an entity just written is not escaped again.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
}

std::string_view idOf(std::initializer_list<Attr> attrs) {
  for (const Attr& attr : attrs) {
    if (attr.name == "id" && attr.present) return attr.value;
  }
  return {};
}

}  // namespace

void Html::writeOpenTag(std::string_view tag, std::initializer_list<Attr> attrs) {
  // Looked up first, so that value may stand before id in attrs. On an empty Html, an input with
  // id "a" and then value "x&y" records 21 to 28: seven escaped characters, without the quotes.
  const std::string_view id = tag == "input" ? idOf(attrs) : std::string_view();
  out_ += '<';
  out_ += tag;
  for (const Attr& attr : attrs) {
    if (!attr.present) continue;
    out_ += ' ';
    out_ += attr.name;
    if (attr.flag) continue;
    out_ += "=\"";
    const std::size_t begin = out_.size();
    appendEscaped(out_, attr.value);
    if (!id.empty() && attr.name == "value") typed_.push_back({std::string(id), begin, out_.size()});
    out_ += '"';
  }
  out_ += '>';
}

Html& Html::open(std::string_view tag, std::initializer_list<Attr> attrs) {
  writeOpenTag(tag, attrs);
  return *this;
}

Html& Html::close(std::string_view tag) {
  out_ += "</";
  out_ += tag;
  out_ += '>';
  return *this;
}

Html& Html::empty(std::string_view tag, std::initializer_list<Attr> attrs) {
  return open(tag, attrs);
}

Html& Html::element(std::string_view tag, std::initializer_list<Attr> attrs,
                    std::string_view content) {
  return open(tag, attrs).text(content).close(tag);
}

Html& Html::preformatted(std::string_view tag, std::initializer_list<Attr> attrs,
                         std::string_view content) {
  open(tag, attrs);
  out_ += '\n';
  // Taken after the added line break, so the range holds only the content.
  const std::size_t begin = out_.size();
  text(content);
  if (const std::string_view id = idOf(attrs); tag == "textarea" && !id.empty()) {
    typed_.push_back({std::string(id), begin, out_.size()});
  }
  return close(tag);
}

Html& Html::text(std::string_view content) {
  appendEscaped(out_, content);
  return *this;
}

Html& Html::append(const Html& fragment) {
  // Must run before the fragment's text is added, while out_.size() is still the offset where it
  // will start: with 40 characters here, a range of 21 to 28 becomes 61 to 68.
  for (const TypedValue& value : fragment.typed_) {
    typed_.push_back({value.id, out_.size() + value.begin, out_.size() + value.end});
  }
  out_ += fragment.out_;
  return *this;
}

}  // namespace tessellon
