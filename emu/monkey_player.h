#pragma once
// The monkey: random input (emu/monkey.h) played on fresh runs of the
// unmodified program through the same device paths as a scenario, each run
// watched for a fault (emu/monkey_verdict.h). A run that the program leaves
// through Exit is followed by a fresh one until the events are played; the
// last is left through what leads out of every screen. The first fault ends
// the monkey: its run is shrunk (emu/shrink.h) and written as a scenario.

#include <cstdint>
#include <string>
#include <vector>

#include "emu/emu_device.h"
#include "emu/monkey.h"

struct MonkeySettings {
  uint64_t seed = 0;
  MonkeyWeights weights;
  int32_t events = 500;  // played when minutes is 0
  int32_t minutes = 0;
  int32_t rssLimitMb = 512;
  // Input not taken, no pass, or no drawing when made active for this long: a hang.
  int32_t hangSeconds = 20;
  int32_t shrinkTries = 40;
  // A run on a copy of the card (emu/card_copy.h), made writable: needed to pull it.
  bool copyCard = false;
  std::string outDir;
  // The emulator's options that replay a written scenario on the same device
  // and card, without --scenario.
  std::string replayOptions;
  // After this many events without a change of the display, a handoff is
  // played to prove that the program still draws.
  int32_t probeAfterEvents = 100;
};

// Returns the emulator's exit status: 0 when no fault was found, 1 for a
// fault (written as a scenario) or a device that could not be made, 77
// where no sandbox can be made, 130 when interrupted. Lines go to stderr.
int RunMonkey(const EmuDeviceSetup& setup, const MonkeySettings& settings);
