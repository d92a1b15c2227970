// The emulated touch and remote drivers against the program's own input
// reader, through real FIFOs.
#include "emu/input_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "device/input_reader.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(InputWriter, RecordsHaveTheDriversLayout) {
  // Records are eight bytes, with 16-bit little-endian fields. -2 gives FE FF, 0x1234 gives 34 12,
  // -32768 gives 00 80, and the last two bytes are zero. A remote record carries its code in byte
  // 5 only.
  const std::array<uint8_t, 8> touch = TouchRecord(-2, 0x1234, -32768);
  EXPECT_EQ((std::array<uint8_t, 8>{0xFE, 0xFF, 0x34, 0x12, 0x00, 0x80, 0, 0}), touch);
  EXPECT_EQ((std::array<uint8_t, 8>{0, 0, 0, 0, 0, 9, 0, 0}), RemoteRecord(9));
}

// Every code from kRemoteUp to kRemoteSmall must survive the round trip. Codes outside that range
// map to raw number 0.
TEST(InputWriter, EveryKeyCodeComesBackThroughTheRemotesTable) {
  for (int32_t code = kRemoteUp; code <= kRemoteSmall; ++code)
    EXPECT_EQ(code, RemoteKeyCode(RawKeyNumber(code))) << code;
  for (int32_t code : {0, -1, 11, 255}) EXPECT_EQ(0, RawKeyNumber(code)) << code;
}

// The device's two FIFOs in a temporary folder, with the writer on them.
class InputFifos : public ::testing::Test {
 protected:
  // The FIFOs must exist before the writer opens them.
  void SetUp() override {
    ASSERT_EQ(0, mkfifo(ts.c_str(), 0600));
    ASSERT_EQ(0, mkfifo(remote.c_str(), 0600));
    ASSERT_TRUE(writer.Open(ts, remote));
  }
  // dir is declared before ts and remote because their initializers call dir.File.
  TempDir dir;
  const std::string ts = dir.File("ts"), remote = dir.File("remote");
  CInputWriter writer;
};

TEST_F(InputFifos, TheProgramsReaderTakesEachRecordOnce) {
  CNoxInputReader reader(ts.c_str(), remote.c_str());
  EXPECT_EQ(0u, writer.Pending());

  ASSERT_TRUE(writer.Touch(kPenPressure, 300, 17));
  ASSERT_TRUE(writer.Touch(0, 300, 17));
  ASSERT_TRUE(writer.Key(kRemoteOk));
  // An out-of-range key is refused and writes nothing: 24 bytes pending is three 8-byte records.
  EXPECT_FALSE(writer.Key(kRemoteSmall + 1));
  EXPECT_EQ(24u, writer.Pending());

  InputEvent e{0, 0, 0};
  ASSERT_TRUE(reader.ReadTouch(e));
  EXPECT_EQ(300, e.x);
  EXPECT_EQ(17, e.y);
  EXPECT_EQ(kPenPressure, e.pressure);
  int32_t key = 0;
  ASSERT_TRUE(reader.ReadKey(key));
  EXPECT_EQ(kRemoteOk, key);
  // One touch and the key have been read, so the release record's 8 bytes remain.
  EXPECT_EQ(8u, writer.Pending());
  ASSERT_TRUE(reader.ReadTouch(e));
  EXPECT_EQ(0, e.pressure);
  EXPECT_EQ(0u, writer.Pending());
  // Empty FIFOs make both reads return false.
  EXPECT_FALSE(reader.ReadTouch(e));
  EXPECT_FALSE(reader.ReadKey(key));
}

TEST_F(InputFifos, AFullFifoRefusesARecordWhole) {
  size_t queued = 0;
  while (writer.Touch(kPenPressure, 1, 1) && queued < 1000000) queued += 8;
  EXPECT_GT(queued, 0u);
  EXPECT_EQ(queued, writer.Pending());  // never a part of a record
}

}  // namespace
