// The key map: the built-in keys, presses, autorepeats and releases, and key
// map files with bad lines among good ones.
#include "device/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/input_reader.h"
#include "tests/support/temp_dir.h"

namespace {

// A default CKeyMap maps several codes to one key, such as ENTER, KPENTER, OK and SELECT all to
// kRemoteOk. An unmapped code answers 0, and so do 0, KEY_MAX, KEY_MAX + 1 and UINT32_MAX.
TEST(KeyMapTest, BuiltInKeys) {
  const CKeyMap map;
  struct Case {
    uint32_t code;
    int32_t key;
  } cases[] = {
      {KEY_UP, kRemoteUp},           {KEY_DOWN, kRemoteDown},           {KEY_LEFT, kRemoteFocusBack},
      {KEY_RIGHT, kRemoteFocusForward}, {KEY_TAB, kRemoteKeyboard},     {KEY_ENTER, kRemoteOk},
      {KEY_KPENTER, kRemoteOk},      {KEY_PAGEUP, kRemotePageUp},       {KEY_PAGEDOWN, kRemotePageDown},
      {KEY_C, kRemoteCapital},       {KEY_S, kRemoteSmall},             {KEY_OK, kRemoteOk},
      {KEY_SELECT, kRemoteOk},       {KEY_BACK, kRemoteFocusBack},      {KEY_PREVIOUS, kRemoteFocusBack},
      {KEY_NEXT, kRemoteFocusForward}, {KEY_MENU, kRemoteKeyboard},     {KEY_KEYBOARD, kRemoteKeyboard},
      {KEY_CHANNELUP, kRemotePageUp}, {KEY_CHANNELDOWN, kRemotePageDown},
      {KEY_A, 0},                    {KEY_ESC, 0},                      {BTN_TOUCH, 0},
      {0, 0},                        {KEY_MAX, 0},                      {KEY_MAX + 1, 0},
      {UINT32_MAX, 0},
  };
  // Streaming the code names the failing case.
  for (const Case& c : cases) EXPECT_EQ(c.key, map.Lookup(c.code)) << c.code;
}

// The second argument of KeyFor is the evdev value: 1 for a press, 2 for an autorepeat, 0 for a
// release. Only the up, down and page keys give a key on autorepeat, a release never does, and
// values such as 3 or -1 give 0.
TEST(KeyMapTest, PressRepeatRelease) {
  const CKeyMap map;
  struct Case {
    uint32_t code;
    int32_t press, repeat, release;
  } cases[] = {
      {KEY_UP, kRemoteUp, kRemoteUp, 0},
      {KEY_DOWN, kRemoteDown, kRemoteDown, 0},
      {KEY_PAGEUP, kRemotePageUp, kRemotePageUp, 0},
      {KEY_CHANNELDOWN, kRemotePageDown, kRemotePageDown, 0},
      {KEY_ENTER, kRemoteOk, 0, 0},
      {KEY_LEFT, kRemoteFocusBack, 0, 0},
      {KEY_TAB, kRemoteKeyboard, 0, 0},
      {KEY_C, kRemoteCapital, 0, 0},
      {KEY_A, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.press, map.KeyFor(c.code, 1)) << c.code;
    EXPECT_EQ(c.repeat, map.KeyFor(c.code, 2)) << c.code;
    EXPECT_EQ(c.release, map.KeyFor(c.code, 0)) << c.code;
    EXPECT_EQ(0, map.KeyFor(c.code, 3)) << c.code;
    EXPECT_EQ(0, map.KeyFor(c.code, -1)) << c.code;
  }
}

// ParseKeyMap takes a pointer and a length, so the text need not end in a NUL. Problems are
// appended one string per bad line.
std::vector<std::string> Parse(const std::string& text, CKeyMap& map) {
  std::vector<std::string> problems;
  ParseKeyMap(text.data(), text.size(), map, problems);
  return problems;
}

TEST(KeyMapTest, FileReplacesTheBuiltInMapAndSkipsBadLines) {
  // Blank and comment lines still count in the line numbers. Leading spaces, tabs, a trailing
  // comment and a CR before the LF are all accepted. Actions are named or numbered from 1 to 10 in
  // the order the message lists them, so BTN_SOUTH 6 is ok. A numeric code from 1 to 767 is taken
  // as is. The control byte in the key name comes back as '?' in the message.
  const std::string text =
      "# a remote\n"
      "KEY_VOLUMEUP up\n"
      "\n"
      "   KEY_VOLUMEDOWN\tdown   # trailing comment\n"
      "KEY_NOSUCH ok\n"
      "KEY_MUTE jump\n"
      "KEY_RED\n"
      "KEY_GREEN ok extra\n" +
      std::string(kMaxKeyMapLineLength + 1, 'x') + "\n" +
      "0 ok\n"
      "768 ok\n"
      "99999999999999999999 ok\n"
      "KEY_BLUE 11\n"
      "KEY_YELLOW 0\n"
      "KEY_\x1b[2J ok\n"
      "BTN_SOUTH 6\r\n"
      "30 small\n"
      "KEY_VOLUMEUP page-up\n"  // a later line wins
      "KEY_ESC back";           // no newline at the end
  CKeyMap map;
  const std::vector<std::string> problems = Parse(text, map);
  const std::vector<std::string> want = {
      "line 5: unknown key name \"KEY_NOSUCH\"; skipped",
      "line 6: unknown action \"jump\" (up, down, back, forward, keyboard, ok, page-up, page-down, capital, "
      "small or 1 to 10); skipped",
      "line 7: no action after \"KEY_RED\"; skipped",
      "line 8: more than a key and an action; skipped",
      "line 9: longer than 200 characters; skipped",
      "line 10: key code \"0\" out of range (1 to 767); skipped",
      "line 11: key code \"768\" out of range (1 to 767); skipped",
      "line 12: key code \"99999999999999999999\" out of range (1 to 767); skipped",
      "line 13: action \"11\" out of range (1 to 10); skipped",
      "line 14: action \"0\" out of range (1 to 10); skipped",
      "line 15: unknown key name \"KEY_?[2J\"; skipped",
  };
  EXPECT_EQ(want, problems);
  EXPECT_EQ(kRemotePageUp, map.Lookup(KEY_VOLUMEUP));
  EXPECT_EQ(kRemoteDown, map.Lookup(KEY_VOLUMEDOWN));
  EXPECT_EQ(kRemoteOk, map.Lookup(BTN_SOUTH));
  EXPECT_EQ(kRemoteSmall, map.Lookup(30));
  EXPECT_EQ(kRemoteFocusBack, map.Lookup(KEY_ESC));
  // A skipped line leaves its code unmapped.
  for (uint32_t code : {KEY_MUTE, KEY_RED, KEY_GREEN, KEY_BLUE, KEY_YELLOW}) EXPECT_EQ(0, map.Lookup(code)) << code;
  // The built-in keys are gone.
  EXPECT_EQ(0, map.Lookup(KEY_UP));
  EXPECT_EQ(0, map.Lookup(KEY_ENTER));
}

TEST(KeyMapTest, ManyBadLinesAreCounted) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "bad\n";
  text += "KEY_F1 keyboard\n";
  CKeyMap map;
  const std::vector<std::string> problems = Parse(text, map);
  ASSERT_EQ(kMaxKeyMapProblems + 1, problems.size());
  EXPECT_EQ("line 20: no action after \"bad\"; skipped", problems[kMaxKeyMapProblems - 1]);
  EXPECT_EQ("and 5 more bad lines, skipped", problems.back());
  // Lines after the listing limit are still parsed and applied.
  EXPECT_EQ(kRemoteKeyboard, map.Lookup(KEY_F1));
}

TEST(KeyMapTest, LoadingAFile) {
  TempDir dir;
  {
    CKeyMap map;
    std::vector<std::string> problems;
    // LoadKeyMapFile returns true for a readable file even when some lines are skipped.
    EXPECT_TRUE(LoadKeyMapFile(dir.Write("map", "KEY_HOME up\nKEY_END\n").c_str(), map, problems));
    EXPECT_EQ(std::vector<std::string>{"line 2: no action after \"KEY_END\"; skipped"}, problems);
    EXPECT_EQ(kRemoteUp, map.Lookup(KEY_HOME));
    EXPECT_EQ(0, map.Lookup(KEY_UP));
  }
  struct Case {
    std::string path;
    const char* problem;
  } cases[] = {
      {dir.File("missing"), "cannot open: No such file or directory"},
      {dir.Path(), "not a regular file"},
      {dir.Write("big", std::string(kMaxKeyMapFileBytes + 1, '#')), "larger than 64 KiB"},
  };
  for (const Case& c : cases) {
    CKeyMap map;
    std::vector<std::string> problems;
    EXPECT_FALSE(LoadKeyMapFile(c.path.c_str(), map, problems)) << c.path;
    EXPECT_EQ(std::vector<std::string>{c.problem}, problems) << c.path;
    EXPECT_EQ(kRemoteUp, map.Lookup(KEY_UP)) << "the built-in map stays";
  }
  // A file of exactly the bound is read.
  CKeyMap map;
  std::vector<std::string> problems;
  std::string text = "KEY_HOME ok\n";
  text += std::string(kMaxKeyMapFileBytes - text.size(), '#');
  EXPECT_TRUE(LoadKeyMapFile(dir.Write("full", text).c_str(), map, problems));
  EXPECT_EQ(std::vector<std::string>{"line 2: longer than 200 characters; skipped"}, problems);
  EXPECT_EQ(kRemoteOk, map.Lookup(KEY_HOME));
}

}  // namespace
