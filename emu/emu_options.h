#pragma once
// The emulator's command line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "emu/monkey.h"

// What the program reads of its kestrel/config.txt.
constexpr size_t kMaxLentConfigBytes = 4096;

struct EmuOptions {
  std::string card;          // the card folder, shown at /mnt/sdcard
  bool writableCard = false;
  // Lent over a read-only card, inside the sandbox only: kestrel/config.txt
  // with these lines (none given: nothing lent), and the demo's skin folder.
  std::vector<std::string> filters;
  bool demoSkin = false;
  // Lends the empty filter and the demo's skin where the card lacks them.
  bool lendMissing = false;
  int32_t model = 27;
  std::string scenario;      // empty: none
  bool window = false;
  int32_t scale = 2;
  std::string outDir = "kestrel-shots";
  std::string goldenDir;     // empty: the scenario's folder
  std::string log;           // empty: <outDir>/kestrel.log
  int32_t timeoutSeconds = 60;
  std::vector<std::string> command;  // the program and its arguments
  bool help = false;
  // Runs on a writable copy of the card in a temporary folder: the card is only read.
  bool copyCard = false;
  // Random use of the program (emu/monkey_player.h).
  bool monkey = false;
  uint64_t monkeySeed = 0;
  int32_t monkeyEvents = 0;   // 0: kDefaultMonkeyEvents, unless minutes are given
  int32_t monkeyMinutes = 0;
  MonkeyWeights monkeyWeights;
  int32_t rssLimitMb = 512;   // room for an ASan build's quarantine of freed memory
  int32_t hangSeconds = 20;
  int32_t shrinkTries = 40;
};

inline constexpr int32_t kDefaultMonkeyEvents = 500;

// The run is on a writable copy of the card: --copy-card, or card pulls in the monkey.
inline bool EmuRunsOnCardCopy(const EmuOptions& o) { return o.copyCard || (o.monkey && o.monkeyWeights.card > 0); }

// Usage text, with the defaults of this build.
std::string EmuUsage(const std::string& defaultCard, const std::string& defaultProgram);

// False with a message that names the bad option in `error`.
bool ParseEmuOptions(const std::vector<std::string>& args, EmuOptions& options, std::string& error);
