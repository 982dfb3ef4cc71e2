// Feeds arbitrary page messages to a session: each line of the input is one message, the page's
// "ready" among them (or not, or twice). Whatever arrives, and in whatever order (commands before
// the page is drawn, commands of any shape, answers to the questions asked so far), every message
// is answered in the protocol's shape and every update the session sends is an object.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/icu_locale_services.hpp"
#include "records/json_text.hpp"
#include "session/session.hpp"
#include "support/fake_outside.hpp"

namespace {

using namespace tessellon;

// Updates are the serialiser's output, so only their shape is checked here: reading the whole
// page back on every input would cost more than the session's own work.
void requireObject(std::string_view text) {
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') __builtin_trap();
}

void requireAnswer(std::string_view text) {
  const auto value = parseJson(text);
  if (!value || !value->is_object() || !value->contains("ok") || !(*value)["ok"].is_boolean()) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const IcuLocaleServices locale;  // the same for every input, and slow to make
  testing::FakeOutside outside;
  Session session(outside.ports(locale), [](std::string message) { requireObject(message); });

  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    requireAnswer(session.receive(input.substr(0, end)));
    // Work handed to the background and updates posted for later run before the next message.
    outside.scheduler.advance(std::chrono::milliseconds(0));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
  return 0;
}
