/*
 * Turns what the driver saw of one run into at most one fault, checked in a fixed order, with a
 * signature that stays the same when the fault comes again. SanitizerReport scans the log for the
 * first sanitizer line tagged as an error or warning and reduces it to the tool and kind. Failing
 * that, it falls back to the location of a runtime error line. JudgeMonkeyRun asks it first, and
 * only then looks at the exit status, hang, stuck display, memory, card and way out. StatusText
 * names the signal in a status of 128 + signal for the messages.
 */
#include "emu/monkey_verdict.h"

#include <csignal>
#include <cstring>

namespace {

// The part of `text` from `at` to the end of its line.
std::string LineFrom(const std::string& text, size_t at) {
  const size_t end = text.find('\n', at);
  // With no newline after `at`, the line runs to the end of the text.
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The first word of `text`: up to a blank.
std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

// The emulator gives a death by signal as 128 + the signal.
std::string StatusText(int status) {
  static const struct {
    int signal;
    const char* name;
  } kNames[] = {{SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"},
                {SIGKILL, "SIGKILL"}, {SIGSEGV, "SIGSEGV"}, {SIGTERM, "SIGTERM"}};
  // 134 on Linux is 128 + SIGABRT (6) and gives "status 134 (SIGABRT)"; a status with no listed
  // signal, such as 1, gives just "status 1".
  for (const auto& n : kNames)
    if (status == 128 + n.signal) return "status " + std::to_string(status) + " (" + n.name + ")";
  return "status " + std::to_string(status);
}

}  // namespace

std::string SanitizerReport(const std::string& log) {
  // "==12==ERROR: AddressSanitizer: heap-use-after-free on address 0x..."
  size_t at = 0;
  while ((at = log.find("Sanitizer", at)) != std::string::npos) {
    size_t start = at;
    while (start > 0 && log[start - 1] != ' ' && log[start - 1] != '\n' && log[start - 1] != '=') --start;
    const size_t lineStart = log.rfind('\n', start) == std::string::npos ? 0 : log.rfind('\n', start) + 1;
    const std::string before = log.substr(lineStart, start - lineStart);
    // Only a match whose line has "ERROR: " or "WARNING: " before it counts; any other mention is
    // skipped and the search resumes past it.
    if (before.find("ERROR: ") != std::string::npos || before.find("WARNING: ") != std::string::npos) {
      const std::string line = LineFrom(log, start);  // "AddressSanitizer: heap-use-after-free on ..."
      const size_t colon = line.find(": ");
      if (colon == std::string::npos) return FirstWord(line);
      const std::string rest = line.substr(colon + 2);
      // A leak report names no single thing: its whole first line is stable.
      if (rest.rfind("detected memory leaks", 0) == 0) return line.substr(0, colon) + ": detected memory leaks";
      // "AddressSanitizer: heap-use-after-free on address 0x..." gives "AddressSanitizer:
      // heap-use-after-free"; the address and the rest, which vary between runs, are dropped.
      return line.substr(0, colon) + ": " + FirstWord(rest);
    }
    at += std::strlen("Sanitizer");
  }
  // "app/x.cpp:12:5: runtime error: load of null pointer ..."
  const size_t runtime = log.find(": runtime error: ");
  if (runtime != std::string::npos) {
    const size_t lineStart = log.rfind('\n', runtime) == std::string::npos ? 0 : log.rfind('\n', runtime) + 1;
    // "app/x.cpp:12:5: runtime error: load of null pointer" keeps everything before the marker on
    // its line: "runtime error at app/x.cpp:12:5".
    return "runtime error at " + log.substr(lineStart, runtime - lineStart);
  }
  return std::string();
}

MonkeyVerdict JudgeMonkeyRun(const MonkeyObservation& seen) {
  MonkeyVerdict v;
  const std::string report = SanitizerReport(seen.log);
  if (!report.empty()) {
    v.fault = MonkeyFault::kSanitizer;
    v.signature = report;
    // The exit status goes into the message but not the signature, so a shrunk run that reports
    // the same way but ends differently still matches.
    v.what = "sanitizer report: " + report + (seen.ended ? " (the program ended with " + StatusText(seen.exitStatus) + ")" : "");
  } else if (seen.ended && seen.exitStatus != 0) {
    v.fault = MonkeyFault::kDied;
    // The status is part of the signature: a death by SIGSEGV and one by SIGABRT count as
    // different faults.
    v.signature = "died " + std::to_string(seen.exitStatus);
    v.what = "the program died with " + StatusText(seen.exitStatus);
  } else if (!seen.hang.empty()) {
    v.fault = MonkeyFault::kHang;
    v.signature = "hang";
    v.what = "the program hangs: " + seen.hang;
  } else if (!seen.stuck.empty()) {
    v.fault = MonkeyFault::kStuckDisplay;
    v.signature = "stuck display";
    v.what = "the display is stuck: " + seen.stuck;
  } else if (seen.rssLimitKiB > 0 && seen.rssKiB > seen.rssLimitKiB) {
    v.fault = MonkeyFault::kMemory;
    v.signature = "memory";
    v.what = "the program's resident size is " + std::to_string(seen.rssKiB / 1024) + " MiB, over the limit of " +
             std::to_string(seen.rssLimitKiB / 1024) + " MiB";
  } else if (!seen.cardChange.empty()) {
    v.fault = MonkeyFault::kCardChanged;
    v.signature = "card";
    v.what = "the card changed: " + seen.cardChange;
  } else if (seen.exitPressed && !seen.ended) {
    v.fault = MonkeyFault::kNoExit;
    v.signature = "no exit";
    v.what = "the program did not end when the way out was pressed (Back, Cancel, Exit)";
  }
  // fault stays kNone when nothing matched, so Failed() is false.
  return v;
}
