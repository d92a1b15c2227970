// What the emulator lends a card, and what it tells the user.
#include "emu/card_lending.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace {

// LookAtCard reports the filter file and the skin folder only when the name and the kind both
// match. An empty card gives neither.
TEST(CardLending, LooksForTheFilterFileAndTheSkinFolder) {
  TempDir card;
  EXPECT_FALSE(LookAtCard(card.Path()).config);
  EXPECT_FALSE(LookAtCard(card.Path()).skin);
  // A folder named like the filter file, and a file named like the skin folder, do not count.
  ASSERT_EQ(0, mkdir(card.File("kestrel").c_str(), 0755));
  // The filter file's name is made as a folder here. A match on the name alone must leave config
  // false.
  ASSERT_EQ(0, mkdir(card.File("kestrel/config.txt").c_str(), 0755));
  // This plain file takes the skin folder's name, so skin must stay false until a real folder is
  // there.
  card.Write("skin", "");
  EXPECT_FALSE(LookAtCard(card.Path()).config);
  EXPECT_FALSE(LookAtCard(card.Path()).skin);
  TempDir full;
  ASSERT_EQ(0, mkdir(full.File("kestrel").c_str(), 0755));
  full.Write("kestrel/config.txt", "");
  ASSERT_EQ(0, mkdir(full.File("skin").c_str(), 0755));
  EXPECT_TRUE(LookAtCard(full.Path()).config);
  EXPECT_TRUE(LookAtCard(full.Path()).skin);
}

// PlanCardLending decides from the options and from what the card holds. The first CardHolds field
// is the filter file and the second the skin folder, as the "lacking the skin" case shows with
// {true, false}.
TEST(CardLending, LendsWhatIsAskedOrMissingAndSaysSo) {
  const std::string noConfig = "the card has no kestrel/config.txt, so the program lists no names: --filter TEXT";
  const std::string noSkin = "the card has no skin folder, so the program draws with its built-in font: --demo-skin";
  // With lendMissing and no filter file on the card, the lent filter file is empty (configText
  // ""), so nothing is filtered out.
  const std::string lentEmpty = "lending kestrel/config.txt with the empty filter, which every name passes, read-only";
  const std::string lentSkin = "lending the demo's skin folder, read-only; the card itself is not written";
  const struct {
    const char* what;
    std::vector<std::string> filters;
    bool demoSkin, lendMissing, writable;
    CardHolds holds;
    bool config;
    const char* configText;
    bool skin;
    std::vector<std::string> notes;  // the start of each
  } cases[] = {
      {"as it is, lacking both", {}, false, false, false, {false, false}, false, "", false, {noConfig, noSkin}},
      {"as it is, holding both", {}, false, false, false, {true, true}, false, "", false, {}},
      {"lend missing, lacking both", {}, false, true, false, {false, false}, true, "", true, {lentEmpty, lentSkin}},
      {"lend missing, holding both", {}, false, true, false, {true, true}, false, "", false, {}},
      {"lend missing, lacking the skin", {}, false, true, false, {true, false}, false, "", true, {lentSkin}},
      {"two filters over the card's own",
       {"notes", ".txt"}, false, false, false, {true, true}, true, "notes\n.txt", false,
       {"lending kestrel/config.txt with the filters \"notes\" and \".txt\", read-only"}},
      {"filters win over lend missing",
       {"a", ""}, false, true, false, {false, false}, true, "a\n", true,
       {"lending kestrel/config.txt with the filters \"a\" and \"\"", lentSkin}},
      {"the demo skin over the card's own", {}, true, false, false, {true, true}, false, "", true, {lentSkin}},
      {"a writable card is its own",
       {}, false, true, true, {false, false}, false, "", false,
       {"the card has no kestrel/config.txt, so the program lists no names: put one filter per line in it",
        "the card has no skin folder, so the program draws with its built-in font: copy a skin folder onto it"}},
  };
  for (const auto& c : cases) {
    EmuOptions o;
    o.filters = c.filters;
    o.demoSkin = c.demoSkin;
    o.lendMissing = c.lendMissing;
    o.writableCard = c.writable;
    // Each case starts from fresh EmuOptions, so options left unset keep their defaults.
    const CardLending plan = PlanCardLending(o, c.holds);
    EXPECT_EQ(c.config, plan.config) << c.what;
    // The filters are joined with newlines and get no final newline: {"notes", ".txt"} gives
    // "notes\n.txt". An empty last filter still leaves its separator, so {"a", ""} gives "a\n".
    EXPECT_EQ(c.configText, plan.configText) << c.what;
    EXPECT_EQ(c.skin, plan.skin) << c.what;
    // The note count must match exactly before the loop indexes plan.notes, and the notes are
    // compared in order.
    ASSERT_EQ(c.notes.size(), plan.notes.size()) << c.what;
    for (size_t i = 0; i < c.notes.size(); ++i) {
      // rfind(prefix, 0) returns 0 only when the note starts with the prefix. Text after the
      // expected start is not checked.
      EXPECT_EQ(0u, plan.notes[i].rfind(c.notes[i], 0)) << c.what << ": " << plan.notes[i];
    }
  }
}

}  // namespace
