// The monkey's events: the same seed gives the same events on any library,
// the weights decide the kinds, and every event is one the scenario format
// reads back.
#include "emu/monkey.h"

#include <gtest/gtest.h>

#include <map>

#include "device/input_reader.h"

namespace {

std::string Text(const MonkeyEvent& e) {
  std::string text = MonkeyEventName(e.kind);
  for (const ScenarioStep& s : e.steps) text += "; " + FormatScenarioStep(s);
  return text;
}

std::vector<std::string> Stream(uint64_t seed, const MonkeyWeights& w, int n, int32_t width = 320,
                                int32_t height = 240) {
  CMonkeyGenerator g(seed, w, width, height);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(Text(g.Next()));
  return out;
}

// SplitMix64's published first outputs: the stream is the generator's own,
// not a library's.
TEST(MonkeyRandom, IsSplitMix64) {
  CMonkeyRandom r(0);
  EXPECT_EQ(0xE220A8397B1DCDAFull, r.Next());
  EXPECT_EQ(0x6E789E6AA1B965F4ull, r.Next());
  CMonkeyRandom b(1);
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = b.Between(-3, 3);
    EXPECT_GE(v, -3);
    EXPECT_LE(v, 3);
  }
  EXPECT_EQ(0u, b.Below(0));
}

TEST(MonkeyGenerator, TheSameSeedGivesTheSameEvents) {
  const MonkeyWeights w;
  EXPECT_EQ(Stream(42, w, 300), Stream(42, w, 300));
  EXPECT_NE(Stream(42, w, 300), Stream(43, w, 300));
  EXPECT_EQ(Stream(UINT64_MAX, w, 50), Stream(UINT64_MAX, w, 50));
}

TEST(MonkeyGenerator, WeightsDecideTheKinds) {
  const struct {
    MonkeyWeights w;
    std::map<MonkeyEvent::Kind, double> share;  // kinds not named never come
  } cases[] = {
      {{6, 2, 4, 1, 1},
       {{MonkeyEvent::kTap, 6 / 14.0}, {MonkeyEvent::kDrag, 2 / 14.0}, {MonkeyEvent::kKey, 4 / 14.0},
        {MonkeyEvent::kCard, 1 / 14.0}, {MonkeyEvent::kHandoff, 1 / 14.0}}},
      {{0, 0, 1, 0, 0}, {{MonkeyEvent::kKey, 1.0}}},
      {{1, 0, 0, 0, 3}, {{MonkeyEvent::kTap, 0.25}, {MonkeyEvent::kHandoff, 0.75}}},
      {{0, 5, 0, 5, 0}, {{MonkeyEvent::kDrag, 0.5}, {MonkeyEvent::kCard, 0.5}}},
  };
  constexpr int kEvents = 4000;
  for (const auto& c : cases) {
    CMonkeyGenerator g(7, c.w, 320, 240);
    std::map<MonkeyEvent::Kind, int> count;
    for (int i = 0; i < kEvents; ++i) ++count[g.Next().kind];
    for (const auto& [kind, n] : count) {
      ASSERT_TRUE(c.share.count(kind)) << FormatMonkeyWeights(c.w) << " gave a " << MonkeyEventName(kind);
      EXPECT_NEAR(c.share.at(kind), static_cast<double>(n) / kEvents, 0.03) << MonkeyEventName(kind);
    }
  }
}

// Taps and drags stay on the panel or just off its edge; a drag presses,
// moves and releases where it last moved; keys are the remote's; a handoff
// waits between its two handovers and expects a redraw; card events pull and
// put back in turn, and a fresh run starts with the card in.
TEST(MonkeyGenerator, EventsAreWellFormed) {
  for (const auto& size : {std::pair<int32_t, int32_t>{320, 240}, {480, 272}}) {
    const auto [width, height] = size;
    CMonkeyGenerator g(9, MonkeyWeights{}, width, height);
    int widgetTaps = 0, taps = 0;
    ScenarioStep::Kind lastCard = ScenarioStep::kInsertCard;
    for (int i = 0; i < 3000; ++i) {
      const MonkeyEvent e = g.Next();
      const ScenarioStep& first = e.steps.front();
      switch (e.kind) {
        case MonkeyEvent::kTap:
          ASSERT_EQ(1u, e.steps.size());
          EXPECT_GE(first.x, -16);
          EXPECT_LT(first.x, width + 16);
          EXPECT_GE(first.y, -16);
          EXPECT_LT(first.y, height + 16);
          ++taps;
          // The bottom row of buttons and keys.
          if (first.y >= 192 * height / 240 && first.y < height) ++widgetTaps;
          break;
        case MonkeyEvent::kDrag:
          ASSERT_GE(e.steps.size(), 3u);
          EXPECT_EQ(ScenarioStep::kPress, first.kind);
          EXPECT_EQ(ScenarioStep::kRelease, e.steps.back().kind);
          EXPECT_EQ(e.steps[e.steps.size() - 2].x, e.steps.back().x);
          for (size_t m = 1; m + 1 < e.steps.size(); ++m) {
            EXPECT_EQ(ScenarioStep::kMove, e.steps[m].kind);
            EXPECT_TRUE(e.steps[m].x >= 0 && e.steps[m].x < width && e.steps[m].y >= 0 && e.steps[m].y < height);
          }
          break;
        case MonkeyEvent::kKey:
          EXPECT_TRUE(first.value >= kRemoteUp && first.value <= kRemoteSmall);
          break;
        case MonkeyEvent::kCard:
          EXPECT_NE(lastCard, first.kind);
          lastCard = first.kind;
          break;
        case MonkeyEvent::kHandoff:
          ASSERT_EQ(4u, e.steps.size());
          EXPECT_EQ(ScenarioStep::kInactive, first.kind);
          EXPECT_EQ(ScenarioStep::kWait, e.steps[1].kind);
          EXPECT_GE(e.steps[1].value, CMonkeyGenerator::kMinHandoffMs);
          EXPECT_LE(e.steps[1].value, CMonkeyGenerator::kMaxHandoffMs);
          EXPECT_EQ(ScenarioStep::kActive, e.steps[2].kind);
          EXPECT_EQ(ScenarioStep::kExpectRedraw, e.steps[3].kind);
          break;
      }
    }
    // A sixth of the panel's height, tapped more than its share.
    EXPECT_GT(widgetTaps, taps / 5);
  }
  CMonkeyGenerator g(1, MonkeyWeights{0, 0, 0, 1, 0}, 320, 240);
  EXPECT_EQ(ScenarioStep::kPullCard, g.Next().steps[0].kind);
  g.CardInserted();
  EXPECT_EQ(ScenarioStep::kPullCard, g.Next().steps[0].kind);
  EXPECT_EQ(ScenarioStep::kInsertCard, g.Next().steps[0].kind);
}

TEST(MonkeyOptions, WeightsAndSeeds) {
  const struct {
    const char* text;
    bool ok;
    const char* weights;  // after a good parse, from the defaults
  } weights[] = {
      {"tap=6,drag=2,key=4,card=1,handoff=1", true, "tap=6,drag=2,key=4,card=1,handoff=1"},
      {"card=0", true, "tap=6,drag=2,key=4,card=0,handoff=1"},
      {"key=1000,tap=0", true, "tap=0,drag=2,key=1000,card=1,handoff=1"},
      {"tap=0,drag=0,key=0,card=0,handoff=0", false, ""},
      {"tap=1001", false, ""},
      {"tap=-1", false, ""},
      {"tap", false, ""},
      {"swipe=1", false, ""},
      {"tap=1,", false, ""},
      {"", false, ""},
  };
  for (const auto& c : weights) {
    MonkeyWeights w;
    std::string error;
    EXPECT_EQ(c.ok, ParseMonkeyWeights(c.text, w, error)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.weights, FormatMonkeyWeights(w)) << c.text;
    } else {
      EXPECT_EQ(0u, error.find("--weights")) << error;
    }
  }
  const struct {
    const char* word;
    bool ok;
    uint64_t seed;
  } seeds[] = {{"0", true, 0},        {"18446744073709551615", true, UINT64_MAX},
               {"0xFFFFffffFFFFffff", true, UINT64_MAX}, {"0x10", true, 16},
               {"18446744073709551616", false, 0}, {"-1", false, 0}, {"0x", false, 0}, {"12a", false, 0},
               {"", false, 0},        {" 1", false, 0}};
  for (const auto& c : seeds) {
    uint64_t seed = 99;
    EXPECT_EQ(c.ok, ParseMonkeySeed(c.word, seed)) << c.word;
    if (c.ok) {
      EXPECT_EQ(c.seed, seed) << c.word;
    }
  }
}

}  // namespace
