/*
 * Drives a running CEmuDevice through parsed scenario steps. PlayScenario walks the steps in
 * order, checks before each one that the program still runs, and hands the step to PlayStep.
 * PlayStep turns the step into touches, keys, waits, card moves or checks and returns a
 * StepOutcome. An outcome that is not ok is counted and printed, and one that is also fatal ends
 * the play. The set of picture names written is shared by all steps of one play, so a golden is
 * written at most once per name.
 */
#include "emu/scenario_player.h"

#include <unistd.h>

#include <cstdio>
#include <set>

#include "emu/golden_compare.h"

namespace {

using Clock = CEmuDevice::Clock;

long Milliseconds(Clock::duration d) { return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); }

void PrintReport(const CEmuDevice& device) {
  ProcessFigures f;
  const double seconds = std::chrono::duration<double>(device.SinceStart()).count();
  if (device.Figures(f)) {
    // cpuTicks are clock ticks, and dividing by sysconf(_SC_CLK_TCK) gives seconds: 150 ticks at
    // 100 per second is 1.50 s, which over 10 s of run prints 15.00 %.
    const double cpu = static_cast<double>(f.cpuTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("report: the program used %.2f s of processor time in %.1f s (%.2f %%), peak resident size %llu KiB\n",
                cpu, seconds, seconds > 0 ? 100.0 * cpu / seconds : 0.0,
                static_cast<unsigned long long>(f.peakRssKiB));
  } else {
    std::printf("report: the program is not running\n");
  }
  const auto& l = device.TouchLatencies();
  if (!l.empty()) {
    Clock::duration worst{}, total{};
    for (const auto& d : l) {
      total += d;
      if (d > worst) worst = d;
    }
    std::printf("report: touch to display change: %zu touches, mean %ld ms, longest %ld ms\n", l.size(),
                Milliseconds(total / static_cast<long>(l.size())), Milliseconds(worst));
  }
  std::fflush(stdout);
}

}  // namespace

bool TakeShot(CEmuDevice& device, const std::string& path, Clock::duration timeout, std::string& why) {
  CRgbPicture picture;
  if (!device.WaitSettled(timeout, why, &picture)) return false;
  if (!WritePng(path, picture)) {
    why = "cannot write " + path;
    return false;
  }
  return true;
}

StepOutcome PlayStep(CEmuDevice& device, const ScenarioStep& step, const PlayerSettings& s,
                     std::set<std::string>& written) {
  // ok and fatal both start true, so a failing step ends the play unless its case clears fatal
  // first, as the checks below do once the device has answered.
  StepOutcome o;
  std::string& why = o.why;
  bool& ok = o.ok;
  bool& fatal = o.fatal;
  // ParseArgs kept X and Y within the int16_t range, so this narrowing loses nothing.
  const auto x = static_cast<int16_t>(step.x), y = static_cast<int16_t>(step.y);
  switch (step.kind) {
    case ScenarioStep::kTap:
      // The release is sent only when the press went through; on a failed press, why holds the
      // press's reason.
      ok = device.SendTouch(kPenPressure, x, y, s.timeout, why) && device.SendTouch(0, x, y, s.timeout, why);
      break;
    case ScenarioStep::kPress:
    case ScenarioStep::kMove:
      ok = device.SendTouch(kPenPressure, x, y, s.timeout, why);
      break;
    case ScenarioStep::kRelease:
      ok = device.SendTouch(0, x, y, s.timeout, why);
      break;
    case ScenarioStep::kKey:
      ok = device.SendKey(step.value, s.timeout, why);
      break;
    case ScenarioStep::kWait:
      device.Wait(std::chrono::milliseconds(step.value));
      break;
    case ScenarioStep::kShot: {
      const std::string path = s.outDir + "/" + step.name + ".png";
      ok = TakeShot(device, path, s.timeout, why);
      if (ok) std::printf("shot %s\n", path.c_str());
      break;
    }
    case ScenarioStep::kExpectShot: {
      CRgbPicture actual;
      // A display that never settles leaves fatal set; only a mismatch against the golden lets the
      // play go on.
      if (!device.WaitSettled(s.timeout, why, &actual)) {
        ok = false;
        break;
      }
      fatal = false;
      const std::string shotPath = s.outDir + "/" + step.name + ".png";
      WritePng(shotPath, actual);
      GoldenCheck check;
      check.golden = s.goldenDir + "/" + step.name + ".png";
      check.actualPath = shotPath;
      check.diffPath = s.outDir + "/" + step.name + ".diff.png";
      check.shownOn = "the display";
      check.updateHint = "KESTREL_UPDATE_GOLDENS=1";
      // A picture named twice in one run must be the same both times,
      // also while the goldens are written.
      check.update = s.updateGoldens && written.insert(step.name).second;
      ok = CheckGolden(actual, check, why);
      // With update set, CheckGolden leaves its message in why, and that message is printed as the
      // result.
      if (ok && check.update) std::printf("%s\n", why.c_str());
      else if (ok) std::printf("shot %s (matches %s)\n", shotPath.c_str(), check.golden.c_str());
      break;
    }
    case ScenarioStep::kExpectExit:
      fatal = false;
      // Only a time-out is fatal; an exit with the wrong status counts as one failure and the play
      // goes on.
      if (!device.WaitExit(s.timeout)) {
        ok = false;
        fatal = true;
        why = "the program did not end";
      } else if (device.ExitStatus() != step.value) {
        ok = false;
        why = "the program ended with status " + std::to_string(device.ExitStatus()) + ", not " +
              std::to_string(step.value);
      }
      break;
    case ScenarioStep::kInactive:
      device.SetProgramActive(false);
      break;
    case ScenarioStep::kActive:
      device.SetProgramActive(true);
      break;
    case ScenarioStep::kPullCard:
      ok = device.PullCard(why);
      break;
    case ScenarioStep::kInsertCard:
      ok = device.InsertCard(why);
      break;
    case ScenarioStep::kReport:
      PrintReport(device);
      break;
    case ScenarioStep::kExpectRedraw:
      ok = device.WaitRedraw(s.timeout, why);
      break;
    case ScenarioStep::kExpectMemory: {
      fatal = false;
      ProcessFigures f;
      if (!device.Figures(f)) {
        ok = false;
        fatal = true;
        why = "the program is not running";
      } else if (f.rssKiB > static_cast<uint64_t>(step.value) * 1024) {
        ok = false;
        why = "the program's resident size is " + std::to_string(f.rssKiB / 1024) + " MiB, more than " +
              std::to_string(step.value) + " MiB";
      }
      break;
    }
    case ScenarioStep::kExpectCardUnchanged:
      fatal = false;
      ok = device.CardUnchanged(why);
      break;
  }
  return o;
}

int PlayScenario(CEmuDevice& device, const std::vector<ScenarioStep>& steps, const PlayerSettings& s) {
  int failures = 0;
  std::set<std::string> written;
  for (const ScenarioStep& step : steps) {
    const std::string where = s.source + ":" + std::to_string(step.line) + ": ";
    // Once the program has ended, only expect-exit, report and expect-card-unchanged can still
    // run; any other step stops the play and counts as one more failure.
    if (!device.Running() && step.kind != ScenarioStep::kExpectExit && step.kind != ScenarioStep::kReport &&
        step.kind != ScenarioStep::kExpectCardUnchanged) {
      std::fprintf(stderr, "%sthe program has ended (status %d)\n", where.c_str(), device.ExitStatus());
      return failures + 1;
    }
    const StepOutcome o = PlayStep(device, step, s, written);
    if (!o.ok) {
      ++failures;
      std::fprintf(stderr, "%s%s\n", where.c_str(), o.why.c_str());
      if (o.fatal) return failures;
    }
  }
  std::fflush(stdout);
  return failures;
}
