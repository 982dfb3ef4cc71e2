/*
 * Checks the snapshot store that keeps each snapshot as a file in one directory, against a real
 * temporary directory. Writing, reading, listing and removing are tried together, since a file
 * counts as written only once it is listed and reads back whole. The other tests cover the limits:
 * existing files, names that lead elsewhere, leftovers of broken writes and a folder that cannot
 * be created.
 */
#include "platform/directory_snapshot_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/result_printer.hpp"

namespace tessellon {
namespace {

namespace fs = std::filesystem;

class DirectorySnapshotFolderTest : public ::testing::Test {
 protected:
  DirectorySnapshotFolderTest() {
    // mkdtemp replaces the six X's in place, so it needs a writable string; each test gets a new
    // directory of its own.
    std::string pattern = (fs::temp_directory_path() / "snapshots-XXXXXX").string();
    root = mkdtemp(pattern.data());
  }
  ~DirectorySnapshotFolderTest() override { fs::remove_all(root); }

  static Result<void> write(SnapshotFolder& folder, std::string_view name,
                            std::initializer_list<std::string_view> pieces) {
    // The pieces are handed over as pointer and length; the initializer list's array lives until
    // the caller's full expression ends, which covers the write.
    return folder.write(name, TextPieces(pieces.begin(), pieces.size()));
  }
  static unsigned modeOf(const fs::path& path) {
    struct stat info {};
    // The mask drops the file type bits and keeps the permissions. A failed stat gives 0, which
    // matches neither expected mode, so a missing file fails the check.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
  }

  fs::path root;
};

TEST_F(DirectorySnapshotFolderTest, WritesPrivateFilesThatReadBackAndAreListedWithTheirSize) {
  DirectorySnapshotFolder folder(root / "data" / "snapshots");
  EXPECT_EQ(folder.list(), std::vector<SnapshotFile>{}) << "no folder yet is an empty one";
  // The two pieces are joined without a separator: 10 bytes and 2 more less the split make
  // {"tasks":[]}, 12 bytes, which is the size listed below.
  ASSERT_TRUE(write(folder, "a.json", {R"({"tasks":)", "[]}"}));
  EXPECT_EQ(folder.read("a.json"), std::string(R"({"tasks":[]})"));
  EXPECT_EQ(folder.list(), (std::vector<SnapshotFile>{{"a.json", 12}}));
  EXPECT_EQ(modeOf(root / "data" / "snapshots" / "a.json"), 0600u);
  EXPECT_EQ(modeOf(root / "data" / "snapshots"), 0700u);
  ASSERT_TRUE(folder.remove("a.json"));
  EXPECT_EQ(folder.list(), std::vector<SnapshotFile>{});
  EXPECT_TRUE(folder.remove("a.json")) << "already gone is gone";
}

TEST_F(DirectorySnapshotFolderTest, NeverReplacesAFileAndRefusesNamesOutsideTheFolder) {
  DirectorySnapshotFolder folder(root);
  ASSERT_TRUE(write(folder, "a.json", {"first"}));
  const auto again = write(folder, "a.json", {"second"});
  ASSERT_FALSE(again);
  // A taken name is reported as a file error, and the read below shows the first content is still
  // there.
  EXPECT_EQ(again.error().origin, ErrorOrigin::file);
  EXPECT_EQ(folder.read("a.json"), std::string("first"));
  // Empty, parent, nested and dot names are refused by all three operations. Refusing a leading
  // dot also keeps callers away from the hidden names used for writes under way.
  for (const char* name : {"", "../a.json", "sub/a.json", ".hidden", "."}) {
    EXPECT_FALSE(write(folder, name, {"x"})) << name;
    EXPECT_FALSE(folder.read(name)) << name;
    EXPECT_FALSE(folder.remove(name)) << name;
  }
  // Only a.json remains: the refused attempts left nothing that gets listed.
  EXPECT_EQ(folder.list()->size(), 1u);
}

// What a process killed in the middle of a write leaves is never listed, and the next write
// clears it; files of others' writes under way and everything else are left alone.
TEST_F(DirectorySnapshotFolderTest, AnUnfinishedWriteIsNeverListedAndIsClearedLater) {
  DirectorySnapshotFolder folder(root);
  std::ofstream(root / ".writing-1-0-b.json") << "half";
  // A subdirectory is not a snapshot: it must stay out of the list and survive the clean-up.
  fs::create_directory(root / "directory");
  EXPECT_EQ(folder.list(), std::vector<SnapshotFile>{});
  ASSERT_TRUE(write(folder, "c.json", {"whole"}));
  EXPECT_FALSE(fs::exists(root / ".writing-1-0-b.json"));
  EXPECT_TRUE(fs::exists(root / "directory"));
  EXPECT_EQ(folder.list(), (std::vector<SnapshotFile>{{"c.json", 5}}));
}

TEST_F(DirectorySnapshotFolderTest, AFolderThatCannotBeMadeIsAFileError) {
  std::ofstream(root / "plain") << "a file where the folder should be";
  DirectorySnapshotFolder folder(root / "plain" / "snapshots");
  const auto written = write(folder, "a.json", {"x"});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().origin, ErrorOrigin::file);
  // Unlike a folder that does not exist yet, which lists as empty, a path blocked by a plain file
  // is an error.
  EXPECT_FALSE(folder.list());
}

}  // namespace
}  // namespace tessellon
