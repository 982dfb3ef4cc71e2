#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/key_value_store.hpp"

namespace tessellon {

// The entry's text, or nothing when it is absent or could not be read: a store that could not be
// read refuses every write and says so itself, so loading goes on with what it has.
std::optional<std::string> readOrNothing(KeyValueStore& store, std::string_view key);

// Copies the entry's current text to "<key>.unreadable.<ms>" so that replacing an entry the
// program could not read never loses it. Gives the key of the copy, or nothing when there was
// nothing to copy.
Result<std::optional<std::string>> setAsideEntry(KeyValueStore& store, std::string_view key,
                                                 const Clock& clock);

}  // namespace tessellon
