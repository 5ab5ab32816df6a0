/*
 * Checks how the installed data folder is derived from the executable's folder, using a scratch
 * tree under the system temp folder, and that the running test binary can find its own folder.
 */
#include "engine/core/InstallPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(InstallPaths, FindsTheSharedFolderBesideTheBinFolderOnlyWhenItExists) {
  const fs::path root = fs::temp_directory_path() / "toboggan-install-paths-test";
  // A run that stopped early may have left share behind, which would make the first expectation
  // fail.
  fs::remove_all(root);
  fs::create_directories(root / "bin");
  // A build tree: no shared folder next to the executable's folder.
  EXPECT_TRUE(engine::InstalledDataDirectoryFor(root / "bin").empty());
  fs::create_directories(root / "share" / "toboggan");
  EXPECT_EQ(engine::InstalledDataDirectoryFor(root / "bin"), root / "share" / "toboggan");
  EXPECT_TRUE(engine::InstalledDataDirectoryFor({}).empty());
  fs::remove_all(root);
}

TEST(InstallPaths, TheExecutableDirectoryHoldsThisTest) {
  const fs::path directory = engine::ExecutableDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_TRUE(fs::exists(directory / "engine_core_tests"));
}

}  // namespace
