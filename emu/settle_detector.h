#pragma once
// When the emulated display has settled, so that a shot gives the same
// picture every run. It is told what the device sees (the hash of each new
// picture, the program's passes, the time) and reads no clock or file itself.
//
// Settled: the display has changed at least once and has then stayed the same
// for kSettlePasses passes of the program and kSettleTime. Blinking: since the
// last stimulus (input taken, the display handed over, the card pulled or put
// back) its last kBlinkChanges changes alternate between two pictures, each at
// least kBlinkMinPasses passes after the one before, and the program has made
// a pass since the last one: a blinking cursor, not a screen being drawn.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "emu/png_image.h"

class CSettleDetector {
 public:
  using Clock = std::chrono::steady_clock;
  enum class State { kBusy, kSettled, kBlinking };

  // The display shows a new picture, whose bytes hash to `hash`, after the
  // program's `passes` passes.
  void Changed(uint64_t hash, uint64_t passes, Clock::time_point now);
  // What the program does next counts as fresh: a settled display is one
  // that stays the same for a while after it.
  void Stimulus(uint64_t passes, Clock::time_point now);
  // `programFound` is false while the program is not yet found in the
  // sandbox: its passes are unknown, so time alone settles the display and
  // nothing counts as blinking. Settled wins over blinking.
  State Check(Clock::time_point now, bool programFound, uint64_t passes) const;

  // The number of changes so far.
  uint64_t Changes() const { return iChanges; }

  // Of a blinking display's two pictures, the one that comes first pixel by
  // pixel, so that a shot does not depend on the moment it is taken.
  static const CRgbPicture& BlinkPicture(const CRgbPicture& a, const CRgbPicture& b);

  static constexpr uint64_t kSettlePasses = 6;
  static constexpr std::chrono::milliseconds kSettleTime{300};
  static constexpr size_t kBlinkChanges = 4;
  static constexpr uint64_t kBlinkMinPasses = 3;

 private:
  bool Blinking(bool programFound, uint64_t passes) const;

  struct Change {
    uint64_t hash;
    uint64_t passes;
  };
  std::vector<Change> iHistory;  // the last changes since the last stimulus, at most kBlinkChanges
  uint64_t iChanges = 0;
  Clock::time_point iLastChange{};
  uint64_t iPassesAtChange = 0;
};
