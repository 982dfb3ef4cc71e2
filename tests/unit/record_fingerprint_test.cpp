#include "records/record_fingerprint.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "records/record_fields.hpp"

namespace tessellon {
namespace {

// A row is drawn again only when its fingerprint changes, so every field must count, and where
// its text stands must count too.
template <typename Record, std::size_t count>
void expectEveryFieldCounts(const TextField<Record> (&fields)[count]) {
  Record base;
  for (const auto& field : fields) base.*field.member = field.name;
  for (const auto& field : fields) {
    Record changed = base;
    (changed.*field.member) += "!";
    EXPECT_NE(fingerprintOf(changed), fingerprintOf(base)) << field.name;
  }
  Record swapped = base;
  std::swap(swapped.*fields[0].member, swapped.*fields[1].member);
  EXPECT_NE(fingerprintOf(swapped), fingerprintOf(base));
  EXPECT_EQ(fingerprintOf(Record(base)), fingerprintOf(base));
}

TEST(RecordFingerprintTest, EveryFieldAndItsPlaceCount) {
  expectEveryFieldCounts(kTaskFields);
  expectEveryFieldCounts(kNoteFields);
}

}  // namespace
}  // namespace tessellon
