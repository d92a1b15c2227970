#pragma once
// The monkey's random input: a small seeded generator of its own (the same
// seed gives the same events with any standard library), the weights of the
// kinds of event, and the events as scenario steps. Pure: nothing here
// touches the device.

#include <cstdint>
#include <string>
#include <vector>

#include "emu/scenario.h"

// SplitMix64: a 64-bit state, every seed (0 too) a good stream.
class CMonkeyRandom {
 public:
  explicit CMonkeyRandom(uint64_t seed) : iState(seed) {}
  uint64_t Next();
  // Uniform in [0, n) for n > 0, without the modulo's bias; 0 for n == 0.
  uint32_t Below(uint32_t n);
  // Uniform in [low, high], low <= high.
  int32_t Between(int32_t low, int32_t high);

 private:
  uint64_t iState;
};

// A seed as the user gives it: a whole number from 0 to 2^64 - 1, decimal or
// with 0x in hexadecimal.
bool ParseMonkeySeed(const std::string& word, uint64_t& seed);

// How often each kind of event comes, relative to the others; 0 never.
struct MonkeyWeights {
  int32_t tap = 6;
  int32_t drag = 2;
  int32_t key = 4;
  int32_t card = 1;     // the card pulled, or put back when it is out
  int32_t handoff = 1;  // the display handed to another process and back
};
inline constexpr int32_t kMaxMonkeyWeight = 1000;

// "tap=6,drag=2,key=4,card=1,handoff=1"; names left out keep their weight.
// False with the reason when a name is unknown, a weight is not a whole
// number from 0 to kMaxMonkeyWeight, or every weight would be 0.
bool ParseMonkeyWeights(const std::string& text, MonkeyWeights& weights, std::string& error);
std::string FormatMonkeyWeights(const MonkeyWeights& weights);

struct MonkeyEvent {
  enum Kind { kTap, kDrag, kKey, kCard, kHandoff };
  Kind kind = kTap;
  std::vector<ScenarioStep> steps;
};
const char* MonkeyEventName(MonkeyEvent::Kind kind);

// The events of one seed, on a display of `width` x `height`. Taps go mostly
// where the screens have their widgets (list rows, the bottom row of
// buttons, the edit field, the keyboards' keys), the rest anywhere, a few
// just off the panel's edge. A card event pulls the card when it is in and
// puts it back when it is out, as the generator counts them. A handoff ends
// by expecting the program to draw again.
class CMonkeyGenerator {
 public:
  CMonkeyGenerator(uint64_t seed, const MonkeyWeights& weights, int32_t width, int32_t height);
  MonkeyEvent Next();
  // A fresh program run starts with the card in.
  void CardInserted() { iCardOut = false; }

  // Pause of a handoff, in milliseconds.
  static constexpr int32_t kMinHandoffMs = 100;
  static constexpr int32_t kMaxHandoffMs = 600;
  // Moves of a drag between its press and its release.
  static constexpr int32_t kMaxDragMoves = 6;

 private:
  struct Point {
    int32_t x;
    int32_t y;
  };
  Point TapPoint();
  Point Scaled(int32_t x, int32_t y) const;

  CMonkeyRandom iRandom;
  MonkeyWeights iWeights;
  int32_t iWidth;
  int32_t iHeight;
  bool iCardOut = false;
};

// What leads out of every screen, tried in rounds: the message box's OK (a
// gap between buttons on the other screens), then the bottom right button:
// the keyboards' Back, the edit-line screen's Cancel, the file screen's Exit
// and, last, the directory screen's Exit.
std::vector<ScenarioStep> MonkeyExitRound(int32_t width, int32_t height);
inline constexpr int kMonkeyExitRounds = 8;
