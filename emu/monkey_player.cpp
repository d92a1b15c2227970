/*
 * Hunts for faults in the emulated program with generated input, then shrinks a failing run and
 * writes it as a replayable scenario. CMonkeyRun plays one run on a fresh device: it takes events
 * from a callback, slips in handoff probes when the display stays quiet, observes and judges after
 * each event, then leads the program out through rounds of exit taps and checks the card.
 * RunMonkey starts runs with one shared generator until the event budget or the minutes run out or
 * a run fails. On a fault it replays subsets of that run's events through ShrinkEvents, keeping
 * only those that fail with the same signature.
 */
#include "emu/monkey_player.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <set>

#include "emu/card_copy.h"
#include "emu/monkey_verdict.h"
#include "emu/scenario_player.h"
#include "emu/shrink.h"

namespace {

using Clock = CEmuDevice::Clock;

std::string Events(size_t n) { return std::to_string(n) + (n == 1 ? " event" : " events"); }

// The program's output kept for judging: its reports come early in a log
// that rarely grows large.
constexpr size_t kLogChunk = 64 * 1024;
// Past kLogKept the text is cut to its last kLogKept / 2 bytes, so at most 1 MiB plus one chunk is
// held and the newest output always stays.
constexpr size_t kLogKept = 1024 * 1024;

struct PlayedEvent {
  MonkeyEvent event;
  std::string label;  // "event 12 (tap 10 20)", or "probe (handoff)"
};

// A drag is named by its press and its release, the first and last of its steps; a handoff by name
// alone; any other kind by its single step.
std::string Describe(const MonkeyEvent& e) {
  switch (e.kind) {
    case MonkeyEvent::kDrag: {
      const ScenarioStep& a = e.steps.front();
      const ScenarioStep& b = e.steps.back();
      return "drag " + std::to_string(a.x) + " " + std::to_string(a.y) + " to " + std::to_string(b.x) + " " +
             std::to_string(b.y);
    }
    case MonkeyEvent::kHandoff:
      return "handoff";
    default:
      return FormatScenarioStep(e.steps.front());
  }
}

// The program's log, read as it grows.
class CLogWatch {
 public:
  explicit CLogWatch(std::string path) : iPath(std::move(path)) {}
  // Each call reopens the log and reads only what lies past iOffset, so the cost is the new
  // output; when the log cannot be opened it returns what it already holds. iOffset counts every
  // byte read, trimmed ones included.
  const std::string& Text() {
    const int fd = open(iPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return iText;
    char buf[kLogChunk];
    ssize_t n;
    while ((n = pread(fd, buf, sizeof buf, static_cast<off_t>(iOffset))) > 0) {
      iText.append(buf, static_cast<size_t>(n));
      iOffset += static_cast<size_t>(n);
      if (iText.size() > kLogKept) iText.erase(0, iText.size() - kLogKept / 2);
    }
    close(fd);
    return iText;
  }

 private:
  std::string iPath;
  size_t iOffset = 0;
  std::string iText;
};

struct RunResult {
  MonkeyVerdict verdict;
  size_t failedAt = 0;  // position of the failing event; events played or more: on the way out
  std::vector<PlayedEvent> events;
  std::vector<ScenarioStep> steps;  // every step played, the way out included
  bool exitedEarly = false;         // the program left through Exit before the events ran out
  bool interrupted = false;
  std::string startError;  // the device could not be made
  bool noSandbox = false;
};

class CMonkeyRun {
 public:
  // Every step of the run waits at most hangSeconds, which is what turns a silent program into a
  // hang.
  CMonkeyRun(const EmuDeviceSetup& setup, const MonkeySettings& settings, bool probes)
      : iSetup(setup), iSettings(settings), iProbes(probes) {
    iPlayer.timeout = std::chrono::seconds(settings.hangSeconds);
    iPlayer.source = "monkey";
    iPlayer.outDir = settings.outDir;
  }

  // Plays the events that `next` gives until it gives none, the fault, or
  // the program's leaving through Exit; then, unless it left, the way out.
  RunResult Play(const std::function<bool(PlayedEvent&)>& next) {
    RunResult r;
    EmuDeviceSetup setup = iSetup;
    // A fresh copy per run, declared before the device so it outlives it: what one run did to the
    // card never reaches the next.
    CCardCopy copy;
    if (iSettings.copyCard) {
      if (!copy.Make(iSetup.card, r.startError)) return r;
      setup.card = copy.Path();
      setup.writableCard = true;
    }
    CEmuDevice device;
    if (!device.Start(setup, r.startError, &r.noSandbox)) return r;
    CLogWatch log(setup.logPath);
    MonkeyObservation seen;
    seen.rssLimitKiB = static_cast<uint64_t>(iSettings.rssLimitMb) * 1024;
    uint64_t changesSeen = device.Changes();
    int32_t quietEvents = 0;
    PlayedEvent e;
    while (!r.verdict.Failed()) {
      // After probeAfterEvents events in a row that left the display unchanged, a probe takes the
      // place of the next event; it draws nothing from next and is recorded among the events, so a
      // shrink replays it like any other.
      if (iProbes && quietEvents >= iSettings.probeAfterEvents) {
        e = PlayedEvent{ProbeEvent(), "probe (handoff)"};
        quietEvents = 0;
      } else if (!next(e)) {
        break;
      }
      r.events.push_back(e);
      // The first failing step ends the event; its fault is in seen and shows in the verdict
      // below.
      for (const ScenarioStep& step : e.event.steps) {
        if (!PlayOne(device, step, seen, r)) break;
      }
      if (CEmuDevice::StopRequested()) {
        r.interrupted = true;
        return r;
      }
      Observe(device, log, seen);
      r.verdict = JudgeMonkeyRun(seen);
      // Set before the exit check, so a fault is pinned on the event just played.
      r.failedAt = r.events.size() - 1;
      // A program that ended without a fault ends the run; RunMonkey then starts another.
      if (!r.verdict.Failed() && !device.Running()) {
        r.exitedEarly = true;
        break;
      }
      if (device.Changes() != changesSeen) {
        changesSeen = device.Changes();
        quietEvents = 0;
      } else {
        ++quietEvents;
      }
    }
    // failedAt equal to the count of events marks a fault found on the way out.
    if (!r.verdict.Failed() && !r.exitedEarly) {
      r.failedAt = r.events.size();
      LeaveProgram(device, seen, r);
    }
    if (CEmuDevice::StopRequested()) {
      r.interrupted = true;
      return r;
    }
    // The card check and the last judging run only if nothing failed yet, so the first fault is
    // the one reported.
    if (!r.verdict.Failed()) {
      std::string why;
      if (!device.CardUnchanged(why)) seen.cardChange = why;
      Observe(device, log, seen);
      r.verdict = JudgeMonkeyRun(seen);
    }
    device.Stop();
    return r;
  }

 private:
  // Always the shortest handoff and built without the generator, so probes never shift the seed's
  // stream of events.
  static MonkeyEvent ProbeEvent() {
    MonkeyEvent probe;
    probe.kind = MonkeyEvent::kHandoff;
    for (ScenarioStep::Kind k : {ScenarioStep::kInactive, ScenarioStep::kWait, ScenarioStep::kActive,
                                 ScenarioStep::kExpectRedraw}) {
      ScenarioStep s;
      s.kind = k;
      s.value = k == ScenarioStep::kWait ? CMonkeyGenerator::kMinHandoffMs : 0;
      probe.steps.push_back(s);
    }
    return probe;
  }

  // One step; false when the run cannot go on (the fault is in `seen`).
  bool PlayOne(CEmuDevice& device, const ScenarioStep& step, MonkeyObservation& seen, RunResult& r) {
    if (!device.Running()) return false;
    // Taken before the step, so a failed redraw can tell a program still making passes (stuck)
    // from one that made none (hung).
    const uint64_t passes = device.Passes();
    const StepOutcome o = PlayStep(device, step, iPlayer, iWritten);
    if (o.ok) {
      r.steps.push_back(step);
      return true;
    }
    // A step failing on an ended or stopped run is no fault of its own; the verdict comes from the
    // next Observe.
    if (CEmuDevice::StopRequested() || !device.Running()) return false;
    // Alive but not drawing: stuck when it still made passes, hung when not.
    if (step.kind == ScenarioStep::kExpectRedraw && device.Passes() != passes) {
      r.steps.push_back(step);
      seen.stuck = "it did not draw within " + std::to_string(iSettings.hangSeconds) +
                   " s of being made active again (" + o.why + ")";
    } else if (step.kind == ScenarioStep::kExpectRedraw) {
      r.steps.push_back(step);
      seen.hang = "it made no pass for " + std::to_string(iSettings.hangSeconds) + " s";
    } else if (step.kind == ScenarioStep::kPullCard || step.kind == ScenarioStep::kInsertCard) {
      // The emulator's own trouble, not the program's: the run cannot go on.
      seen.cardChange = "the card could not be " +
                        std::string(step.kind == ScenarioStep::kPullCard ? "pulled" : "put back") + ": " + o.why;
    } else {
      // Every fault but a card one keeps its step, so the written scenario fails at that same
      // step.
      r.steps.push_back(step);
      seen.hang = o.why + " within " + std::to_string(iSettings.hangSeconds) + " s";
    }
    return false;
  }

  // Tick first, so the running state and exit status are current; when Figures fails, rssKiB keeps
  // its last value.
  void Observe(CEmuDevice& device, CLogWatch& log, MonkeyObservation& seen) {
    device.Tick();
    seen.ended = !device.Running();
    seen.exitStatus = device.ExitStatus();
    ProcessFigures f;
    if (device.Figures(f)) seen.rssKiB = f.rssKiB;
    seen.log = log.Text();
  }

  // The card back in, then rounds of what leads out of every screen until
  // the program ends.
  void LeaveProgram(CEmuDevice& device, MonkeyObservation& seen, RunResult& r) {
    ScenarioStep insert;
    insert.kind = ScenarioStep::kInsertCard;
    // A pulled card goes back in first, so the exit rounds and the card check run with it in; if
    // that fails, the fault is already in seen.
    if (device.CardPulled() && !PlayOne(device, insert, seen, r)) return;
    seen.exitPressed = true;
    const std::vector<ScenarioStep> round = MonkeyExitRound(device.Model().width, device.Model().height);
    // At most kMonkeyExitRounds rounds of the exit taps, stopped as soon as the program is gone.
    for (int i = 0; i < kMonkeyExitRounds && device.Running(); ++i) {
      for (const ScenarioStep& step : round) {
        if (!device.Running()) break;
        const StepOutcome o = PlayStep(device, step, iPlayer, iWritten);
        if (o.ok) {
          r.steps.push_back(step);
        } else if (device.Running() && !CEmuDevice::StopRequested()) {
          r.steps.push_back(step);
          seen.hang = o.why + " within " + std::to_string(iSettings.hangSeconds) + " s, on the way out";
          return;
        }
      }
    }
    // The program gets hangSeconds more to end; whether it did is left to the last Observe.
    device.WaitExit(std::chrono::seconds(iSettings.hangSeconds));
  }

  EmuDeviceSetup iSetup;
  MonkeySettings iSettings;
  bool iProbes;
  PlayerSettings iPlayer;
  // Shared by every PlayStep of this run, the way out included.
  std::set<std::string> iWritten;
};

// What replays the run: its steps, then what shows the fault.
std::string ScenarioText(const RunResult& r, const MonkeySettings& s, const std::string& path,
                         const std::string& firstSeen) {
  // Header lines start with #: the seed and fault, where it was first seen, and the command that
  // replays this file with the same options and timeout.
  std::string text = "# kestrel-emu --monkey " + std::to_string(s.seed) + ": " + r.verdict.what + "\n";
  text += "# " + firstSeen + "\n";
  text += "# replay: kestrel-emu " + s.replayOptions + " --timeout " + std::to_string(s.hangSeconds) +
          " --scenario " + path + "\n";
  for (const ScenarioStep& step : r.steps) text += FormatScenarioStep(step) + "\n";
  // After the steps, the expectation that makes the replay fail the same way: a memory limit, a
  // clean exit, or a clean exit on an unchanged card.
  switch (r.verdict.fault) {
    case MonkeyFault::kMemory:
      text += "expect-memory " + std::to_string(s.rssLimitMb) + "\n";
      break;
    case MonkeyFault::kCardChanged:
      text += "expect-exit 0\nexpect-card-unchanged\n";
      break;
    case MonkeyFault::kSanitizer:
    case MonkeyFault::kDied:
    case MonkeyFault::kNoExit:
      text += "expect-exit 0\n";
      break;
    default:
      // A hang or a stuck display fails at its own last step.
      break;
  }
  return text;
}

// The file is closed even after a short write; false if opening, writing or closing failed.
bool WriteText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// Returns 0 when the budget ran out with no fault, 1 for a fault or an error, 77 without a
// sandbox, 130 when interrupted.
int RunMonkey(const EmuDeviceSetup& setup, const MonkeySettings& s) {
  const std::string seedText = "monkey seed " + std::to_string(s.seed);
  auto say = [&](const std::string& line) {
    std::fprintf(stderr, "kestrel-emu: %s: %s\n", seedText.c_str(), line.c_str());
  };
  say((s.minutes > 0 ? std::to_string(s.minutes) + " minutes" : Events(static_cast<size_t>(s.events))) +
      ", weights " + FormatMonkeyWeights(s.weights) + ", hang after " + std::to_string(s.hangSeconds) +
      " s, resident size limit " + std::to_string(s.rssLimitMb) + " MiB" +
      (s.copyCard ? ", on a copy of the card" : ""));
  const DisplayModel model = ModelDisplay(setup.model);
  // One generator for all runs, so each run continues the seed's stream; CardInserted matches a
  // fresh program's card being in.
  CMonkeyGenerator generator(s.seed, s.weights, model.width, model.height);
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::minutes(s.minutes);
  int64_t played = 0;
  int runs = 0;
  RunResult failed;
  while (true) {
    generator.CardInserted();
    ++runs;
    CMonkeyRun run(setup, s, true);
    // played counts across runs, so the budget covers the whole session and labels number its
    // events.
    RunResult r = run.Play([&](PlayedEvent& e) {
      if (s.minutes > 0 ? Clock::now() >= deadline : played >= s.events) return false;
      e.event = generator.Next();
      e.label = "event " + std::to_string(played) + " (" + Describe(e.event) + ")";
      ++played;
      return true;
    });
    if (r.interrupted) {
      say("interrupted after " + std::to_string(played) + " events");
      return 130;
    }
    if (!r.startError.empty()) {
      say(std::string(r.noSandbox ? "no sandbox: " : "") + r.startError);
      return r.noSandbox ? 77 : 1;
    }
    if (r.verdict.Failed()) {
      failed = std::move(r);
      break;
    }
    // A run that ended by running out of events, not by leaving, means the budget is spent.
    if (!r.exitedEarly) {
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      char rate[64];
      std::snprintf(rate, sizeof rate, "%.1f", seconds > 0 ? static_cast<double>(played) / seconds : 0.0);
      say("clean: " + Events(static_cast<size_t>(played)) + " in " + std::to_string(runs) + " run" +
          (runs == 1 ? "" : "s") + ", " + std::to_string(static_cast<int64_t>(seconds)) + " s (" + rate +
          " events/s); every run ended through Exit with status 0");
      return 0;
    }
  }

  // The fault, where it showed.
  const std::string where = failed.failedAt < failed.events.size()
                                ? failed.events[failed.failedAt].label
                                : "the way out after " + Events(failed.events.size()) + " of run " + std::to_string(runs);
  say("FAILED at " + where + ": " + failed.verdict.what);
  const std::string failureLog = s.outDir + "/monkey-failure.log";
  // The failing run's log is moved aside, and shrink runs write their own, so its output stays as
  // it was.
  std::rename(setup.logPath.c_str(), failureLog.c_str());
  say("the program's output of that run: " + failureLog);

  // Shrunk on fresh runs, each with its own log.
  EmuDeviceSetup trySetup = setup;
  trySetup.logPath = s.outDir + "/monkey-shrink.log";
  RunResult best = failed;
  const std::vector<PlayedEvent> original = failed.events;
  // A candidate still fails only with the same verdict signature; its result becomes best, and its
  // failedAt tells ShrinkEvents where the fault now shows. An interrupt sets the stop flag, so
  // every later try returns at once.
  auto stillFails = [&](const std::vector<size_t>& candidate) -> std::optional<size_t> {
    if (CEmuDevice::StopRequested()) return std::nullopt;
    size_t i = 0;
    // Probes off: the candidate's events, original probes among them, are replayed exactly.
    CMonkeyRun run(trySetup, s, false);
    RunResult r = run.Play([&](PlayedEvent& e) {
      if (i >= candidate.size()) return false;
      e = original[candidate[i++]];
      return true;
    });
    if (r.interrupted) CEmuDevice::RequestStop();
    if (!r.verdict.Failed() || r.verdict.signature != failed.verdict.signature) return std::nullopt;
    best = std::move(r);
    return best.failedAt;
  };
  const ShrinkResult shrunk = ShrinkEvents(original.size(), failed.failedAt, stillFails, s.shrinkTries);
  if (CEmuDevice::StopRequested()) {
    say("interrupted while shrinking");
    return 130;
  }
  // best stays the first failing run when no smaller candidate failed, so both counts may be
  // equal.
  say("shrunk from " + Events(original.size()) + " to " + std::to_string(best.events.size()) + " in " +
      std::to_string(shrunk.tries) + " tries" +
      (shrunk.capped ? " (stopped at the cap of " + std::to_string(s.shrinkTries) + ")" : ""));
  const std::string path = s.outDir + "/monkey-" + std::to_string(s.seed) + ".scenario";
  const std::string firstSeen = "first seen at " + where + "; " + Events(best.events.size()) + " kept of the " +
                                std::to_string(original.size()) + " of that run";
  if (!WriteText(path, ScenarioText(best, s, path, firstSeen))) {
    say("FAILED: cannot write " + path);
    return 1;
  }
  say("FAILED: " + failed.verdict.what + "; replay: " + path);
  return 1;
}
