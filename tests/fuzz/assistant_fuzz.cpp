// Feeds arbitrary text to everything that reads an AI reply.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assistant/next_step.hpp"
#include "assistant/note_summary.hpp"
#include "assistant/reply_json.hpp"
#include "assistant/task_drafting.hpp"

namespace {

using namespace tessellon;

void readAsReply(std::string_view text) {
  parseReplyJson(text);
  readTaskDraftReply(text);
  readNoteSummaryReply(text);
  nextStepOutput("en", "title", text);
  detectDateHint(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  readAsReply(text);
  return 0;
}
