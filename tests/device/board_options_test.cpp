// The board program's options: what each sets, what is left for the
// program's own arguments, and the one-line refusals.
#include "device/board_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gathers everything one parse yields, so each case can check the result, the filled options, the
// leftover arguments and the error text together.
struct Parsed {
  BoardParse result;
  BoardOptions options;
  std::vector<std::string> rest;
  std::string error;
};

// Prepends a program name as argv[0], as a real command line has, so the parser sees the shape it
// gets from main.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "kestrel-kms");
  std::vector<char*> argv;
  // The char pointers point into the strings in args, so args must outlive the parse.
  for (std::string& a : args) argv.push_back(&a[0]);
  Parsed p;
  std::vector<char*> rest;
  p.result = ParseBoardOptions(static_cast<int>(argv.size()), argv.data(), p.options, rest, p.error);
  // Copies the leftovers into owned strings before args, which their pointers point into, is
  // destroyed on return.
  for (char* r : rest) p.rest.emplace_back(r);
  return p;
}

TEST(BoardOptionsTest, EachOptionSetsItsFieldAndTheRestStaysInOrder) {
  // Options are mixed with the positional "/mnt/sdcard/" and "x", and --touch is given twice to
  // show that repeats add to a list.
  Parsed p = Parse({"/mnt/sdcard/", "--drm", "/dev/dri/card1", "--size", "480x272", "--touch", "/dev/input/event3",
                    "--touch", "/dev/input/event4", "--keys", "/dev/input/event0", "--rotate", "270", "--swap-xy",
                    "--invert-x", "--invert-y", "--keymap", "/etc/keys", "x"});
  ASSERT_EQ(BoardParse::kRun, p.result) << p.error;
  EXPECT_EQ("/dev/dri/card1", p.options.drmDevice);
  EXPECT_EQ(480u, p.options.width);
  EXPECT_EQ(272u, p.options.height);
  EXPECT_EQ((std::vector<std::string>{"/dev/input/event3", "/dev/input/event4"}), p.options.touchDevices);
  EXPECT_EQ((std::vector<std::string>{"/dev/input/event0"}), p.options.keyDevices);
  EXPECT_EQ(270, p.options.rotate);
  EXPECT_TRUE(p.options.swapXY && p.options.invertX && p.options.invertY);
  EXPECT_EQ("/etc/keys", p.options.keymapFile);
  // The program name and the positionals come back in their original order, with every option and
  // its value taken out.
  EXPECT_EQ((std::vector<std::string>{"kestrel-kms", "/mnt/sdcard/", "x"}), p.rest);

  // With no options at all, the defaults are a 320x240 screen, no rotation, and no DRM or touch
  // device.
  Parsed none = Parse({});
  ASSERT_EQ(BoardParse::kRun, none.result);
  EXPECT_EQ(320u, none.options.width);
  EXPECT_EQ(240u, none.options.height);
  EXPECT_TRUE(none.options.drmDevice.empty() && none.options.touchDevices.empty());
  EXPECT_EQ(0, none.options.rotate);
  // --help is honoured even after a positional argument.
  EXPECT_EQ(BoardParse::kHelp, Parse({"x", "--help"}).result);
}

// Each size case breaks one rule: too small, portrait, too large, an extra field, a missing width,
// or too many digits to fit.
TEST(BoardOptionsTest, BadValuesAreRefusedWithOneLine) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--size", "200x100"}, "--size 200x100: give WxH, landscape, from 320x240 to 1024x768"},
      {{"--size", "240x320"}, "--size 240x320: give WxH, landscape, from 320x240 to 1024x768"},
      {{"--size", "2000x1000"}, "--size 2000x1000: give WxH, landscape, from 320x240 to 1024x768"},
      {{"--size", "320x240x1"}, "--size 320x240x1: give WxH, landscape, from 320x240 to 1024x768"},
      {{"--size", "x240"}, "--size x240: give WxH, landscape, from 320x240 to 1024x768"},
      {{"--size", "99999999999999999999x240"},
       "--size 99999999999999999999x240: give WxH, landscape, from 320x240 to 1024x768"},
      {{"--rotate", "45"}, "--rotate 45: give 0, 90, 180 or 270"},
      {{"--rotate", "-90"}, "--rotate -90: give 0, 90, 180 or 270"},
      {{"--rotate", "360"}, "--rotate 360: give 0, 90, 180 or 270"},
      {{"--drm"}, "--drm needs a value"},
      {{"--keymap", ""}, "--keymap needs a value"},
      {{"--fast"}, "unknown option --fast (--help lists them)"},
  };
  for (const auto& c : cases) {
    Parsed p = Parse(c.args);
    // Streaming args[0] names the failing case in the test output.
    EXPECT_EQ(BoardParse::kError, p.result) << c.args[0];
    EXPECT_EQ(c.error, p.error);
  }
}

}  // namespace
