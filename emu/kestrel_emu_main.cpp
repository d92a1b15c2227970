// kestrel-emu: the device emulator. See EmuUsage (emu/emu_options.cpp).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "emu/card_copy.h"
#include "emu/card_lending.h"
#include "emu/emu_device.h"
#include "emu/emu_options.h"
#include "emu/golden_compare.h"
#include "emu/monkey_player.h"
#include "emu/scenario.h"
#include "emu/scenario_player.h"
#include "emu/window.h"

namespace {

// The folder of a path: "." when it has no slash, "/" for "/a.scenario" (a slash at 0 keeps that
// slash), "goldens/x" for "goldens/x/a.scenario".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Like mkdir -p: each prefix ending before a slash, then the whole path, is made in turn, and
// EEXIST counts as success; "/tmp/out" makes "/tmp" then "/tmp/out", the slash at 0 being skipped.
bool MakeFolders(const std::string& path) {
  std::string at;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      at = path.substr(0, i);
      if (mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

// Only marks the stop; the code driving the device checks StopRequested and ends the program
// itself.
void OnSignal(int) { CEmuDevice::RequestStop(); }

// A word as a shell reads it back.
std::string ShellWord(const std::string& word) {
  // The '\0' test matters because strchr would otherwise match the set's own terminator; an empty
  // word is never plain.
  bool plain = !word.empty();
  for (char c : word)
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      (c != '\0' && std::strchr("/._-+=,:", c) != nullptr));
  if (plain) return word;
  // Anything else goes in single quotes, each ' closed, escaped and reopened: it's becomes
  // 'it'\''s', and the empty word becomes ''.
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The options that run a scenario on the device and card the monkey used.
std::string ReplayOptions(const EmuOptions& o, const std::string& defaultProgram) {
  std::vector<std::string> w = {"--card", o.card};
  if (EmuRunsOnCardCopy(o)) w.push_back("--copy-card");
  if (o.model != 27) w.insert(w.end(), {"--model", std::to_string(o.model)});
  for (const std::string& f : o.filters) w.insert(w.end(), {"--filter", f});
  if (o.demoSkin) w.push_back("--demo-skin");
  if (o.lendMissing) w.push_back("--lend-missing");
  w.insert(w.end(), {"--out", o.outDir});
  // The command follows -- only when it differs from the single default program, which the
  // emulator fills in itself when none is given.
  if (o.command != std::vector<std::string>{defaultProgram}) {
    w.push_back("--");
    w.insert(w.end(), o.command.begin(), o.command.end());
  }
  std::string text;
  // Words joined by single spaces, each quoted as needed, so the text pastes into a shell as it
  // is.
  for (const std::string& word : w) text += (text.empty() ? "" : " ") + ShellWord(word);
  return text;
}

// Only the exact value "true" counts; an unset CI or any other value is false.
bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}  // namespace

// Exit status: 2 for bad options, an unreadable scenario or a lending conflict, 1 for failures, 77
// when no sandbox can be made outside CI, 130 when a signal stopped the run.
int main(int argc, char** argv) {
  // Shots and messages in the order they happen, also into a pipe.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string defaultCard = KESTREL_DEMO_CARD, defaultProgram = KESTREL_EMULATED_PROGRAM;
  EmuOptions o;
  std::string error;
  if (!ParseEmuOptions(std::vector<std::string>(argv + 1, argv + argc), o, error)) {
    std::fprintf(stderr, "kestrel-emu: %s\n%s", error.c_str(), EmuUsage(defaultCard, defaultProgram).c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(EmuUsage(defaultCard, defaultProgram).c_str(), stdout);
    return 0;
  }
  if (o.card.empty()) o.card = defaultCard;
  // Because the default command is exactly {defaultProgram}, ReplayOptions can tell it from a
  // command the user gave.
  if (o.command.empty()) o.command = {defaultProgram};
  std::vector<ScenarioStep> steps;
  // Read before anything is made, so a bad file ends with status 2 and no device, copy or output
  // folder.
  if (!o.scenario.empty()) {
    if (!ReadScenarioFile(o.scenario, steps, error)) {
      std::fprintf(stderr, "kestrel-emu: %s\n", error.c_str());
      return 2;
    }
  }
  // Why a list would be empty or the font plain, and what is lent instead.
  const CardLending lending = PlanCardLending(o, LookAtCard(o.card));
  for (const std::string& note : lending.notes) std::printf("kestrel-emu: %s\n", note.c_str());
  // Lent files sit only over a read-only card, so a run on a writable copy, asked for or made by
  // the monkey for its card pulls, cannot also lend.
  if (EmuRunsOnCardCopy(o) && (lending.config || lending.skin)) {
    std::fprintf(stderr, "kestrel-emu: files are lent over a read-only card only, not over the writable copy that %s "
                         "needs: give the card its own, or leave out --lend-missing\n",
                 o.copyCard ? "--copy-card" : "the monkey's card pulls (--weights card=0 leaves them out)");
    return 2;
  }
  const std::string demoSkin = defaultCard + "/" + kSkinBelowCard;
  if (lending.skin && access(demoSkin.c_str(), F_OK) != 0) {
    std::fprintf(stderr, "kestrel-emu: the demo's skin %s is not there: build the demo_card target\n",
                 demoSkin.c_str());
    return 1;
  }
  // Made before the device starts, as the default log path lies inside it.
  if (!MakeFolders(o.outDir)) {
    std::fprintf(stderr, "kestrel-emu: cannot make %s: %s\n", o.outDir.c_str(), std::strerror(errno));
    return 1;
  }
  EmuDeviceSetup setup;
  setup.card = o.card;
  setup.writableCard = o.writableCard;
  setup.model = o.model;
  setup.lendConfig = lending.config;
  setup.lentConfigText = lending.configText;
  if (lending.skin) setup.lentSkin = demoSkin;
  setup.command = o.command;
  setup.logPath = o.log.empty() ? o.outDir + "/kestrel.log" : o.log;
  setup.report = [](const std::string& line) { std::fprintf(stderr, "kestrel-emu: %s\n", line.c_str()); };
  // Interrupted, the emulator still ends the program and removes its files.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Installed before any device starts, so a signal during start-up, a monkey run or a scenario
  // only sets the stop flag.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  // The monkey returns before a card copy is made here; it makes its own for each run from the
  // copyCard setting.
  if (o.monkey) {
    MonkeySettings m;
    m.seed = o.monkeySeed;
    m.weights = o.monkeyWeights;
    m.events = o.monkeyEvents;
    m.minutes = o.monkeyMinutes;
    m.rssLimitMb = o.rssLimitMb;
    m.hangSeconds = o.hangSeconds;
    m.shrinkTries = o.shrinkTries;
    m.copyCard = EmuRunsOnCardCopy(o);
    m.outDir = o.outDir;
    m.replayOptions = ReplayOptions(o, defaultProgram);
    const int status = RunMonkey(setup, m);
    // A skip (77) becomes a failure under CI, as with the sandbox check below.
    if (status == 77 && UnderCi()) return 1;
    return status;
  }
  // A copy of the card for a scenario that may change it, removed at the end.
  CCardCopy copy;
  // copy is declared before device, so it is destroyed after the device that uses it.
  if (o.copyCard) {
    if (!copy.Make(o.card, error)) {
      std::fprintf(stderr, "kestrel-emu: %s\n", error.c_str());
      return 1;
    }
    setup.card = copy.Path();
    setup.writableCard = true;
  }
  CEmuDevice device;
  bool noSandbox = false;
  if (!device.Start(setup, error, &noSandbox)) {
    if (noSandbox) {
      std::fprintf(stderr, "kestrel-emu: %s: %s\n", UnderCi() ? "FAILED" : "SKIPPED", error.c_str());
      return UnderCi() ? 1 : 77;
    }
    std::fprintf(stderr, "kestrel-emu: %s\n", error.c_str());
    return 1;
  }
  const auto timeout = std::chrono::seconds(o.timeoutSeconds);
  int status = 0;
  // Three modes, in this order of precedence: the window, a scenario, otherwise one screenshot to
  // screen.png.
  if (o.window) {
    WindowSettings w;
    w.scale = o.scale;
    w.outDir = o.outDir;
    status = RunWindow(device, w);
  } else if (!o.scenario.empty()) {
    PlayerSettings p;
    p.source = o.scenario;
    p.outDir = o.outDir;
    p.goldenDir = o.goldenDir.empty() ? FolderOf(o.scenario) : o.goldenDir;
    p.updateGoldens = UpdateGoldensRequested();
    p.timeout = timeout;
    const int failures = PlayScenario(device, steps, p);
    if (failures > 0) {
      std::fprintf(stderr, "kestrel-emu: %s: %d step%s failed; the program's output is in %s\n", o.scenario.c_str(),
                   failures, failures == 1 ? "" : "s", setup.logPath.c_str());
      status = 1;
    }
  } else {
    const std::string path = o.outDir + "/screen.png";
    if (TakeShot(device, path, timeout, error)) {
      std::printf("shot %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "kestrel-emu: %s\n", error.c_str());
      status = 1;
    }
  }
  // Stop comes first in every mode; an interrupt then overrides the mode's status with 130.
  device.Stop();
  if (CEmuDevice::StopRequested()) {
    std::fprintf(stderr, "kestrel-emu: interrupted\n");
    return 130;
  }
  return status;
}
