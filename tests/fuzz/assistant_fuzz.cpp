// Feeds arbitrary text to everything that reads an AI reply or a backup file, and checks that an
// imported backup survives an export and a second import unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assistant/next_step.hpp"
#include "assistant/note_summary.hpp"
#include "assistant/reply_json.hpp"
#include "assistant/task_drafting.hpp"
#include "records/backup_file.hpp"
#include "support/fixed_clock.hpp"

namespace {

using namespace tessellon;

testing::FixedClock clock{1'709'681'400'123};
testing::FixedRandom random{0.5};

void readAsReply(std::string_view text) {
  parseReplyJson(text);
  readTaskDraftReply(text);
  readNoteSummaryReply(text);
  nextStepOutput("en", "title", text);
  detectDateHint(text);
}

void importTwice(std::string_view text) {
  const auto first = readBackup(text, clock, random);
  if (!first) return;
  const auto second = readBackup(backupJson(*first, "2024-03-05T23:30:00.123Z"), clock, random);
  if (!second) __builtin_trap();
  if (!(*second == *first)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  readAsReply(text);
  importTwice(text);
  return 0;
}
