#include "platform/data_folder_lock.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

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
    ASSERT_TRUE(std::holds_alternative<DataFolderLock>(first)) << std::get<std::string>(first);
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    auto second = DataFolderLock::acquire(folder);
    ASSERT_TRUE(std::holds_alternative<std::string>(second));
    EXPECT_EQ(std::get<std::string>(second),
              "the workspace in " + folder.string() + " is in use by another process");

    // Moving the hold keeps it: the moved-from object must not release it.
    DataFolderLock moved = std::move(std::get<DataFolderLock>(first));
    EXPECT_TRUE(std::holds_alternative<std::string>(DataFolderLock::acquire(folder)));
  }
  EXPECT_TRUE(std::holds_alternative<DataFolderLock>(DataFolderLock::acquire(folder)));
  // Nothing of the lock's own is left among the user's files.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeMadeIsReportedNotHeld) {
  std::filesystem::create_directories(root_);
  std::ofstream(root_ / "file") << "not a folder";
  auto result = DataFolderLock::acquire(root_ / "file" / "app");
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_NE(std::get<std::string>(result).find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace tessellon
