// What the monkey calls a fault, and what counts as the same fault again.
#include "emu/monkey_verdict.h"

#include <gtest/gtest.h>

namespace {

// A healthy running program: 40 MiB resident against a 512 MiB limit, with no fault noted.
MonkeyObservation Alive() {
  MonkeyObservation o;
  o.rssKiB = 40 * 1024;
  o.rssLimitKiB = 512 * 1024;
  return o;
}

// Ended starts from Alive, so a run that ended differs only in status and log.
MonkeyObservation Ended(int status, const std::string& log = "") {
  MonkeyObservation o = Alive();
  o.ended = true;
  o.exitStatus = status;
  o.log = log;
  return o;
}

TEST(MonkeyVerdict, FaultsAndTheirSignatures) {
  MonkeyObservation hang = Alive(), stuck = Alive(), memory = Alive(), atLimit = Alive(), noLimit = Alive();
  hang.hang = "the program did not read its input";
  stuck.stuck = "it did not draw";
  // The memory fault needs rssKiB strictly above the limit. Exactly 512 MiB passes, and a limit of
  // 0 turns the check off even at 1 << 30 KiB.
  memory.rssKiB = 513 * 1024;
  atLimit.rssKiB = 512 * 1024;
  noLimit.rssLimitKiB = 0;
  noLimit.rssKiB = 1 << 30;
  MonkeyObservation card = Ended(0), noExit = Alive(), leftWell = Ended(0), bothHangAndDeath = Ended(139);
  card.cardChange = "3 entries, not 4";
  // Exit was pressed but the program still runs, which is kNoExit. leftWell ended with status 0
  // after Exit and is no fault.
  noExit.exitPressed = true;
  leftWell.exitPressed = true;
  // With both a hang and a death (status 139), the verdict is the death.
  bothHangAndDeath.hang = "no pass";
  // The signature keeps the tool and the kind of error and drops the pid and the addresses, so a
  // repeat of the same fault matches.
  const std::string asan =
      "kestrel: framebuffer 320x240\n"
      "=================================================================\n"
      "==12==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010 at pc 0x4f3 bp 0x7ff\n"
      "READ of size 1 at 0x602000000010 thread T0\n";
  const struct {
    const char* name;
    MonkeyObservation seen;
    MonkeyFault fault;
    const char* signature;
  } cases[] = {
      {"alive", Alive(), MonkeyFault::kNone, ""},
      {"left through Exit", leftWell, MonkeyFault::kNone, ""},
      {"address", Ended(1, asan), MonkeyFault::kSanitizer, "AddressSanitizer: heap-use-after-free"},
      {"signal", Ended(1, "AddressSanitizer:DEADLYSIGNAL\n==7==ERROR: AddressSanitizer: SEGV on unknown address 0x0\n"),
       MonkeyFault::kSanitizer, "AddressSanitizer: SEGV"},
      {"leak", Ended(23, "\n==9==ERROR: LeakSanitizer: detected memory leaks\n\nDirect leak of 8 byte(s)\n"),
       MonkeyFault::kSanitizer, "LeakSanitizer: detected memory leaks"},
      {"undefined", Ended(1, "x\nui/list_box.cpp:120:7: runtime error: signed integer overflow: 2147483647 + 1\n"),
       MonkeyFault::kSanitizer, "runtime error at ui/list_box.cpp:120:7"},
      {"a report while still running", Ended(0, asan), MonkeyFault::kSanitizer, "AddressSanitizer: heap-use-after-free"},
      {"the word alone", Ended(0, "built with AddressSanitizer: yes\n"), MonkeyFault::kNone, ""},
      {"abort", Ended(134), MonkeyFault::kDied, "died 134"},
      {"death before hang", bothHangAndDeath, MonkeyFault::kDied, "died 139"},
      {"hang", hang, MonkeyFault::kHang, "hang"},
      {"stuck", stuck, MonkeyFault::kStuckDisplay, "stuck display"},
      {"memory", memory, MonkeyFault::kMemory, "memory"},
      {"at the limit", atLimit, MonkeyFault::kNone, ""},
      {"no limit", noLimit, MonkeyFault::kNone, ""},
      {"card", card, MonkeyFault::kCardChanged, "card"},
      {"no exit", noExit, MonkeyFault::kNoExit, "no exit"},
  };
  // A mention of a sanitizer without an ERROR report, as in "the word alone", is not a fault. A
  // report counts even when the exit status is 0.
  for (const auto& c : cases) {
    const MonkeyVerdict v = JudgeMonkeyRun(c.seen);
    EXPECT_EQ(c.fault, v.fault) << c.name;
    EXPECT_EQ(c.signature, v.signature) << c.name;
    // Failed() must agree with whether what is non-empty, for every case.
    EXPECT_EQ(v.Failed(), !v.what.empty()) << c.name;
  }
  // Status 134 is 128 plus SIGABRT's number 6, and the description names the signal.
  EXPECT_EQ("the program died with status 134 (SIGABRT)", JudgeMonkeyRun(Ended(134)).what);
}

}  // namespace
