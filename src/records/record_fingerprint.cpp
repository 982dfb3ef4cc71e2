/*
 * Folds the hashes of a record's fields, in table order, into one number that stands for its
 * contents.
 */
#include "records/record_fingerprint.hpp"

#include <functional>
#include <string_view>

#include "records/record_fields.hpp"

namespace tessellon {
namespace {

template <typename Record, std::size_t count>
std::uint64_t fingerprint(const Record& record, const TextField<Record> (&fields)[count]) {
  std::uint64_t digest = 0;
  for (const auto& field : fields) {
    // std::hash promises equal results only within one run of the program, so a digest must not be
    // saved and compared in a later one.
    const std::uint64_t part = std::hash<std::string_view>{}(record.*field.member);
    // Order-dependent mixing, so that texts swapped between fields change the digest.
    digest ^= part + 0x9e3779b97f4a7c15ULL + (digest << 6) + (digest >> 2);
  }
  return digest;
}

}  // namespace

std::uint64_t fingerprintOf(const Task& task) { return fingerprint(task, kTaskFields); }

std::uint64_t fingerprintOf(const Note& note) { return fingerprint(note, kNoteFields); }

}  // namespace tessellon
