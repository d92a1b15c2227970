// When a shot may be taken: sequences of display changes, input and checks,
// in the program's passes and the device's time, against the settle rules.
#include "emu/settle_detector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using State = CSettleDetector::State;
using Clock = CSettleDetector::Clock;

// One event or check in a case, replayed in order against a fresh detector; ms and passes are
// absolute from the start of the case, not deltas.
struct Step {
  enum Op { kChange, kInput, kCheck } op;
  int ms;           // the device's time
  uint64_t passes;  // the program's passes by then
  char picture;     // kChange: the new picture
  State expect;     // kCheck
  bool found;       // kCheck: the program is found in the sandbox
};

// For changes and inputs, expect and found are filler that the loop never reads.
Step Change(char picture, int ms, uint64_t passes) { return {Step::kChange, ms, passes, picture, State::kBusy, true}; }
Step Input(int ms, uint64_t passes) { return {Step::kInput, ms, passes, 0, State::kBusy, true}; }
Step Expect(State s, int ms, uint64_t passes, bool found = true) { return {Step::kCheck, ms, passes, 0, s, found}; }

// States become strings so that EXPECT_STREQ prints a readable mismatch.
const char* Name(State s) {
  switch (s) {
    case State::kBusy: return "busy";
    case State::kSettled: return "settled";
    case State::kBlinking: return "blinking";
  }
  // Reached only by a value outside the three states.
  return "?";
}

struct Case {
  const char* what;
  std::vector<Step> steps;
};

TEST(SettleDetector, FollowsTheSettleAndBlinkRules) {
  constexpr State kBusy = State::kBusy, kSettled = State::kSettled, kBlinking = State::kBlinking;
  // The cases pin the thresholds at 300 ms and 6 passes after the last change or input, both
  // needed: input at 250 ms and pass 4 settles at 550 ms and pass 10. A blink needs changes at
  // least 3 passes apart (2 apart is drawing) and a pass after the fourth change.
  const Case cases[] = {
      {"settles after enough time and passes, and not before either",
       {Change('A', 0, 0), Expect(kBusy, 299, 6), Expect(kBusy, 300, 5), Expect(kSettled, 300, 6)}},
      {"a display that never changed never settles", {Expect(kBusy, 10000, 1000)}},
      {"time alone settles while the program is not found",
       {Change('A', 0, 0), Expect(kBusy, 299, 0, false), Expect(kSettled, 300, 0, false)}},
      {"input restarts the wait, and so does the change after it",
       {Change('A', 0, 0), Input(250, 4), Expect(kBusy, 300, 10), Expect(kSettled, 550, 10), Change('B', 600, 11),
        Expect(kBusy, 899, 17), Expect(kBusy, 900, 16), Expect(kSettled, 900, 17)}},
      {"a display that keeps changing never settles",
       {Change('A', 0, 0), Change('B', 100, 3), Change('C', 200, 6), Change('D', 290, 9), Expect(kBusy, 300, 10),
        Change('E', 500, 12), Expect(kBusy, 700, 17)}},
      {"blinks between two pictures once a pass follows the fourth change",
       {Change('A', 0, 0), Change('B', 50, 3), Change('A', 100, 6), Expect(kBusy, 120, 7), Change('B', 150, 9),
        Expect(kBusy, 160, 9), Expect(kBlinking, 160, 10)}},
      {"the last four changes count: a blink may follow drawing",
       {Change('C', 0, 0), Change('D', 10, 1), Change('A', 50, 3), Change('B', 100, 6), Change('A', 150, 9),
        Change('B', 200, 12), Expect(kBlinking, 210, 13)}},
      {"changes fewer than kBlinkMinPasses apart are drawing, not a blink",
       {Change('A', 0, 0), Change('B', 50, 3), Change('A', 100, 5), Change('B', 150, 8), Expect(kBusy, 160, 9)}},
      {"three pictures in turn are not a blink",
       {Change('A', 0, 0), Change('B', 50, 3), Change('C', 100, 6), Change('A', 150, 9), Expect(kBusy, 160, 10)}},
      {"nothing blinks while the program is not found",
       {Change('A', 0, 0), Change('B', 50, 3), Change('A', 100, 6), Change('B', 150, 9),
        Expect(kBusy, 160, 10, false)}},
      {"input forgets the blink so far",
       {Change('A', 0, 0), Change('B', 50, 3), Change('A', 100, 6), Change('B', 150, 9), Input(155, 10),
        Expect(kBusy, 160, 11), Change('A', 200, 12), Change('B', 250, 15), Change('A', 300, 18),
        Expect(kBusy, 310, 19), Change('B', 350, 21), Expect(kBlinking, 360, 22)}},
      {"settled wins over blinking",
       {Change('A', 0, 0), Change('B', 50, 3), Change('A', 100, 6), Change('B', 150, 9), Expect(kSettled, 450, 15)}},
  };
  // Only differences from t0 matter, so the clock's epoch serves as the start.
  const Clock::time_point t0{};
  for (const Case& c : cases) {
    CSettleDetector d;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      const Clock::time_point at = t0 + std::chrono::milliseconds(s.ms);
      // The letter times an odd 64-bit constant is a one-to-one map mod 2^64, so equal letters
      // give equal values and different letters different ones.
      if (s.op == Step::kChange) d.Changed(static_cast<uint64_t>(s.picture) * 0x9E3779B97F4A7C15ull, s.passes, at);
      if (s.op == Step::kInput) d.Stimulus(s.passes, at);
      if (s.op == Step::kCheck) {
        // Check gets both the time and the pass count, so each check exercises both thresholds at
        // once; the step index names the failing check.
        EXPECT_STREQ(Name(s.expect), Name(d.Check(at, s.found, s.passes))) << c.what << ", step " << i;
      }
    }
  }
}

// BlinkPicture returns a reference to one of its arguments, and the tests compare addresses.
TEST(SettleDetector, ABlinkIsShotAsThePictureThatComesFirstPixelByPixel) {
  CRgbPicture a, b;
  a.Resize(2, 1);
  b.Resize(2, 1);
  // At byte 0, a holds 1 and b holds 0; at the later byte, b holds 200 against a's 0, so the first
  // differing byte decides.
  a.At(0, 0)[0] = 1;  // a is the later at the first byte, the earlier further on
  b.At(1, 0)[2] = 200;
  // Both argument orders pick b, so a blink is shot the same whichever phase was caught.
  EXPECT_EQ(&b, &CSettleDetector::BlinkPicture(a, b));
  EXPECT_EQ(&b, &CSettleDetector::BlinkPicture(b, a));
  // With equal pictures, the one argument comes back.
  EXPECT_EQ(&a, &CSettleDetector::BlinkPicture(a, a));
}

}  // namespace
