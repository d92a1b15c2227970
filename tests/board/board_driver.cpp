// board_driver: plays a scenario on the emulated board of tools/test-device,
// where the device build runs on a real kernel in QEMU system emulation.
//
//   board_driver --qemu-pid PID --qmp SOCKET --control SOCKET --console LOG
//                --scenario FILE --goldens DIR --out DIR
//                [--mapped "WxH, Dbpp" | --refusal | --no-display]
//                [--input records|qmp] [--scale N] [--display WxH] [--expect-line TEXT]...
//
// The board's init (tests/board/init.sh) takes commands on a line of its own
// (--control); the screen is QEMU's own display, read with the monitor's
// screendump (--qmp). A screen dump is reduced to RGB565 and expanded as the
// emulator expands it (ppm_image.h), so that it compares pixel for pixel
// with the emulator's goldens; --scale N compares with each golden pixel
// made an N x N block (a larger mode that the program scales), and
// --display WxH (default: the scaled screen's size) with that picture
// centred on a black display of this size.
//
// --input records (the default): the init writes the touch and remote
// records into the program's FIFOs. --input qmp: taps, presses, moves and
// releases go to QEMU's virtio tablet, which spans the whole display, as
// absolute-axis and button events (at the centre of the point's block),
// keys to its virtio keyboard (the monitor's input-send-event), through the
// kernel's drivers to the program; the init then waits for its passes.
//
// --mapped: the program must print its framebuffer line on the console with
// these parameters. --refusal: the framebuffer is one the program must refuse:
// no framebuffer line, and every shot equal to the screen before it started.
// --no-display: the board has no display at all (no shots). --expect-line:
// the console must hold this text (repeatable). --restored: once the program
// has ended, by itself or stopped with SIGTERM, the screen must be the one
// from before it started (it gave the display back).
// Exit status 0 when every check passes, 1 when one fails, 2 for bad usage.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "emu/input_writer.h"
#include "emu/png_image.h"
#include "emu/ppm_image.h"
#include "emu/scenario.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kBootTimeout = std::chrono::seconds(240);
constexpr auto kReplyTimeout = std::chrono::seconds(60);
constexpr auto kShotTimeout = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(100);
// Identical dumps in a row that make a settled screen for `shot`.
constexpr int kSettledDumps = 5;
constexpr size_t kMaxLine = 64 * 1024;
constexpr size_t kMaxConsole = 16 << 20;
constexpr int kSigtermStatus = 128 + 15;

const Clock::time_point gStart = Clock::now();
pid_t gQemu = 0;

// Waiting ends early when QEMU has gone (a kernel panic ends it too).
bool QemuRunning() { return kill(gQemu, 0) == 0; }

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Say(const std::string& s) { std::printf("board: %s\n", s.c_str()); std::fflush(stdout); }

// A stream socket that QEMU serves, read a line at a time.
class CLineChannel {
 public:
  ~CLineChannel() {
    if (iFd >= 0) close(iFd);
  }
  bool Connect(const std::string& path, Clock::time_point deadline) {
    sockaddr_un a{};
    if (path.size() >= sizeof a.sun_path) return false;
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    while (Clock::now() < deadline && QemuRunning()) {
      iFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (iFd < 0) return false;
      if (connect(iFd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
      close(iFd);
      iFd = -1;
      std::this_thread::sleep_for(kPollInterval);
    }
    return false;
  }
  bool Send(const std::string& line) {
    const std::string s = line + "\n";
    size_t done = 0;
    while (done < s.size()) {
      const ssize_t n = send(iFd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  // The next line without its line feed; false at the deadline, at the end
  // of the stream or for a line past kMaxLine.
  bool ReadLine(std::string& line, Clock::time_point deadline) {
    while (true) {
      const size_t end = iBuffer.find('\n');
      if (end != std::string::npos) {
        line = iBuffer.substr(0, end);
        iBuffer.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      if (iBuffer.size() > kMaxLine) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{iFd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(iFd, chunk, sizeof chunk);
      if (n <= 0) return false;
      iBuffer.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  int iFd = -1;
  std::string iBuffer;
};

struct Options {
  std::string qemuPid, qmp, control, console, scenario, goldens, out, mapped, input = "records", scale = "1", display;
  std::vector<std::string> expectLines;
  bool refusal = false;
  bool noDisplay = false;
  bool restored = false;
  uint32_t blocks = 1;  // --scale, as a number
  // --display: the display's size and where the scaled screen lies on it.
  uint32_t displayWidth = 0;
  uint32_t displayHeight = 0;
  uint32_t left = 0;
  uint32_t top = 0;
};

// The logical screen the scenarios' points are on.
constexpr int32_t kLogicalWidth = 320;
constexpr int32_t kLogicalHeight = 240;
// QEMU's absolute pointer axes run from 0 to this.
constexpr int64_t kAbsMax = 0x7fff;

// The axis value that the program maps back to display pixel `pixel` on an
// axis of `size` pixels: rounded up, so that both a truncating and a
// rounding scaler land on the pixel.
int64_t AxisValue(int64_t pixel, int64_t size) {
  if (pixel <= 0) return 0;
  if (pixel >= size - 1) return kAbsMax;
  return (pixel * kAbsMax + size - 2) / (size - 1);
}

// The scenario's key codes 1 to 10 as the keys of a keyboard (QEMU's names),
// as the emulator's window maps them.
const char* KeyName(int32_t code) {
  static const char* const kNames[] = {"up", "down", "left", "right", "tab", "ret", "pgup", "pgdn", "c", "s"};
  return code >= 1 && code <= 10 ? kNames[code - 1] : nullptr;
}

// Each pixel of `picture` made a blocks x blocks square, from (left, top) of
// a black width x height picture.
CRgbPicture Placed(const CRgbPicture& picture, uint32_t blocks, uint32_t width, uint32_t height, uint32_t left,
                   uint32_t top) {
  CRgbPicture big;
  big.Resize(width, height);
  for (uint32_t y = 0; y < picture.height * blocks && top + y < height; ++y) {
    for (uint32_t x = 0; x < picture.width * blocks && left + x < width; ++x) {
      const size_t from = (size_t{y / blocks} * picture.width + x / blocks) * 3;
      std::memcpy(&big.rgb[(size_t{top + y} * width + left + x) * 3], &picture.rgb[from], 3);
    }
  }
  return big;
}

class CBoard {
 public:
  explicit CBoard(const Options& o) : iOptions(o) {}

  bool Run(const std::vector<ScenarioStep>& steps) {
    const Clock::time_point boot = Clock::now() + kBootTimeout;
    if (!iQmp.Connect(iOptions.qmp, boot) || !iControl.Connect(iOptions.control, boot)) {
      return Fail("QEMU's monitor or the board's control line did not open");
    }
    std::string line;
    if (!iQmp.ReadLine(line, boot) || !Qmp("{\"execute\":\"qmp_capabilities\"}", boot)) {
      return Fail("QEMU's monitor did not answer");
    }
    if (!WaitConsole("kestrel-device: ready", boot)) return Fail("the board's init did not come up");
    Say("the board's init is ready " + Time() + " after QEMU started");
    if ((!iOptions.noDisplay && !Dump(iBefore)) || !Command("start", "started ", line)) return Fail(iWhy);
    iStarted = Seconds(Clock::now() - gStart);
    iRunning = true;
    if ((iOptions.refusal || iOptions.noDisplay) && !Command("passes 10", "ok", line)) return Fail(iWhy);
    for (const ScenarioStep& s : steps) {
      if (!Step(s)) {
        Fail(iOptions.scenario + ":" + std::to_string(s.line) + ": " + iWhy);
        return false;
      }
    }
    if (iRunning) {
      // Still running after the last step: it must not have crashed.
      if (!Command("stop", "exit ", line)) return Fail(iWhy);
      if (line != "exit " + std::to_string(kSigtermStatus)) return Fail("the program ended by itself: " + line);
      Say("the program ran until it was stopped");
    }
    if (iOptions.restored) {
      CRgbPicture after;
      if (!Settled(after)) return Fail(iWhy);
      if (after.rgb != iBefore.rgb) {
        Save("not_restored", after);
        return Fail("the program did not give the display back: the screen is not the one from before it started "
                    "(not_restored.png)");
      }
      Say("the screen is back as it was before the program started");
    }
    return CheckConsole();
  }

  void Quit() {
    if (iQmp.Send("{\"execute\":\"quit\"}")) {
      std::string line;
      iQmp.ReadLine(line, Clock::now() + std::chrono::seconds(5));
    }
  }

 private:
  bool Fail(const std::string& why) {
    std::fprintf(stderr, "board: %s\n", why.c_str());
    return false;
  }

  std::string Time() const {
    char s[32];
    std::snprintf(s, sizeof s, "%.1f s", Seconds(Clock::now() - gStart));
    return s;
  }

  // Sends a QMP command and waits for its answer, passing over events.
  bool Qmp(const std::string& json, Clock::time_point deadline) {
    if (!iQmp.Send(json)) return false;
    std::string line;
    while (iQmp.ReadLine(line, deadline)) {
      if (line.find("\"return\"") != std::string::npos) return true;
      if (line.find("\"error\"") != std::string::npos) {
        iWhy = "QEMU: " + line;
        return false;
      }
    }
    iWhy = "QEMU's monitor did not answer " + json;
    return false;
  }

  // One command to the board's init; its answer must start with `expect`.
  bool Command(const std::string& command, const std::string& expect, std::string& answer) {
    if (!iControl.Send(command) || !iControl.ReadLine(answer, Clock::now() + kReplyTimeout)) {
      iWhy = "the board did not answer \"" + command.substr(0, command.find(' ')) + "\"";
      return false;
    }
    if (answer.compare(0, expect.size(), expect) != 0) {
      iWhy = "the board answered \"" + answer + "\" to \"" + command.substr(0, command.find(' ')) + "\"";
      return false;
    }
    return true;
  }

  // Events to QEMU's input devices, then two passes of the program: it has
  // read them and drawn what it does.
  bool SendEvents(const std::string& events) {
    return Qmp("{\"execute\":\"input-send-event\",\"arguments\":{\"events\":[" + events + "]}}",
               Clock::now() + kReplyTimeout);
  }

  bool SendInput(const std::string& events) {
    std::string answer;
    return SendEvents(events) && Command("passes 2", "ok", answer);
  }

  std::string Pointer(int32_t x, int32_t y, const char* button) const {
    const int64_t half = iOptions.blocks / 2;
    const int64_t px = iOptions.left + int64_t{x} * iOptions.blocks + half;
    const int64_t py = iOptions.top + int64_t{y} * iOptions.blocks + half;
    std::string e = "{\"type\":\"abs\",\"data\":{\"axis\":\"x\",\"value\":" +
                    std::to_string(AxisValue(px, iOptions.displayWidth)) +
                    "}},{\"type\":\"abs\",\"data\":{\"axis\":\"y\",\"value\":" +
                    std::to_string(AxisValue(py, iOptions.displayHeight)) + "}}";
    if (button != nullptr) e += std::string(",{\"type\":\"btn\",\"data\":{\"down\":") + button + ",\"button\":\"left\"}}";
    return e;
  }

  static std::string Key(const char* name, bool down) {
    return std::string("{\"type\":\"key\",\"data\":{\"down\":") + (down ? "true" : "false") +
           ",\"key\":{\"type\":\"qcode\",\"data\":\"" + name + "\"}}}";
  }

  // A tap through QEMU's tablet, timed from the event sent to the screen
  // dump that first differs (the tap-to-display figure; a tap that changes
  // nothing within a second is not counted).
  bool QmpTap(int32_t x, int32_t y) {
    CRgbPicture before, now;
    if (!iOptions.noDisplay && !Dump(before)) return false;
    const Clock::time_point sent = Clock::now();
    if (!SendEvents(Pointer(x, y, "true")) || !SendEvents(Pointer(x, y, "false"))) return false;
    while (!iOptions.noDisplay && Clock::now() - sent < std::chrono::seconds(1)) {
      if (!Dump(now)) return false;
      if (now.rgb != before.rgb) {
        iTapToDisplay.push_back(Seconds(Clock::now() - sent));
        break;
      }
    }
    std::string answer;
    return Command("passes 2", "ok", answer);
  }

  bool QmpStep(const ScenarioStep& s) {
    switch (s.kind) {
      case ScenarioStep::kTap:
        return QmpTap(s.x, s.y);
      case ScenarioStep::kPress:
        return SendInput(Pointer(s.x, s.y, "true"));
      case ScenarioStep::kMove:
        return SendInput(Pointer(s.x, s.y, nullptr));
      case ScenarioStep::kRelease:
        return SendInput(Pointer(s.x, s.y, "false"));
      default: {
        const char* name = KeyName(s.value);
        if (name == nullptr) {
          iWhy = "no keyboard key for key code " + std::to_string(s.value);
          return false;
        }
        return SendInput(Key(name, true) + "," + Key(name, false));
      }
    }
  }

  bool Record(const char* device, const std::array<uint8_t, 8>& record) {
    std::string command = device;
    command += ' ';
    char octal[8];
    for (uint8_t b : record) {
      std::snprintf(octal, sizeof octal, "\\%03o", b);
      command += octal;
    }
    std::string answer;
    return Command(command, "ok", answer);
  }

  // The screen as QEMU shows it, as read from the dump.
  bool Dump(CRgbPicture& picture) {
    const std::string path = iOptions.out + "/.screendump.ppm";
    unlink(path.c_str());
    if (!Qmp("{\"execute\":\"screendump\",\"arguments\":{\"filename\":\"" + path + "\"}}",
             Clock::now() + kReplyTimeout) ||
        !ReadPpm(path, picture, iWhy)) {
      iWhy = "no screen dump: " + iWhy;
      return false;
    }
    if (iFirstFrame < 0 && !iBefore.rgb.empty() && picture.rgb != iBefore.rgb) {
      iFirstFrame = Seconds(Clock::now() - gStart);
    }
    return true;
  }

  bool Save(const std::string& name, const CRgbPicture& picture) {
    const std::string path = iOptions.out + "/" + name + ".png";
    if (!WritePng(path, picture)) {
      iWhy = "cannot write " + path;
      return false;
    }
    return true;
  }

  bool Settled(CRgbPicture& picture) {
    CRgbPicture last;
    int same = 0;
    const Clock::time_point end = Clock::now() + kShotTimeout;
    while (Clock::now() < end) {
      if (!Dump(picture)) return false;
      same = picture.rgb == last.rgb ? same + 1 : 1;
      if (same >= kSettledDumps) return true;
      last = picture;
      std::this_thread::sleep_for(kPollInterval);
    }
    iWhy = "the screen did not settle";
    return false;
  }

  bool Shot(const std::string& name) {
    CRgbPicture picture;
    if (!Settled(picture)) return false;
    if (iOptions.refusal && picture.rgb != iBefore.rgb) {
      Save(name, picture);
      iWhy = "the program drew on a framebuffer it must refuse (" + name + ".png)";
      return false;
    }
    ReduceToRgb565(picture);
    return Save(name, picture);
  }

  // Dumps until the screen is the golden's, as the program may take some
  // passes to draw it under emulation.
  bool ExpectShot(const std::string& name) {
    CRgbPicture golden, picture;
    if (!ReadPng(iOptions.goldens + "/" + name + ".png", golden)) {
      iWhy = "no golden " + name + ".png in " + iOptions.goldens;
      return false;
    }
    if (iOptions.blocks > 1 || iOptions.left != 0 || iOptions.top != 0) {
      golden = Placed(golden, iOptions.blocks, iOptions.displayWidth, iOptions.displayHeight, iOptions.left,
                      iOptions.top);
    }
    const Clock::time_point end = Clock::now() + kShotTimeout;
    long differing = -1;
    while (true) {
      if (!Dump(picture)) return false;
      ReduceToRgb565(picture);
      differing = ComparePictures(picture, golden, nullptr);
      if (differing == 0) break;
      if (Clock::now() >= end) {
        CRgbPicture diff;
        Save(name + ".actual", picture);
        if (ComparePictures(picture, golden, &diff) > 0) Save(name + ".diff", diff);
        iWhy = differing < 0 ? "the screen is " + std::to_string(picture.width) + "x" +
                                   std::to_string(picture.height) + ", " + name + ".png is not"
                             : std::to_string(differing) + " pixels differ from " + name + ".png (see " +
                                   name + ".actual.png and " + name + ".diff.png)";
        return false;
      }
      std::this_thread::sleep_for(kPollInterval);
    }
    Say(name + " matches the golden, " + Time());
    return Save(name, picture);
  }

  bool Step(const ScenarioStep& s) {
    const auto x = static_cast<int16_t>(s.x), y = static_cast<int16_t>(s.y);
    std::string answer;
    const bool input = s.kind == ScenarioStep::kTap || s.kind == ScenarioStep::kPress ||
                       s.kind == ScenarioStep::kMove || s.kind == ScenarioStep::kRelease ||
                       s.kind == ScenarioStep::kKey;
    if (input && iOptions.input == "qmp") return QmpStep(s);
    if (iOptions.noDisplay && (s.kind == ScenarioStep::kShot || s.kind == ScenarioStep::kExpectShot)) {
      iWhy = "a shot on a board without a display";
      return false;
    }
    switch (s.kind) {
      case ScenarioStep::kTap:
        return Record("touch", TouchRecord(kPenPressure, x, y)) && Record("touch", TouchRecord(0, x, y));
      case ScenarioStep::kPress:
      case ScenarioStep::kMove:
        return Record("touch", TouchRecord(kPenPressure, x, y));
      case ScenarioStep::kRelease:
        return Record("touch", TouchRecord(0, x, y));
      case ScenarioStep::kKey:
        return Record("remote", RemoteRecord(RawKeyNumber(s.value)));
      case ScenarioStep::kWait:
        std::this_thread::sleep_for(std::chrono::milliseconds(s.value));
        return true;
      case ScenarioStep::kShot:
        return Shot(s.name);
      case ScenarioStep::kExpectShot:
        if (iOptions.refusal) {
          iWhy = "expect-shot on a framebuffer the program must refuse: use shot";
          return false;
        }
        return ExpectShot(s.name);
      case ScenarioStep::kExpectExit:
        if (!Command("exit", "exit ", answer)) return false;
        iRunning = false;
        if (answer != "exit " + std::to_string(s.value)) {
          iWhy = "the program ended with status " + answer.substr(5) + ", not " + std::to_string(s.value);
          return false;
        }
        Say("the program ended with status " + std::to_string(s.value) + ", " + Time());
        return true;
      case ScenarioStep::kReport:
        if (!Command("report", "report ", answer)) return false;
        Say("memory of the program on the board: " + answer.substr(7));
        return true;
      default:
        iWhy = "this command needs the emulator; the board has none of its roles";
        return false;
    }
  }

  std::string Console() const {
    std::ifstream f(iOptions.console, std::ios::binary);
    std::string text(kMaxConsole, '\0');
    f.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(f.gcount()));
    return text;
  }

  bool WaitConsole(const std::string& needle, Clock::time_point deadline) {
    while (Clock::now() < deadline && QemuRunning()) {
      if (Console().find(needle) != std::string::npos) return true;
      std::this_thread::sleep_for(kPollInterval);
    }
    return false;
  }

  bool CheckConsole() {
    const std::string console = Console();
    bool ok = true;
    if (console.find("GetProcInt:") != std::string::npos) {
      ok = Fail("the program could not read the model number from the /proc/corvina stand-in");
    }
    for (const std::string& want : iOptions.expectLines) {
      if (console.find(want) == std::string::npos) ok = Fail("the console has no \"" + want + "\"");
      else Say("the console shows \"" + want + "\"");
    }
    std::smatch m;
    const std::regex mapped("Device mapped to address 0x[0-9A-F]+ successfully, parameters: ([^\r\n]*)");
    const bool found = std::regex_search(console, m, mapped);
    if (iOptions.refusal) {
      if (found) ok = Fail("the program mapped a framebuffer it must refuse: " + m.str(0));
      else Say("the program refused the framebuffer: no framebuffer line, nothing drawn");
    } else if (iOptions.mapped.empty()) {
      if (found) ok = Fail("a framebuffer line on a board without one: " + m.str(0));
    } else if (!found) {
      ok = Fail("the console has no framebuffer line of the program");
    } else if (m.str(1) != iOptions.mapped) {
      ok = Fail("the program mapped \"" + m.str(1) + "\", not \"" + iOptions.mapped + "\"");
    } else {
      Say("the console shows \"" + m.str(0) + "\"");
    }
    if (iFirstFrame >= 0) {
      char s[160];
      std::snprintf(s, sizeof s, "the program's first frame was on the screen %.1f s after QEMU started, %.2f s after "
                    "the board started it", iFirstFrame, iFirstFrame - iStarted);
      Say(s);
    }
    if (!iTapToDisplay.empty()) {
      std::vector<double> t = iTapToDisplay;
      std::sort(t.begin(), t.end());
      char s[160];
      std::snprintf(s, sizeof s, "tap to display (event sent to the screen dump changed), %zu taps: "
                    "median %.0f ms, min %.0f ms, max %.0f ms", t.size(), 1000 * t[t.size() / 2], 1000 * t.front(),
                    1000 * t.back());
      Say(s);
    }
    return ok;
  }

  Options iOptions;
  CLineChannel iQmp;
  CLineChannel iControl;
  CRgbPicture iBefore;
  bool iRunning = false;
  double iFirstFrame = -1;
  double iStarted = 0;
  std::vector<double> iTapToDisplay;
  std::string iWhy;
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string* value = a == "--qemu-pid"   ? &o.qemuPid
                         : a == "--qmp"      ? &o.qmp
                         : a == "--control"  ? &o.control
                         : a == "--console"  ? &o.console
                         : a == "--scenario" ? &o.scenario
                         : a == "--goldens"  ? &o.goldens
                         : a == "--out"      ? &o.out
                         : a == "--mapped"   ? &o.mapped
                         : a == "--input"    ? &o.input
                         : a == "--scale"    ? &o.scale
                         : a == "--display"  ? &o.display
                                             : nullptr;
    if (a == "--refusal") {
      o.refusal = true;
    } else if (a == "--no-display") {
      o.noDisplay = true;
    } else if (a == "--restored") {
      o.restored = true;
    } else if (a == "--expect-line" && i + 1 < argc) {
      o.expectLines.push_back(argv[++i]);
    } else if (value != nullptr && i + 1 < argc) {
      *value = argv[++i];
    } else {
      return false;
    }
  }
  char* end = nullptr;
  const long pid = o.qemuPid.empty() ? 0 : std::strtol(o.qemuPid.c_str(), &end, 10);
  if (pid <= 0 || *end != '\0') return false;
  gQemu = static_cast<pid_t>(pid);
  const long blocks = std::strtol(o.scale.c_str(), &end, 10);
  if (blocks < 1 || blocks > 8 || *end != '\0') return false;
  o.blocks = static_cast<uint32_t>(blocks);
  o.displayWidth = kLogicalWidth * o.blocks;
  o.displayHeight = kLogicalHeight * o.blocks;
  if (!o.display.empty()) {
    unsigned w = 0, h = 0;
    char extra = 0;
    if (std::sscanf(o.display.c_str(), "%ux%u%c", &w, &h, &extra) != 2 || w < o.displayWidth ||
        h < o.displayHeight || w > 8192 || h > 8192) {
      return false;
    }
    // Centred as the program centres it: an odd leftover pixel on the right
    // or at the bottom.
    o.left = (w - o.displayWidth) / 2;
    o.top = (h - o.displayHeight) / 2;
    o.displayWidth = w;
    o.displayHeight = h;
  }
  const int displays = (o.refusal ? 1 : 0) + (o.noDisplay ? 1 : 0) + (o.mapped.empty() ? 0 : 1);
  return !o.qmp.empty() && !o.control.empty() && !o.console.empty() && !o.scenario.empty() &&
         !o.goldens.empty() && !o.out.empty() && displays <= 1 && (o.input == "records" || o.input == "qmp") &&
         !(o.restored && o.noDisplay);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: board_driver --qemu-pid PID --qmp SOCKET --control SOCKET --console LOG --scenario FILE --goldens DIR "
                 "--out DIR [--mapped \"WxH, Dbpp\" | --refusal | --no-display] [--input records|qmp] [--scale N] [--display WxH] "
                 "[--expect-line TEXT]... [--restored]\n");
    return 2;
  }
  std::vector<ScenarioStep> steps;
  std::string error;
  if (!ReadScenarioFile(o.scenario, steps, error)) {
    std::fprintf(stderr, "board: %s\n", error.c_str());
    return 2;
  }
  CBoard board(o);
  const bool ok = board.Run(steps);
  board.Quit();
  return ok ? 0 : 1;
}
