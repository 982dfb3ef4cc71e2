/*
 * Parses the text again with a handler that discards the values, just to obtain the library's
 * error message, then strips and capitalises that message.
 */
#include "records/json_syntax_error.hpp"

#include "records/json_text.hpp"

namespace tessellon {
namespace {

// Collects the first syntax error of the text and nothing else.
class SyntaxErrorCatcher final : public nlohmann::json_sax<Json> {
 public:
  // True tells the parser to go on; false from one of these callbacks would stop it before it
  // reached the error.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    message = error.what();
    // Stops the parse, so the first error's message is the one kept.
    return false;
  }

  std::string message;
};

}  // namespace

std::string jsonSyntaxError(std::string_view text) {
  SyntaxErrorCatcher catcher;
  Json::sax_parse(text.begin(), text.end(), &catcher, nlohmann::detail::input_format_t::json,
                  /*strict=*/true, /*ignore_comments=*/false);
  std::string_view message = catcher.message;
  // No message means the text is well-formed, and the answer assumes it was refused for its depth.
  // Call this only for text already refused, since valid JSON gets the same answer.
  if (message.empty()) return "JSON nested too deeply";
  if (message.starts_with('[')) {
    const std::size_t end = message.find("] ");
    if (end != std::string_view::npos) message.remove_prefix(end + 2);
  }
  std::string description(message);
  if (!description.empty() && description[0] >= 'a' && description[0] <= 'z') {
    description[0] = static_cast<char>(description[0] - 'a' + 'A');
  }
  return description;
}

}  // namespace tessellon
