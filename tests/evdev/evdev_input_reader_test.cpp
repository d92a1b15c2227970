// The evdev reader on a folder of its own (never the host's /dev/input):
// what it says at start, and that nodes which are no evdev devices, found at
// start or plugged in later, give no input and no fault.
#include "device/evdev_input_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

struct Started {
  std::unique_ptr<CEvdevInputReader> reader;
  std::string said;
};

Started Start(const EvdevReaderSetup& setup) {
  testing::internal::CaptureStdout();
  Started s;
  s.reader.reset(new CEvdevInputReader(setup));
  s.said = testing::internal::GetCapturedStdout();
  return s;
}

bool ReadsNothing(CEvdevInputReader& reader) {
  InputEvent e{-1, -1, -1};
  int32_t key = -1;
  const bool touch = reader.ReadTouch(e);
  const bool keys = reader.ReadKey(key);
  return !touch && !keys && key == 0 && e.x == -1;
}

TEST(EvdevInputReaderTest, FolderWithoutDevicesAndOnesPluggedInLater) {
  TempDir dir;
  dir.Write("event0", "not a device");
  dir.Write("mouse0", "");
  EvdevReaderSetup setup;
  setup.inputFolder = dir.Path();
  Started s = Start(setup);
  EXPECT_EQ("kestrel-kms: no touch screen or keys in " + dir.Path() + "; those plugged in later are used\n",
            s.said);
  EXPECT_TRUE(ReadsNothing(*s.reader));
  // A node that appears, or has its permissions changed, is looked at.
  testing::internal::CaptureStdout();
  dir.Write("event1", "");
  ASSERT_EQ(0, chmod(dir.File("event0").c_str(), 0600));
  EXPECT_TRUE(ReadsNothing(*s.reader));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST(EvdevInputReaderTest, MissingFolder) {
  TempDir dir;
  EvdevReaderSetup setup;
  setup.inputFolder = dir.File("none");
  Started s = Start(setup);
  EXPECT_EQ("kestrel-kms: no touch screen or keys in " + dir.File("none") + "\n", s.said);
  EXPECT_TRUE(ReadsNothing(*s.reader));
}

TEST(EvdevInputReaderTest, NamedDevicesThatCannotBeUsed) {
  TempDir dir;
  EvdevReaderSetup setup;
  setup.inputFolder = dir.Path();
  setup.touchDevices = {dir.File("missing")};
  setup.keyDevices = {dir.Write("plain", "")};
  Started s = Start(setup);
  // The reason for the plain file is the ioctl's error, which depends on
  // who answers it (the kernel: ENOTTY; qemu-user: ENOSYS).
  const std::string plain = "kestrel-kms: " + dir.File("plain") + ": not an evdev device: ";
  const size_t cut = s.said.find(plain);
  ASSERT_NE(std::string::npos, cut) << s.said;
  const size_t reasonEnd = s.said.find('\n', cut);
  ASSERT_NE(std::string::npos, reasonEnd);
  EXPECT_EQ("kestrel-kms: " + dir.File("missing") + ": cannot open: No such file or directory\n" + plain +
                "...\nkestrel-kms: no input devices\n",
            s.said.substr(0, cut + plain.size()) + "..." + s.said.substr(reasonEnd));
  EXPECT_TRUE(ReadsNothing(*s.reader));
}

}  // namespace
