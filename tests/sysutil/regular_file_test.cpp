/*
 * Checks OpenRegularFile and CanOpenForReading against a regular file, a FIFO, symlinks to each, a
 * directory, a missing path and null. For the files that open, it also checks the descriptor's
 * flags and contents. A second test checks that CFileStream refuses to reopen a path once a FIFO
 * has replaced its file. A 10-second alarm set in the fixture ends the process if any open blocks.
 */
#include "sysutil/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "sysutil/file_stream.h"
#include "tests/support/temp_dir.h"

namespace {

// An open that blocks ends the test program instead of hanging it.
class RegularFileTest : public ::testing::Test {
 protected:
  // SIGALRM's default action ends the process; TearDown's alarm(0) cancels the timer so it cannot
  // fire during a later test.
  void SetUp() override { alarm(10); }
  void TearDown() override { alarm(0); }
  TempDir dir;
};

TEST_F(RegularFileTest, OpensOnlyRegularFilesAndNeverWaits) {
  const std::string file = dir.Write("file", "abc");
  const std::string fifo = dir.File("fifo");
  // The FIFO has no writer, so a plain blocking open for reading would wait forever; the alarm
  // catches that.
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
  ASSERT_EQ(0, symlink(fifo.c_str(), dir.File("link-to-fifo").c_str()));
  ASSERT_EQ(0, symlink(file.c_str(), dir.File("link-to-file").c_str()));
  ASSERT_EQ(0, mkdir(dir.File("folder").c_str(), 0755));
  const struct {
    std::string path;
    int result;     // 0: a descriptor
    bool openable;  // CanOpenForReading, which takes any kind and never waits on a FIFO
  } cases[] = {
      {file, 0, true},
      {dir.File("link-to-file"), 0, true},
      {fifo, kNotRegularFile, true},
      {dir.File("link-to-fifo"), kNotRegularFile, true},
      {dir.File("folder"), kNotRegularFile, true},
      {dir.File("missing"), kOpenFailed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // CanOpenForReading is expected true for every existing kind, the FIFO and the folder
    // included; only the missing path gives false.
    EXPECT_EQ(c.openable, CanOpenForReading(c.path.c_str()));
    const int fd = OpenRegularFile(c.path.c_str());
    if (c.result != 0) {
      EXPECT_EQ(c.result, fd);
      continue;
    }
    ASSERT_GE(fd, 0);
    const int flags = fcntl(fd, F_GETFL);
    EXPECT_EQ(0, flags & O_NONBLOCK) << "readers get plain blocking reads";
    // FD_CLOEXEC must be set, so the descriptor does not survive an exec.
    EXPECT_NE(0, fcntl(fd, F_GETFD) & FD_CLOEXEC);
    char bytes[4] = {};
    // The 4-byte buffer starts zeroed, so reading the 3-byte file leaves a NUL in the last byte
    // and the string comparison works.
    EXPECT_EQ(3, read(fd, bytes, sizeof bytes));
    EXPECT_STREQ("abc", bytes);
    close(fd);
  }
  EXPECT_EQ(kOpenFailed, OpenRegularFile(nullptr));
  EXPECT_FALSE(CanOpenForReading(nullptr));
}

TEST_F(RegularFileTest, StreamRefusesAFifoSwappedInForItsFile) {
  const std::string path = dir.Write("lines", "one\n");
  CFileStream stream;
  const CPathBuffer name(path.c_str());
  ASSERT_EQ(0, stream.OpenRead(name, nullptr));
  char line[8];
  EXPECT_EQ(4, stream.ReadLine(line, sizeof line));
  stream.Close();
  ASSERT_EQ(0, unlink(path.c_str()));
  ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
  // The same CPathBuffer is reused after the swap, so the refusal comes from the FIFO now at that
  // path; the stream must also stay closed.
  EXPECT_EQ(-1, stream.OpenRead(name, nullptr));
  EXPECT_EQ(0, stream.IsOpen());
}

}  // namespace
