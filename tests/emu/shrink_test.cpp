// The shrinker against fake predicates: it finds the events that matter,
// removes halves before single events, never keeps an event after the
// failure, and stops at its cap.
#include "emu/shrink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

bool Holds(const std::vector<size_t>& c, size_t event) { return std::find(c.begin(), c.end(), event) != c.end(); }

// Fails when every event of `needed` is in the candidate, at the place of its last one.
ShrinkPredicate FailsWith(std::set<size_t> needed, std::vector<std::vector<size_t>>* tried = nullptr) {
  return [needed, tried](const std::vector<size_t>& c) -> std::optional<size_t> {
    if (tried != nullptr) tried->push_back(c);
    size_t last = 0;
    for (size_t e : needed) {
      const auto at = std::find(c.begin(), c.end(), e);
      if (at == c.end()) return std::nullopt;
      last = std::max(last, static_cast<size_t>(at - c.begin()));
    }
    return last;
  };
}

TEST(Shrink, KeepsOnlyTheEventsThatMatter) {
  const struct {
    size_t count;
    std::set<size_t> needed;
  } cases[] = {{1, {0}}, {8, {3, 7}}, {100, {0, 99}}, {200, {17, 18, 150}}, {37, {36}}};
  for (const auto& c : cases) {
    const size_t failedAt = *c.needed.rbegin();
    const ShrinkResult r = ShrinkEvents(c.count, failedAt, FailsWith(c.needed), 1000);
    EXPECT_EQ(std::vector<size_t>(c.needed.begin(), c.needed.end()), r.kept) << c.count;
    EXPECT_FALSE(r.capped);
  }
}

// Halves first, then ever smaller runs of neighbours, single events last.
TEST(Shrink, RemovesHalvesThenOneByOne) {
  std::vector<std::vector<size_t>> tried;
  const ShrinkResult r = ShrinkEvents(16, 15, FailsWith({5, 15}, &tried), 1000);
  ASSERT_FALSE(tried.empty());
  EXPECT_EQ(8u, tried[0].size());  // the first half gone
  EXPECT_FALSE(Holds(tried[0], 0));
  size_t previousRemoved = 16;
  size_t before = 16;
  bool single = false;
  for (const auto& c : tried) {
    // Each try removes a run from the last failing candidate; runs never grow.
    const size_t removed = before - c.size();
    EXPECT_LE(removed, previousRemoved);
    previousRemoved = removed;
    single = single || removed == 1;
    if (FailsWith({5, 15})(c)) before = c.size();
  }
  EXPECT_TRUE(single);
  EXPECT_EQ((std::vector<size_t>{5, 15}), r.kept);
}

// Events after the failure are never tried, and a try that fails earlier
// drops what came after it.
TEST(Shrink, DropsWhatCameAfterTheFailure) {
  std::vector<std::vector<size_t>> tried;
  ShrinkEvents(40, 9, FailsWith({2, 9}, &tried), 1000);
  for (const auto& c : tried)
    for (size_t e : c) EXPECT_LE(e, 9u);
  // Event 4 alone fails, at once wherever it is: what follows it goes.
  const ShrinkResult r = ShrinkEvents(10, 9, FailsWith({4}), 1000);
  EXPECT_EQ((std::vector<size_t>{4}), r.kept);
}

TEST(Shrink, StopsAtTheCap) {
  int calls = 0;
  const ShrinkResult r = ShrinkEvents(
      64, 63,
      [&](const std::vector<size_t>& c) -> std::optional<size_t> {
        ++calls;
        return Holds(c, 10) && Holds(c, 50) ? std::optional<size_t>(c.size() - 1) : std::nullopt;
      },
      3);
  EXPECT_EQ(3, calls);
  EXPECT_EQ(3, r.tries);
  EXPECT_TRUE(r.capped);
  EXPECT_TRUE(Holds(r.kept, 10) && Holds(r.kept, 50));
}

// A fault on the way out, after the events, may need none of them; one that
// no smaller run shows keeps them all.
TEST(Shrink, EndsWithNoneOrAll) {
  const ShrinkResult none = ShrinkEvents(
      12, 12, [](const std::vector<size_t>& c) -> std::optional<size_t> { return c.size(); }, 1000);
  EXPECT_TRUE(none.kept.empty());
  const ShrinkResult all = ShrinkEvents(
      5, 4, [](const std::vector<size_t>&) -> std::optional<size_t> { return std::nullopt; }, 1000);
  EXPECT_EQ((std::vector<size_t>{0, 1, 2, 3, 4}), all.kept);
  EXPECT_FALSE(all.capped);
}

}  // namespace
