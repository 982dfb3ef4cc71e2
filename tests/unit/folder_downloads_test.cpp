/*
 * Checks saving a download into a folder on the real file system. The save answers with the name
 * it actually used, which differs from the one asked for when that name is taken. The tests look
 * at both the answer and the disk, to show that existing files and link targets keep their
 * contents.
 */
#include "platform/folder_downloads.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/result_printer.hpp"

namespace tessellon {
namespace {

namespace fs = std::filesystem;

class FolderDownloadsTest : public ::testing::Test {
 protected:
  FolderDownloadsTest() {
    std::string pattern = (fs::temp_directory_path() / "downloads-XXXXXX").string();
    // mkdtemp fills in the X's of the string itself and creates the directory, which the
    // destructor removes with all it holds.
    root = mkdtemp(pattern.data());
  }
  ~FolderDownloadsTest() override { fs::remove_all(root); }

  static std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root;
};

TEST_F(FolderDownloadsTest, WritesAFileOnlyItsOwnerCanRead) {
  FolderDownloads downloads(root / "missing" / "folder");
  // Neither "missing" nor "folder" exists beforehand, so the save has to create the whole path.
  // The text holds a non-ASCII character and line breaks to show that bytes are written unchanged.
  EXPECT_EQ(downloads.save("backup.json", "{\n  \"k\": \"写\"\n}"), "backup.json");
  const fs::path file = root / "missing" / "folder" / "backup.json";
  EXPECT_EQ(contents(file), "{\n  \"k\": \"写\"\n}");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // Only the permission bits are compared: read and write for the owner, nothing for group or
  // others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FolderDownloadsTest, NeverReplacesAFileButPicksTheNextFreeName) {
  FolderDownloads downloads(root);
  std::ofstream(root / "b.json") << "mine";
  std::ofstream(root / "b (1).json") << "mine too";
  // The number goes before the extension and counts up past each taken name: b.json and b (1).json
  // exist, so the result is b (2).json, and the next save gets b (3).json. A name without an
  // extension gets the number at its end.
  EXPECT_EQ(downloads.save("b.json", "new"), "b (2).json");
  EXPECT_EQ(downloads.save("b.json", "newer"), "b (3).json");
  EXPECT_EQ(downloads.save("README", "x"), "README");
  EXPECT_EQ(downloads.save("README", "y"), "README (1)");
  EXPECT_EQ(contents(root / "b.json"), "mine");
  EXPECT_EQ(contents(root / "b (1).json"), "mine too");
  EXPECT_EQ(contents(root / "b (3).json"), "newer");
}

TEST_F(FolderDownloadsTest, DoesNotFollowALinkInTheWay) {
  FolderDownloads downloads(root);
  const fs::path target = root / "elsewhere.txt";
  std::ofstream(target) << "untouched";
  fs::create_symlink(target, root / "b.json");
  // A link counts as a taken name even though it is not a regular file. Writing through it would
  // overwrite the file it points to.
  EXPECT_EQ(downloads.save("b.json", "new"), "b (1).json");
  EXPECT_EQ(contents(target), "untouched");
}

TEST_F(FolderDownloadsTest, RefusesNamesThatAreNotPlainFileNames) {
  FolderDownloads downloads(root);
  for (const char* name : {"", ".", "..", "../up.json", "a/b.json"}) {
    EXPECT_FALSE(downloads.save(name, "x")) << name;
  }
  // This is where "../up.json" would have landed, one level above the download folder.
  EXPECT_FALSE(fs::exists(root.parent_path() / "up.json"));
}

}  // namespace
}  // namespace tessellon
