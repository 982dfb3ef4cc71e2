/*
 * Reads entries leniently and keeps a copy of one that is about to be replaced.
 */
#include "records/unreadable_entry.hpp"

namespace tessellon {

std::optional<std::string> readOrNothing(KeyValueStore& store, std::string_view key) {
  return store.read(key).value_or(std::nullopt);
}

Result<std::optional<std::string>> setAsideEntry(KeyValueStore& store, std::string_view key,
                                                 const Clock& clock) {
  const auto text = store.read(key);
  if (!text) return text.error();
  // An empty text has nothing to lose, so it is treated like an absent entry.
  if (!*text || (*text)->empty()) return std::optional<std::string>();
  // Never overwrite an earlier copy: move on to the next free millisecond.
  for (auto ms = clock.nowMs();; ++ms) {
    std::string asideKey = std::string(key) + ".unreadable." + std::to_string(ms);
    const auto earlier = store.read(asideKey);
    // Without this read it is unknown whether the key is free, so the error ends the attempt
    // before anything is written.
    if (!earlier) return earlier.error();
    // If the copy for millisecond 1000 exists, 1001 is tried next.
    if (*earlier) continue;
    if (auto written = store.write(asideKey, **text); !written) return written.error();
    return std::optional(std::move(asideKey));
  }
}

}  // namespace tessellon
