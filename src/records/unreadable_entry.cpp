#include "records/unreadable_entry.hpp"

namespace tessellon {

bool setAsideEntry(KeyValueStore& store, std::string_view key, const Clock& clock) {
  const auto text = store.read(key);
  if (!text || text->empty()) return true;
  // Never overwrite an earlier copy: move on to the next free millisecond.
  for (auto ms = clock.nowMs();; ++ms) {
    std::string asideKey = std::string(key) + ".unreadable." + std::to_string(ms);
    if (!store.read(asideKey)) return store.write(asideKey, *text);
  }
}

}  // namespace tessellon
