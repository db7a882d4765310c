#include "platform/open_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/output_tree.h"

namespace fs = std::filesystem;

namespace {

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

ino_t InodeOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

}  // namespace

// Down 60 levels and back: never more than the bound open, and each level, opened again on the way
// up, is the folder it was. A level moved away meanwhile is lost, not found elsewhere.
TEST(OpenFolders, ADeepPathHoldsABoundedNumberOpenAndFindsEachFolderAgain) {
  const fs::path top = fs::temp_directory_path() / ("open-folders-" + std::to_string(::getpid()));
  fs::remove_all(top);
  fs::create_directories(top);
  const std::size_t before = OpenDescriptors();
  std::vector<ino_t> inodes;
  {
    platform::OpenFolders folders;
    folders.Push(::open(top.c_str(), O_RDONLY | O_DIRECTORY));
    inodes.push_back(InodeOf(folders.Deepest()));
    for (int level = 0; level < 60; ++level) {
      folders.Push(platform::OpenFolderBelow(folders.Deepest(), "d"));
      ASSERT_GE(folders.Deepest(), 0) << level;
      inodes.push_back(InodeOf(folders.Deepest()));
      EXPECT_LE(OpenDescriptors() - before, platform::OpenFolders::kHeldOpen);
    }
    // A folder not made: nothing below it, and its parent stays within reach.
    folders.Push(-1);
    folders.Push(-1);
    EXPECT_EQ(folders.Deepest(), -1);
    EXPECT_TRUE(folders.Pop());
    EXPECT_TRUE(folders.Pop());
    while (folders.Depth() > 1) {
      EXPECT_TRUE(folders.Pop());
      EXPECT_EQ(InodeOf(folders.Deepest()), inodes[folders.Depth() - 1]) << folders.Depth();
    }
    // d/d is moved to the top while the recovery is 20 levels below it: d, reached through its
    // ".." (the top), is not the folder it was, and is lost.
    for (int level = 0; level < 20; ++level) folders.Push(platform::OpenFolderBelow(folders.Deepest(), "d"));
    fs::rename(top / "d/d", top / "moved");
    while (folders.Depth() > 3) EXPECT_TRUE(folders.Pop());
    EXPECT_FALSE(folders.Pop());
    EXPECT_EQ(folders.Depth(), 2u);
    EXPECT_EQ(folders.Deepest(), -1);
  }
  EXPECT_EQ(OpenDescriptors(), before);
  fs::remove_all(top);
}
