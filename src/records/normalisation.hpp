#pragma once

#include "platform/clock.hpp"
#include "platform/random.hpp"
#include "records/json_text.hpp"
#include "records/records.hpp"

namespace tessellon {

// Every JSON value gives a record; missing identifiers and timestamps are made fresh.

// For elements of the stored lists: exact enumeration words, any set value kept for the
// identifier and timestamps, and the older layout's `date`, `content` and `done` understood.
Task normaliseStoredTask(const Json& element, const Clock& clock, Random& random);
Note normaliseStoredNote(const Json& element, const Clock& clock, Random& random);

// For elements of a backup file: lenient enumeration words, `done` winning over `status`,
// identifiers and timestamps only when they are texts, one instant for both timestamps.
Task normaliseImportedTask(const Json& element, const Clock& clock, Random& random);
Note normaliseImportedNote(const Json& element, const Clock& clock, Random& random);

}  // namespace tessellon
