/*
 * Gives each kind of change its message keys and looks up the words for them in a language. A
 * table with one row per kind serves both functions: the name is always there, the notice only for
 * some kinds. Rows are found by position, so the table's order must follow the enum.
 */
#include "workspace/change_label.hpp"

#include <array>

namespace tessellon {
namespace {

struct ChangeWording {
  ChangeKind kind;
  MessageKey name;
  std::optional<MessageKey> notice;
};

// A task and a note share a name key where the wording is the same, but their delete notices
// differ. A kind added to the enum needs its row at the same position.
constexpr std::array kWordings{
    ChangeWording{ChangeKind::addTask, "changeAdd", std::nullopt},
    ChangeWording{ChangeKind::editTask, "changeEdit", std::nullopt},
    ChangeWording{ChangeKind::completeTask, "changeComplete", std::nullopt},
    ChangeWording{ChangeKind::reopenTask, "changeReopen", std::nullopt},
    ChangeWording{ChangeKind::deleteTask, "changeDelete", MessageKey("noticeTaskDeleted")},
    ChangeWording{ChangeKind::addNote, "changeAdd", std::nullopt},
    ChangeWording{ChangeKind::editNote, "changeEdit", std::nullopt},
    ChangeWording{ChangeKind::deleteNote, "changeDelete", MessageKey("noticeNoteDeleted")},
    ChangeWording{ChangeKind::importBackup, "changeImport", MessageKey("noticeImported")},
    ChangeWording{ChangeKind::restoreSnapshot, "changeRestore", MessageKey("noticeRestored")},
};

const ChangeWording& wordingOf(ChangeKind kind) {
  return kWordings[static_cast<std::size_t>(kind)];
}

// Stops the build when rows are out of order: with editTask and completeTask exchanged, index 1
// would hold kind 2.
static_assert([] {
  for (std::size_t index = 0; index < kWordings.size(); ++index) {
    if (static_cast<std::size_t>(kWordings[index].kind) != index) return false;
  }
  return true;
}(), "the wordings are in the order of the kinds");

}  // namespace

std::string describeChange(std::string_view language, const ChangeLabel& label) {
  return lookupMessage(language, wordingOf(label.kind).name, {{"title", label.title}});
}

std::optional<std::string> changeNoticeText(std::string_view language, const ChangeLabel& label) {
  const auto& notice = wordingOf(label.kind).notice;
  // No notice is a normal outcome here, not a failed lookup.
  if (!notice) return std::nullopt;
  return lookupMessage(language, *notice, {{"title", label.title}});
}

}  // namespace tessellon
