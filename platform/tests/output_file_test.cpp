#include "platform/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv_output_file_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    dirFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd_, 0);
  }
  void TearDown() override {
    ::close(dirFd_);
    fs::remove_all(dir_);
  }
  std::string Contents(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static bool Write(platform::OutputFile& file, const std::string& text, std::uint64_t at) {
    return file.WriteAt(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), at);
  }

  fs::path dir_;
  int dirFd_ = -1;
};

TEST_F(OutputFileTest, StaysOnlyWhenCommitted) {
  {
    platform::OutputFile file;
    ASSERT_TRUE(file.CreateNew(dirFd_, "kept"));
    ASSERT_TRUE(Write(file, "abc", 0));
    ASSERT_TRUE(file.Resize(5));  // a hole at the end reads as zeros
    EXPECT_TRUE(file.Commit());
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(Contents("kept"), std::string("abc\0\0", 5));

  // Left without a commit, explicitly or by going out of scope: nothing of it stays.
  {
    platform::OutputFile file;
    ASSERT_TRUE(file.CreateNew(dirFd_, "cut"));
    ASSERT_TRUE(Write(file, "part", 0));
    EXPECT_TRUE(fs::exists(dir_ / "cut"));
  }
  EXPECT_FALSE(fs::exists(dir_ / "cut"));
  platform::OutputFile discarded;
  ASSERT_TRUE(discarded.CreateNew(dirFd_, "discarded"));
  discarded.Discard();
  EXPECT_FALSE(fs::exists(dir_ / "discarded"));
}

TEST_F(OutputFileTest, NewOnlyRefusesATakenNameThatReplaceTakesOver) {
  { std::ofstream(dir_ / "taken") << "old contents"; }
  platform::OutputFile file;
  errno = 0;
  EXPECT_FALSE(file.CreateNew(dirFd_, "taken"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(Contents("taken"), "old contents");  // a refused open removes nothing

  ASSERT_TRUE(file.Replace(dirFd_, "taken"));
  ASSERT_TRUE(Write(file, "new", 0));
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(Contents("taken"), "new");

  // A link is replaced as a name, never written through.
  fs::create_symlink(dir_ / "taken", dir_ / "link");
  ASSERT_TRUE(file.Replace(dirFd_, "link"));
  ASSERT_TRUE(Write(file, "mine", 0));
  EXPECT_TRUE(file.Commit());
  EXPECT_FALSE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(Contents("link"), "mine");
  EXPECT_EQ(Contents("taken"), "new");
}

// What holds the name is never opened: a file with another name elsewhere (a hard link) keeps its
// bytes, a FIFO is not opened (that would wait for a reader), a folder stays as it is.
TEST_F(OutputFileTest, ReplaceWritesIntoNothingThatIsThere) {
  const fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  { std::ofstream(outside / "precious") << "keep"; }
  fs::create_hard_link(outside / "precious", dir_ / "hard");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  // A reader, so that a writer's open of the FIFO goes through and fails the test instead of hanging it.
  const int reader = ::open((dir_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fs::create_directories(dir_ / "folder" / "inside");
  for (const char* name : {"hard", "fifo"}) {
    SCOPED_TRACE(name);
    platform::OutputFile file;
    EXPECT_FALSE(file.CreateNew(dirFd_, name));
    ASSERT_TRUE(file.Replace(dirFd_, name));
    ASSERT_TRUE(Write(file, "new", 0));
    EXPECT_TRUE(file.Commit());
    EXPECT_TRUE(fs::is_regular_file(dir_ / name));
    EXPECT_EQ(Contents(name), "new");
  }
  EXPECT_EQ(Contents("outside/precious"), "keep");
  EXPECT_EQ(fs::hard_link_count(outside / "precious"), 1u);
  ::close(reader);

  platform::OutputFile file;
  errno = 0;
  EXPECT_FALSE(file.Replace(dirFd_, "folder"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder" / "inside"));
}

TEST_F(OutputFileTest, AFailedCloseCountsAsNotWritten) {
  platform::OutputFile file;
  ASSERT_TRUE(file.CreateNew(dirFd_, "lost"));
  ASSERT_TRUE(Write(file, "bytes", 0));
  ::close(file.Fd());  // the descriptor goes behind the file's back: its own close fails
  EXPECT_FALSE(file.Commit());
  EXPECT_FALSE(fs::exists(dir_ / "lost"));
}

}  // namespace
