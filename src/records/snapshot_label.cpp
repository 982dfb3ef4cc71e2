/*
 * Turns a snapshot's label into a file name and reads such a name back. The reader restores the
 * stamp's colons, then splits the rest at underscores. Both directions rely on the same stamp
 * length, field order and unit letters, so they must change together.
 */
#include "records/snapshot_label.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "records/iso_date.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kExtension = ".json";
constexpr std::size_t kStampLength = 24;  // as an IsoTimestamp

// The number before a one-letter unit: "12t" gives 12. A sign, a space or a value too large for
// size_t gives nothing.
std::optional<std::size_t> readCount(std::string_view text, char unit) {
  if (text.size() < 2 || text.back() != unit) return std::nullopt;
  text.remove_suffix(1);
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return count;
}

}  // namespace

const SnapshotReasonWord& snapshotReasonWord(SnapshotReason reason) {
  // Indexing by value relies on the table following the enumeration's order.
  return kSnapshotReasonWords[static_cast<std::size_t>(reason)];
}

std::string snapshotFileName(const SnapshotLabel& label) {
  std::string stamp = isoTimestamp(label.takenAtMs);
  std::ranges::replace(stamp, ':', '-');
  return stamp + "_" + std::string(snapshotReasonWord(label.reason).word) + "_" +
         std::to_string(label.tasks) + "t_" + std::to_string(label.notes) + "n" +
         std::string(kExtension);
}

std::optional<SnapshotLabel> readSnapshotFileName(std::string_view name) {
  if (!name.ends_with(kExtension) || name.size() < kStampLength) return std::nullopt;
  name.remove_suffix(kExtension.size());
  std::string stamp(name.substr(0, kStampLength));
  // Both indexes exist: the length check ran before the extension was cut, so at least 24 - 5 = 19
  // characters remain.
  if (stamp[13] != '-' || stamp[16] != '-') return std::nullopt;
  stamp[13] = stamp[16] = ':';
  const auto instant = parseInstantMs(stamp);
  // Formatting the instant again admits only the exact written form. A stamp shorter than 24
  // characters also fails here, before substr() below could throw.
  if (!instant || isoTimestamp(*instant) != stamp) return std::nullopt;

  std::vector<std::string_view> fields;
  for (std::string_view rest = name.substr(kStampLength);;) {
    const std::size_t end = rest.find('_');
    fields.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // "_import_12t_3n" splits into "", "import", "12t" and "3n"; the empty first field shows that an
  // underscore directly follows the stamp.
  if (fields.size() != 4 || !fields[0].empty()) return std::nullopt;
  const auto reason = std::ranges::find(kSnapshotReasonWords, fields[1], &SnapshotReasonWord::word);
  const auto tasks = readCount(fields[2], 't');
  const auto notes = readCount(fields[3], 'n');
  if (reason == std::ranges::end(kSnapshotReasonWords) || !tasks || !notes) return std::nullopt;
  return SnapshotLabel{*instant, reason->value, *tasks, *notes};
}

}  // namespace tessellon
