#include "platform/data_folder_lock.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>


namespace tessellon {
namespace {

class DataFolderLockTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("tessellon-lock-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
  }
  void TearDown() override {
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

// flock holds per open file, so a second acquire in this process stands for another process.
TEST_F(DataFolderLockTest, OneHolderAtATimeAndFreeAgainOnceReleased) {
  const std::filesystem::path folder = root_ / "data" / "app";
  {
    auto first = DataFolderLock::acquire(folder);
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    auto second = DataFolderLock::acquire(folder);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message,
              "the workspace in " + folder.string() + " is in use by another process");

    // Moving the hold keeps it: the moved-from object must not release it.
    DataFolderLock moved = std::move(*first);
    EXPECT_FALSE(DataFolderLock::acquire(folder));
  }
  EXPECT_TRUE(DataFolderLock::acquire(folder));
  // Nothing of the lock's own is left among the user's files.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeMadeIsReportedNotHeld) {
  std::filesystem::create_directories(root_);
  std::ofstream(root_ / "file") << "not a folder";
  auto result = DataFolderLock::acquire(root_ / "file" / "app");
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().message.find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace tessellon
