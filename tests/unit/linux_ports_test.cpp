/*
 * Builds the ports over a temporary folder and checks the folder lock and the place each adapter
 * uses. The lock is acquired first and moved into the ports, so destroying them at the end of the
 * inner block frees the folder for the last acquire.
 */
#include "platform/linux_ports.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/result_printer.hpp"

namespace tessellon {
namespace {

// The owner that both programs build: the folder stays held while it lives, and each adapter
// works where the options put it.
TEST(LinuxPorts, HoldTheFolderForTheirLifeAndUseTheChosenPlaces) {
  // The process id keeps test programs that run at the same time out of each other's folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tessellon-ports-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const std::filesystem::path storeFile = root / "data" / "workspace.sqlite3";
  {
    auto lock = DataFolderLock::acquire(storeFile.parent_path());
    ASSERT_TRUE(lock) << lock.error().message;
    LinuxPorts ports(std::move(*lock), {.storeFile = storeFile,
                                        .credentials = CredentialStoreKind::memory,
                                        .readAhead = {"openai"},
                                        .downloadsFolder = root / "downloads"});
    // A second acquire fails even within the process that holds the lock.
    EXPECT_FALSE(DataFolderLock::acquire(storeFile.parent_path()));

    ASSERT_TRUE(ports.store().write("entry", "value"));
    EXPECT_EQ(ports.store().location(), storeFile.string());
    // The memory store starts empty, and a missing secret reads as nullopt.
    EXPECT_EQ(ports.credentials().read("openai"), std::nullopt);
    ASSERT_TRUE(ports.credentials().write("openai", "sk-kept"));
    EXPECT_EQ(ports.credentials().read("openai"), "sk-kept");
    EXPECT_EQ(ports.downloads().folder(), root / "downloads");
    EXPECT_EQ(ports.snapshots().location(), root / "data" / "snapshots");
  }
  EXPECT_TRUE(DataFolderLock::acquire(storeFile.parent_path()));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tessellon
