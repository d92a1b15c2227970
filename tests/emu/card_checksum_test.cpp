// The card's fingerprint: the same card gives the same print, and every kind
// of change a run could make moves it, holes of a sparse file included.
#include "emu/card_checksum.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

constexpr off_t kSparseBytes = off_t{64} << 20;

// A small card: a file, a sparse file with data in its middle, a folder, a
// link that loops, and a FIFO (never opened).
void MakeCard(const TempDir& card) {
  card.Write("a.txt", "alpha\n");
  ASSERT_EQ(0, mkdir(card.File("sub").c_str(), 0755));
  card.Write("sub/b.txt", "beta");
  const int fd = open(card.File("sparse.bin").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(4, pwrite(fd, "data", 4, kSparseBytes / 2));
  ASSERT_EQ(0, ftruncate(fd, kSparseBytes));
  close(fd);
  ASSERT_EQ(0, symlink("loop", card.File("loop").c_str()));
  ASSERT_EQ(0, mkfifo(card.File("pipe.txt").c_str(), 0644));
}

CardChecksum Sum(const TempDir& card) {
  CardChecksum sum;
  std::string why;
  EXPECT_TRUE(ComputeCardChecksum(card.Path(), sum, why)) << why;
  return sum;
}

void WriteAt(const std::string& path, off_t at, const char* bytes) {
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(1, pwrite(fd, bytes, 1, at));
  close(fd);
}

TEST(CardChecksum, EveryChangeMovesThePrintAndNothingElseDoes) {
  const struct {
    const char* change;
    std::function<void(const TempDir&)> make;
  } cases[] = {
      {"a byte of a file", [](const TempDir& c) { WriteAt(c.File("a.txt"), 0, "A"); }},
      {"a zero written into a hole", [](const TempDir& c) { WriteAt(c.File("sparse.bin"), 4096, "\0"); }},
      {"the last byte of a sparse file", [](const TempDir& c) { WriteAt(c.File("sparse.bin"), kSparseBytes - 1, "x"); }},
      {"a mode", [](const TempDir& c) { chmod(c.File("a.txt").c_str(), 0600); }},
      {"a new empty file", [](const TempDir& c) { c.Write("sub/new", ""); }},
      {"a rename", [](const TempDir& c) { rename(c.File("sub/b.txt").c_str(), c.File("sub/c.txt").c_str()); }},
      {"a link's target", [](const TempDir& c) {
         unlink(c.File("loop").c_str());
         ASSERT_EQ(0, symlink("a.txt", c.File("loop").c_str()));
       }},
      {"a file grown by a hole", [](const TempDir& c) { truncate(c.File("a.txt").c_str(), 4096); }},
      {"a removed folder", [](const TempDir& c) {
         unlink(c.File("sub/b.txt").c_str());
         rmdir(c.File("sub").c_str());
       }},
  };
  for (const auto& c : cases) {
    TempDir card;
    MakeCard(card);
    const CardChecksum before = Sum(card);
    EXPECT_EQ(7u, before.entries);  // the card itself and six entries
    EXPECT_EQ(before.hash, Sum(card).hash) << "read twice";
    c.make(card);
    EXPECT_NE(before.hash, Sum(card).hash) << c.change;
  }
}

TEST(CardChecksum, NamesAFolderItCannotOpen) {
  TempDir dir;
  const std::string file = dir.Write("file", "x");
  for (const std::string& path : {dir.File("missing"), file}) {
    CardChecksum sum;
    std::string why;
    EXPECT_FALSE(ComputeCardChecksum(path, sum, why));
    EXPECT_EQ(0u, why.rfind(path + ": ", 0)) << why;
  }
}

}  // namespace
