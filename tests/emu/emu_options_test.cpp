// The emulator's command line.
#include "emu/emu_options.h"

#include <gtest/gtest.h>

namespace {

// Everything after "--" is the program's command line, even words that look like the emulator's
// own options, such as the final "--card".
TEST(EmuOptions, ReadsTheOptionsAndTheProgram) {
  EmuOptions o;
  std::string error;
  ASSERT_TRUE(ParseEmuOptions({"--card", "/c", "--writable-card", "--model", "144", "--scenario", "s.txt", "--out",
                               "o", "--goldens", "g", "--log", "l", "--timeout", "9", "--", "qemu-arm", "-L", "/x",
                               "prog", "--card"},
                              o, error))
      << error;
  EXPECT_EQ("/c", o.card);
  EXPECT_TRUE(o.writableCard);
  EXPECT_EQ(144, o.model);
  EXPECT_EQ("s.txt", o.scenario);
  EXPECT_EQ("o", o.outDir);
  EXPECT_EQ("g", o.goldenDir);
  EXPECT_EQ("l", o.log);
  EXPECT_EQ(9, o.timeoutSeconds);
  EXPECT_EQ((std::vector<std::string>{"qemu-arm", "-L", "/x", "prog", "--card"}), o.command);
  EmuOptions w;
  // A second, fresh EmuOptions shows the defaults of what this parse leaves out.
  ASSERT_TRUE(ParseEmuOptions({"--window", "--scale", "3"}, w, error));
  EXPECT_TRUE(w.window);
  EXPECT_EQ(3, w.scale);
  // The model is 27 when --model is not given.
  EXPECT_EQ(27, w.model);
}

// Each --filter adds one entry in the order given. An empty filter is kept as an entry of its own,
// not dropped.
TEST(EmuOptions, ReadsWhatIsLentOverTheCard) {
  EmuOptions o;
  std::string error;
  ASSERT_TRUE(ParseEmuOptions({"--filter", "", "--filter", ".txt", "--demo-skin", "--lend-missing"}, o, error)) << error;
  EXPECT_EQ((std::vector<std::string>{"", ".txt"}), o.filters);
  EXPECT_TRUE(o.demoSkin);
  EXPECT_TRUE(o.lendMissing);
  // Missing files are not lent over a writable card, so the two go together.
  EmuOptions w;
  // --lend-missing with --writable-card parses without error, unlike --filter or --demo-skin with
  // it. The lending plan then lends nothing and only gives hints.
  EXPECT_TRUE(ParseEmuOptions({"--lend-missing", "--writable-card"}, w, error)) << error;
}

// Each bad command line must fail with exactly this whole message. The ranges are inclusive:
// --model 0 to 1000000, --scale 1 to 8, --timeout 1 to 3600. A single 4096-byte filter is already
// over the filter size limit. Filters and the demo skin are refused whenever the card is writable,
// whether by the user's flag, by --copy-card or by the monkey's card pulls.
TEST(EmuOptions, BadOptionsAreNamed) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"--card"}, "--card needs a value"},
      {{"--model", "27x"}, "--model takes a whole number from 0 to 1000000, not \"27x\""},
      {{"--scale", "9"}, "--scale takes a whole number from 1 to 8, not \"9\""},
      {{"--timeout", "0"}, "--timeout takes a whole number from 1 to 3600, not \"0\""},
      {{"--"}, "-- must be followed by the program to run"},
      {{"--window", "--scenario", "s"}, "--window and --scenario cannot be used together"},
      // The checks after the options hold also when a program follows.
      {{"--window", "--scenario", "s", "--", "prog"}, "--window and --scenario cannot be used together"},
      {{"--filter"}, "--filter needs a value"},
      {{"--filter", "a\nb"}, "--filter takes one line; give it once for each filter"},
      {{"--filter", std::string(4096, 'x')},
       "the filters come to more than 4096 bytes, more than the program reads of its kestrel/config.txt"},
      {{"--writable-card", "--filter", ""},
       "--filter and --demo-skin lend files over a read-only card, not over a --writable-card"},
      {{"--demo-skin", "--writable-card"},
       "--filter and --demo-skin lend files over a read-only card, not over a --writable-card"},
      {{"--events", "5"}, "--events goes with --monkey"},
      {{"--monkey", "1", "--events", "5", "--minutes", "2"}, "--events and --minutes cannot be used together: give one"},
      {{"--monkey", "x"}, "--monkey takes a seed from 0 to 18446744073709551615 (or 0x and hexadecimal), not \"x\""},
      {{"--monkey", "1", "--scenario", "s"}, "--monkey cannot be used with --window or --scenario"},
      // Random input on the user's own card, writable: refused.
      {{"--monkey", "1", "--writable-card", "--weights", "card=0"},
       "--monkey with --writable-card would let random input change your card: leave it out (card pulls run on a copy)"},
      {{"--monkey", "1", "--filter", ""},
       "--filter and --demo-skin lend files over a read-only card, not over the writable copy that the monkey's card "
       "pulls (--weights card=0 leaves them out) needs"},
      {{"--copy-card", "--demo-skin"},
       "--filter and --demo-skin lend files over a read-only card, not over the writable copy that --copy-card needs"},
  };
  for (const auto& c : cases) {
    EmuOptions o;
    std::string error;
    // c.args[0] labels a failing case, since every case has at least one argument.
    EXPECT_FALSE(ParseEmuOptions(c.args, o, error)) << c.args[0];
    EXPECT_EQ(c.error, error);
  }
}

// The seed "0x2a" is hexadecimal and reads as 42. Because --minutes is given, monkeyEvents stays
// 0.
TEST(EmuOptions, ReadsTheMonkeysOptions) {
  EmuOptions o;
  std::string error;
  ASSERT_TRUE(ParseEmuOptions({"--monkey", "0x2a", "--minutes", "3", "--weights", "card=0,key=9", "--rss-limit-mb",
                               "64", "--hang-seconds", "5", "--shrink-tries", "0", "--filter", ""},
                              o, error))
      << error;
  EXPECT_TRUE(o.monkey);
  EXPECT_EQ(42u, o.monkeySeed);
  EXPECT_EQ(3, o.monkeyMinutes);
  EXPECT_EQ(0, o.monkeyEvents);
  // --weights changes only the kinds it names and keeps the defaults for the rest: key 4 becomes 9
  // and card 1 becomes 0. The format always lists the kinds in the same fixed order.
  EXPECT_EQ("tap=6,drag=2,key=9,card=0,handoff=1", FormatMonkeyWeights(o.monkeyWeights));
  EXPECT_EQ(64, o.rssLimitMb);
  EXPECT_EQ(5, o.hangSeconds);
  EXPECT_EQ(0, o.shrinkTries);
  // With card=0 the monkey never pulls the card, so no writable copy is needed. That is also why
  // --filter "" is accepted here, while the bad-options test refuses it alongside the card pulls.
  EXPECT_FALSE(EmuRunsOnCardCopy(o));
  EmuOptions d;
  ASSERT_TRUE(ParseEmuOptions({"--monkey", "7"}, d, error)) << error;
  // With neither --events nor --minutes, the run length falls back to kDefaultMonkeyEvents.
  EXPECT_EQ(kDefaultMonkeyEvents, d.monkeyEvents);
  EXPECT_TRUE(EmuRunsOnCardCopy(d));  // the default weights pull the card
}

}  // namespace
