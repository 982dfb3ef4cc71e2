#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessellon {

// One attribute of an element. Names are the program's own constants; values are escaped.
// A flag attribute (disabled, hidden, …) is written bare when `present` and left out otherwise.
struct Attr {
  std::string_view name;
  std::string_view value;
  bool present = true;
  bool flag = false;

  static Attr boolean(std::string_view name, bool present) { return {name, {}, present, true}; }
};

// Where the markup holds text the user edits in place: the value of an <input> or the text of a
// <textarea>, found by the element's id, as a range of the escaped markup.
struct TypedValue {
  std::string id;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// An HTML fragment that can only grow through escaping methods, so that every text the user or a
// peer supplied arrives in the page as text, never as markup.
class Html {
 public:
  Html& open(std::string_view tag, std::initializer_list<Attr> attrs = {});
  Html& close(std::string_view tag);
  // A void element such as <input>: no content, no closing tag.
  Html& empty(std::string_view tag, std::initializer_list<Attr> attrs = {});
  // open, text, close.
  Html& element(std::string_view tag, std::initializer_list<Attr> attrs, std::string_view text);
  // For <pre> and <textarea>: the parser drops one line break right after the opening tag, so
  // one is written there to keep a leading line break of the text.
  Html& preformatted(std::string_view tag, std::initializer_list<Attr> attrs,
                     std::string_view text);
  Html& text(std::string_view text);
  Html& append(const Html& fragment);

  const std::string& str() const& { return out_; }
  std::string str() && { return std::move(out_); }
  // In the order they stand in the markup.
  const std::vector<TypedValue>& typedValues() const { return typed_; }

 private:
  void writeOpenTag(std::string_view tag, std::initializer_list<Attr> attrs);
  std::string out_;
  std::vector<TypedValue> typed_;
};

}  // namespace tessellon
