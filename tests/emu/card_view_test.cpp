// The card view's refusals; what the program sees through a view is tested
// in a real sandbox (sandbox_test.cpp).
#include "emu/card_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(CardView, RefusesWhatCannotBeLentSafely) {
  TempDir card, lent;
  const std::string file = lent.Write("config.txt", "");
  const struct {
    std::string card;
    LentEntry lent;
    std::string error;
  } cases[] = {
      {card.Path(), {file, ""}, "a lent path must be a plain path below the card, not \"\""},
      {card.Path(), {file, "/kestrel/config.txt"}, "not \"/kestrel/config.txt\""},
      {card.Path(), {file, "kestrel//config.txt"}, "not \"kestrel//config.txt\""},
      {card.Path(), {file, "../config.txt"}, "not \"../config.txt\""},
      {card.Path(), {file, "kestrel/./config.txt"}, "not \"kestrel/./config.txt\""},
      {card.Path(), {lent.File("none"), "skin"}, "cannot lend " + lent.File("none") + ": No such file"},
      {file, {file, "skin"}, "the card folder " + file + " is not a folder"},
  };
  for (const auto& c : cases) {
    std::vector<SandboxMount> view{{SandboxMount::Kind::kDir, "", "/stale"}};
    std::string error;
    EXPECT_FALSE(ComposeCardView(c.card, {c.lent}, view, error)) << c.lent.second;
    EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    EXPECT_TRUE(view.empty());
  }
}

TEST(CardView, RefusesACardPastTheBound) {
  TempDir card, lent;
  const std::string file = lent.Write("config.txt", "");
  for (size_t i = 0; i < kMaxCardViewEntries; ++i) card.Write(std::to_string(i), "");
  std::vector<SandboxMount> view;
  std::string error;
  // The card's entries and four steps more: the folder mount, the lent
  // file's folder and bind, the read-only remount.
  EXPECT_FALSE(ComposeCardView(card.Path(), {{file, "kestrel/config.txt"}}, view, error));
  EXPECT_NE(std::string::npos, error.find("too many entries")) << error;
  // Four entries fewer: exactly at the bound.
  for (const char* name : {"0", "1", "2", "3"}) unlink(card.File(name).c_str());
  EXPECT_TRUE(ComposeCardView(card.Path(), {{file, "kestrel/config.txt"}}, view, error)) << error;
  EXPECT_EQ(kMaxCardViewEntries, view.size());
}

}  // namespace
