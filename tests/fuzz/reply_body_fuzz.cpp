// Feeds arbitrary HTTP responses to the chat client, the way a provider's answer reaches it: the
// first two bytes give the status, the rest is the body. Whatever arrives, the caller hears back
// exactly once, with a reply text that is never empty or with an error that says something; a
// status outside 200–299 is never a reply.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assistant/chat_client.hpp"
#include "support/scripted_http_client.hpp"

namespace {

using namespace tessellon;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Up to 1023, so that every status class and some nonsense are reached.
  const int status = (data[0] << 8 | data[1]) & 0x3ff;
  const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);

  testing::ScriptedHttpClient http;
  ChatClient client(http);
  int heard = 0;
  ChatResult result = std::string();
  // DeepSeek has more than one endpoint, so a 404 moves on to the next with the same answer.
  client.requestChatCompletion(*connectionTo(providerById("deepseek"), {}, "", "key", ""),
                               {{"user", "hello"}}, true, [&](ChatResult outcome) {
                                 ++heard;
                                 result = std::move(outcome);
                               });
  while (http.pendingCount() > 0) http.answer(HttpResponse{status, body});

  require(heard == 1);
  if (result) {
    require(status >= 200 && status <= 299);
    require(!result->empty());
  } else {
    // Without a status nothing came from the provider: the failure is the transport's.
    require(result.error().origin == (status == 0 ? ErrorOrigin::network : ErrorOrigin::provider));
    require(!result.error().message.empty());
  }
  return 0;
}
