#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "localisation/message_catalogue.hpp"

namespace tessellon {

// A text already written in each language, for what the catalogue cannot word (a time as each
// language writes it).
struct EachLanguage {
  std::string english;
  std::string chinese;

  bool operator==(const EachLanguage&) const = default;
};

// A placeholder's value: a text that reads the same in both languages (a file's name), a text of
// the catalogue (a provider's name), or one written for each language.
struct MessageArgument {
  std::string name;
  std::variant<std::string, MessageKey, EachLanguage> value;

  bool operator==(const MessageArgument&) const = default;
};

// A line reported to the view-model: a catalogue text with its arguments, put into words there in
// the language of the moment it is written, which the reporter does not know. It may end with a
// detail in the system's own words (a transfer library's description of a failure), shown after
// the words in brackets.
class Message {
 public:
  // Says nothing.
  Message() = default;
  Message(MessageKey key, std::vector<MessageArgument> arguments = {})  // NOLINT: implicit
      : key_(key), arguments_(std::move(arguments)) {}
  // A text that is the same in every language: a server's own words.
  static Message verbatim(std::string text);

  Message withDetail(std::string detail) &&;

  bool empty() const { return !key_ && text_.empty(); }
  std::string in(std::string_view language) const;

  bool operator==(const Message&) const = default;

 private:
  std::optional<MessageKey> key_;
  std::vector<MessageArgument> arguments_;
  std::string text_;  // a verbatim text, when there is no key
  std::string detail_;
};

}  // namespace tessellon
