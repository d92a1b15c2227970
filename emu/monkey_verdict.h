#pragma once
// What the monkey makes of one run of the program: the fault it shows, if
// any, in one line, and the signature a shrunk run must show again to count
// as the same fault. Pure: the driver gathers what it saw.

#include <cstdint>
#include <string>

enum class MonkeyFault { kNone, kSanitizer, kDied, kHang, kStuckDisplay, kMemory, kCardChanged, kNoExit };

// The first sanitizer report in the program's output, reduced to what stays
// the same from run to run: "AddressSanitizer: heap-use-after-free",
// "LeakSanitizer: detected memory leaks", "runtime error at app/x.cpp:12:5".
// Empty when there is none.
std::string SanitizerReport(const std::string& log);

struct MonkeyObservation {
  bool ended = false;  // the program has ended
  int exitStatus = -1;
  std::string log;     // the program's output so far
  std::string hang;    // why the program counts as hung: it stopped reading input or making passes
  std::string stuck;   // why its display counts as stuck: it did not draw again when made active
  uint64_t rssKiB = 0;
  uint64_t rssLimitKiB = 0;  // 0: no limit
  std::string cardChange;    // how the card differs from what it was, empty when the same
  bool exitPressed = false;  // the way out was pressed: the program must have ended
};

struct MonkeyVerdict {
  MonkeyFault fault = MonkeyFault::kNone;
  std::string what;       // one line for the user
  std::string signature;  // equal for the same fault
  bool Failed() const { return fault != MonkeyFault::kNone; }
};

// A sanitizer's report first (it names the cause), then a death, a hang, a
// stuck display, memory, the card and last a program that did not leave.
MonkeyVerdict JudgeMonkeyRun(const MonkeyObservation& seen);
