#include "views/html.hpp"

namespace tessellon {
namespace {

// Quotes are escaped in text too, so one routine serves both contexts.
void appendEscaped(std::string& out, std::string_view text) {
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

}  // namespace

void Html::writeOpenTag(std::string_view tag, std::initializer_list<Attr> attrs) {
  out_ += '<';
  out_ += tag;
  for (const Attr& attr : attrs) {
    if (!attr.present) continue;
    out_ += ' ';
    out_ += attr.name;
    if (attr.flag) continue;
    out_ += "=\"";
    appendEscaped(out_, attr.value);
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
  return text(content).close(tag);
}

Html& Html::text(std::string_view content) {
  appendEscaped(out_, content);
  return *this;
}

Html& Html::append(const Html& fragment) {
  out_ += fragment.out_;
  return *this;
}

}  // namespace tessellon
