/*
 * Puts a message into words only when asked for a language, so the same message can be worded
 * again after a language switch. A keyed message has its arguments worded first and then filled
 * into the catalogue text; a verbatim one gives its text as it is.
 */
#include "localisation/message.hpp"

namespace tessellon {
namespace {

std::string argumentText(std::string_view language, const MessageArgument& argument) {
  struct Words {
    std::string_view language;
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(MessageKey key) const { return lookupMessage(language, key); }
    std::string operator()(const EachLanguage& texts) const {
      return language == "en" ? texts.english : texts.chinese;
    }
  };
  // The overload follows from the alternative held; a catalogue key is looked up in the same
  // language as the sentence around it.
  return std::visit(Words{language}, argument.value);
}

}  // namespace

Message Message::verbatim(std::string text) {
  Message message;
  message.text_ = std::move(text);
  return message;
}

// Callable only on an rvalue: a named message must be moved in, and its contents move on into the
// result.
Message Message::withDetail(std::string detail) && {
  detail_ = std::move(detail);
  return std::move(*this);
}

std::string Message::in(std::string_view language) const {
  std::string words = text_;
  if (key_) {
    MessageParams params;
    for (const MessageArgument& argument : arguments_) {
      params.emplace_back(argument.name, argumentText(language, argument));
    }
    words = lookupMessage(language, *key_, params);
  }
  if (detail_.empty()) return words;
  return lookupMessage(language, "textWithDetail", {{"text", words}, {"detail", detail_}});
}

}  // namespace tessellon
