// The whole program from its entry to its exit step, driven by fuzz input
// (the records of fuzz/app_input.h): the directory, file and edit-line
// screens, the keyboards, the message box and the state machine, on a card
// of ordinary and hostile content. Only the device seams are replaced: the
// input reader plays the records, the clock advances when the program
// sleeps, the display is memory. Once the records are played the target
// presses what leads out (Ok on a keyboard, the message box's button,
// Cancel, Exit, Exit), and every run must end through the program's own exit
// step with status 0.
//
// Checked on every run, besides the sanitizers: the program keeps reading
// input (a bounded number of sleeps between two reads, and per run), the
// nested runs stay within kMaxRunDepth, the card is the same afterwards
// (names, kinds, modes, contents), a state that rests on a screen has it
// shown, the display shows the program's picture again in the pass after a
// handback, and a tap on a row of a list selects the item drawn in that row. Memory is bounded by libFuzzer's limits (tools/fuzz).
//
// Runs in the device sandbox only: the card is made at /mnt/sdcard, from the
// demo card and a folder of hostile content. KESTREL_FUZZ_APP_TRACE=1 prints
// each record as it is played and, on a failure, the end of the program's
// debug log (kept on the card then, so the card is not checked).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>
#include <string>

#include "app/app_seams.h"
#include "app/application.h"
#include "app/debug_log.h"
#include "app/directory_screen.h"
#include "app/edit_line_screen.h"
#include "app/file_screen.h"
#include "app/globals.h"
#include "app/process_end.h"
#include "device/device_seams.h"
#include "device/input_reader.h"
#include "device/memory_frame_buffer.h"
#include "device/process_registry.h"
#include "emu/card_checksum.h"
#include "emu/card_slot.h"
#include "fuzz/app_input.h"
#include "sysutil/platform_time.h"
#include "ui/event_loop.h"
#include "ui/keyboard_screen.h"
#include "ui/list_box.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/ui_seams.h"

namespace {

constexpr const char* kCard = "/mnt/sdcard";
// The records played of one input; the rest is ignored.
constexpr size_t kMaxRecords = 1000;
// Sleeps between two reads of the input: a pass, a button's flash, a level
// left and resumed. More means the program stopped reading its input.
constexpr int kMaxSleepsBetweenReads = 8;
// Sleeps in a whole run: every record's passes and the way out.
constexpr long kMaxSleepsPerRun = kMaxRecords * app_input::kMaxIdlePasses + 20000;
// The directory level, the file or edit-line level, the letters keyboard and
// the digits keyboard over it (or a message box over the directory).
constexpr int32_t kMaxRunDepth = 4;
// Presses on the way out before the run counts as stuck.
constexpr int kMaxClosingPresses = 40;
// Another process, for display handoffs, and the colour of its picture.
constexpr int32_t kOtherPid = 1;
constexpr Color kOtherPicture = 0x8410;

bool gTrace = false;
CardChecksum gCardSum;
// What the runs played, for the figures printed at the end.
uint64_t gRecordsPlayed = 0;
uint64_t gRuns = 0;
std::chrono::steady_clock::time_point gStart;

[[noreturn]] void Fail(const char* what, size_t record) {
  if (gTrace) {
    // The program's own trace of the run, last lines first cut.
    DebugLogClose();
    std::string log;
    if (FILE* f = std::fopen("/mnt/sdcard/debug.txt", "rb")) {
      for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) log += static_cast<char>(c);
      std::fclose(f);
    }
    const size_t keep = 6000;
    std::fprintf(stderr, "%s\n", log.substr(log.size() > keep ? log.size() - keep : 0).c_str());
  }
  std::fprintf(stderr, "fuzz_app: %s (record %zu, status %d)\n", what, record, static_cast<int>(status));
  std::abort();
}

// Every entry's path, kind, mode, size and change times, without reading
// contents: a write, a chmod or a rename changes some entry's ctime, which
// the program cannot set back. While it stays the same the card is the
// one whose full fingerprint was taken, and that costs a file read a run.
uint64_t StatPrint(const std::string& folder, uint64_t h = 1469598103934665603ull) {
  auto mix = [&h](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return h;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    const std::string path = folder + "/" + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    mix(path.data(), path.size() + 1);
    mix(&st.st_mode, sizeof st.st_mode);
    mix(&st.st_size, sizeof st.st_size);
    mix(&st.st_mtim, sizeof st.st_mtim);
    mix(&st.st_ctim, sizeof st.st_ctim);
    mix(&st.st_ino, sizeof st.st_ino);
    if (S_ISDIR(st.st_mode)) h = StatPrint(path, h);
  }
  closedir(d);
  return h;
}

CardChecksum Checksum() {
  CardChecksum sum;
  std::string why;
  if (!ComputeCardChecksum(kCard, sum, why)) {
    std::fprintf(stderr, "fuzz_app: %s\n", why.c_str());
    std::abort();
  }
  return sum;
}

// A pass's input: at most one touch sample and one key, as the device reads them.
struct Slot {
  std::optional<InputEvent> touch;
  std::optional<int32_t> key;
};

// A tap on a list row, to be seen selected once the pass is over.
struct RowCheck {
  CUIListBox* list = nullptr;
  MUIWidget* screen = nullptr;
  int32_t item = -1;
  std::string text;
};

class CFuzzRun final : public MInputReader, public MPlatformTime {
 public:
  CFuzzRun(const uint8_t* data, size_t size, CMemoryFrameBuffer& display)
      : iData(data), iSize(size), iDisplay(display) {}

  // MInputReader: the records, decoded when the program asks for input, so
  // that a widget tap sees the screen shown at that moment.
  bool ReadTouch(InputEvent& event) override {
    iSleepsSinceRead = 0;
    CheckRow();
    if (ended) return false;
    if (iSlots.empty()) Refill();
    if (iSlots.empty()) return false;
    if (!IsActiveProcess(true)) {
      // The process that has the display takes this pass's input.
      iSlots.pop_front();
      return false;
    }
    if (!iSlots.front().touch) return false;
    event = *iSlots.front().touch;
    iSlots.front().touch.reset();
    if (event.pressure != 0) {
      iPen = event;
    } else {
      ExpectRow(event);
    }
    return true;
  }
  // Ends the pass's slot: ReadTouch has taken its touch.
  bool ReadKey(int32_t& key) override {
    if (ended || iSlots.empty() || !IsActiveProcess(true)) return false;
    const std::optional<int32_t> next = iSlots.front().key;
    iSlots.pop_front();
    if (!next) return false;
    key = *next;
    return true;
  }

  // MPlatformTime: time passes only in the program's sleeps.
  void Sleep(uint32_t microseconds) override {
    iNow += microseconds;
    if (ended) {
      // The exit step was taken: every level of the loop ends in turn.
      GetEventLoop()->quitRequested = true;
      return;
    }
    if (++iSleepsSinceRead > kMaxSleepsBetweenReads) Fail("the program stopped reading its input", iRecords);
    if (++iSleeps > kMaxSleepsPerRun) Fail("the run did not end", iRecords);
    if (GetEventLoop()->RunDepth() > kMaxRunDepth) Fail("the loop nested too deep", iRecords);
    CheckRow();
    CheckShown();
    if (iHandbackSleeps > 0 && --iHandbackSleeps == 0 && OtherPicture())
      Fail("the display kept the other process's picture after the handback", iRecords);
  }
  int64_t MonotonicMicroseconds() override { return iNow; }
  int64_t WallMicroseconds() override { return int64_t{1797028830} * 1000000 + iNow; }
  bool LocalTime(int64_t seconds, struct tm* out) override {
    const time_t t = static_cast<time_t>(seconds);
    return gmtime_r(&t, out) != nullptr;
  }

  void Ended(int32_t exitStatus) {
    ended = true;
    endStatus = exitStatus;
  }

  // Puts the card back and the display with this process, as the end needs.
  void Restore() {
    std::string why;
    if (iSlot.Pulled() && !iSlot.Insert(why)) {
      std::fprintf(stderr, "fuzz_app: %s\n", why.c_str());
      std::abort();
    }
    if (iHandedOff) HandOff(false);
  }

  size_t Records() const { return iRecords; }
  bool ended = false;
  int32_t endStatus = -1;

 private:
  void Refill() {
    app_input::Record record;
    if (!iClosing && iRecords < kMaxRecords && app_input::NextRecord(iData, iSize, iAt, record)) {
      ++iRecords;
      Play(record);
    } else {
      Close();
    }
  }

  void Touch(int32_t x, int32_t y, int32_t pressure) { iSlots.push_back(Slot{InputEvent{x, y, pressure}, std::nullopt}); }
  void Tap(int32_t x, int32_t y) {
    Touch(x, y, 1);
    Touch(x, y, 0);
  }
  void TapCentre(const MUIWidget* w) { Tap(w->rect.x + w->rect.width / 2, w->rect.y + w->rect.height / 2); }
  void Idle(int32_t passes) {
    for (int32_t i = 0; i < passes; ++i) iSlots.push_back(Slot{});
  }

  void Play(const app_input::Record& r) {
    if (gTrace) {
      MUIWidget* shown = GetEventLoop()->GetScreen();
      const char* name = shown == p_dir_screen    ? "directory"
                         : shown == p_file_screen ? "file"
                         : shown == p_edit_screen ? "edit-line"
                         : dynamic_cast<CUIKeyboardScreen*>(shown) != nullptr ? "keyboard"
                         : dynamic_cast<CMessageBoxScreen*>(shown) != nullptr ? "message box"
                                                                               : "other";
      std::fprintf(stderr, "record %zu: kind %d %d %d %d (status %d, depth %d, %s screen)\n", iRecords, r.kind, r.x,
                   r.y, r.value, static_cast<int>(status), static_cast<int>(GetEventLoop()->RunDepth()), name);
    }
    std::string why;
    switch (r.kind) {
      case app_input::kTap:
        Tap(r.x, r.y);
        break;
      case app_input::kPress:
      case app_input::kMove:
        Touch(r.x, r.y, 1);
        break;
      case app_input::kRelease:
        Touch(r.x, r.y, 0);
        break;
      case app_input::kKey:
        iSlots.push_back(Slot{std::nullopt, r.value});
        break;
      case app_input::kIdle:
        Idle(r.value);
        break;
      case app_input::kCard:
        if (!(iSlot.Pulled() ? iSlot.Insert(why) : iSlot.Pull(why))) Fail(why.c_str(), iRecords);
        Idle(1);
        break;
      case app_input::kHandoff:
        // Back: the next record comes in the very pass that finds the
        // process active again.
        HandOff(!iHandedOff);
        if (iHandedOff) Idle(1);
        break;
      case app_input::kWidget:
        TapWidget(r.x, r.y, r.value);
        break;
      default:
        break;
    }
  }

  void TapWidget(int32_t which, int32_t across, int32_t down) {
    auto* group = static_cast<CUIWidgetGroup*>(GetEventLoop()->GetScreen());
    MUIWidget* children[CUIWidgetGroup::kSlots];
    int32_t count = 0;
    for (int32_t slot = 0; group != nullptr && slot < CUIWidgetGroup::kSlots; ++slot)
      if (MUIWidget* child = group->ChildAt(slot)) children[count++] = child;
    if (count == 0) {
      Idle(1);
      return;
    }
    const MUIWidget* w = children[which % count];
    UIRect box = w->rect;
    if (auto* list = dynamic_cast<CUIListBox*>(children[which % count]); list != nullptr && list->rowsPerPage > 0) {
      box = list->RowBox(static_cast<uint32_t>(across) % list->rowsPerPage);
      box.width -= CUIListBox::kScrollWidth;
    }
    Tap(box.x + static_cast<int32_t>(int64_t{box.width} * across / 256),
        box.y + static_cast<int32_t>(int64_t{box.height} * down / 256));
  }

  // The other process paints its picture while it has the display. Back
  // with this process, the next pass must show this process's picture
  // again, whatever its input handlers answer.
  void HandOff(bool away) {
    iHandedOff = away;
    SetActivePid(away ? kOtherPid : static_cast<int32_t>(getpid()));
    if (away) {
      iDisplay.Fill(kOtherPicture);
      iHandbackSleeps = 0;
    } else {
      // The end of this pass, then the end of the next.
      iHandbackSleeps = 2;
    }
  }
  bool OtherPicture() {
    for (uint32_t y = 0; y < iDisplay.GetHeight(); ++y)
      for (uint32_t x = 0; x < iDisplay.GetWidth(); ++x)
        if (iDisplay.PixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y)) != kOtherPicture) return false;
    return true;
  }

  // The way out: whatever the screen shown, what leaves it.
  void Close() {
    if (!iClosing) {
      iClosing = true;
      Restore();
    }
    if (++iClosingPresses > kMaxClosingPresses) Fail("the closing presses did not reach the exit step", iRecords);
    MUIWidget* shown = GetEventLoop()->GetScreen();
    if (dynamic_cast<CUIKeyboardScreen*>(shown) != nullptr) {
      iSlots.push_back(Slot{std::nullopt, kRemoteOk});
    } else if (auto* box = dynamic_cast<CMessageBoxScreen*>(shown); box != nullptr && box->ButtonAt(0) != nullptr) {
      TapCentre(box->ButtonAt(0));
    } else if (shown == p_edit_screen) {
      TapCentre(p_edit_screen->CancelButton());
    } else if (shown == p_file_screen) {
      TapCentre(p_file_screen->Button(CFile_Screen::kExitTag));
    } else if (shown == p_dir_screen) {
      TapCentre(p_dir_screen->ExitButton());
    }
    Idle(2);
  }

  // A state that rests on a screen has that screen shown, or a keyboard
  // over the edit-line screen, or the warning box over the directory.
  void CheckShown() {
    MUIWidget* shown = GetEventLoop()->GetScreen();
    bool right = true;
    if (status == directory_active)
      right = shown == p_dir_screen || dynamic_cast<CMessageBoxScreen*>(shown) != nullptr;
    else if (status == file_active)
      right = shown == p_file_screen;
    else if (status == editline_active)
      right = shown == p_edit_screen || dynamic_cast<CUIKeyboardScreen*>(shown) != nullptr;
    if (!right) Fail("the state machine rests on a screen that is not shown", iRecords);
  }

  // A release where the pen went down, on a row of the directory's or the
  // file's list that holds an item: that item must end up selected. The
  // directory is read again on the tap; if the name is gone from it by
  // then, nothing may be selected.
  void ExpectRow(const InputEvent& release) {
    iRow = RowCheck{};
    if (iPen.pressure == 0 || iPen.x != release.x || iPen.y != release.y) return;
    MUIWidget* shown = GetEventLoop()->GetScreen();
    CUIListBox* list = nullptr;
    if (shown == p_dir_screen) list = p_dir_screen->List();
    if (shown == p_file_screen) list = p_file_screen->List();
    if (list == nullptr || static_cast<CUIScreen*>(shown)->FindChildAt(release.x, release.y) != list) return;
    if (release.x > list->rect.x + list->rect.width - CUIListBox::kScrollWidth) return;
    const uint32_t count = list->GetItemCount();
    if (list->firstVisible >= count) return;
    for (uint32_t row = 0; row < list->rowsPerPage && list->firstVisible + row < count; ++row) {
      if (!list->RowBox(row).Contains(release.x, release.y)) continue;
      const auto* strings = static_cast<CUIStringListBox*>(list);
      iRow = RowCheck{list, shown, static_cast<int32_t>(list->firstVisible + row),
                      strings->GetItem(list->firstVisible + row)};
      return;
    }
  }
  void CheckRow() {
    if (iRow.list == nullptr) return;
    const RowCheck row = iRow;
    iRow = RowCheck{};
    if (GetEventLoop()->GetScreen() != row.screen) return;
    const char* item = static_cast<CUIStringListBox*>(row.list)->GetItem(static_cast<uint32_t>(row.list->selected));
    bool held = false;
    for (uint32_t i = 0; i < row.list->GetItemCount(); ++i)
      held = held || row.text == static_cast<CUIStringListBox*>(row.list)->GetItem(i);
    if (item != nullptr ? row.text != item : held) {
      std::fprintf(stderr, "fuzz_app: row of item %d \"%s\" tapped; selected %d \"%s\"\n", row.item,
                   row.text.c_str(), row.list->selected, item != nullptr ? item : "");
      Fail("a tap on a row did not select the item drawn there", iRecords);
    }
  }

  const uint8_t* iData;
  size_t iSize;
  CMemoryFrameBuffer& iDisplay;
  int iHandbackSleeps = 0;
  size_t iAt = 0;
  size_t iRecords = 0;
  std::deque<Slot> iSlots;
  InputEvent iPen = {0, 0, 0};
  RowCheck iRow;
  CCardSlot iSlot;
  bool iHandedOff = false;
  bool iClosing = false;
  int iClosingPresses = 0;
  int iSleepsSinceRead = 0;
  long iSleeps = 0;
  int64_t iNow = 0;

 public:
  void UseCard() { iSlot.SetCard(kCard, true); }
};

CFuzzRun* gRun = nullptr;

// The exit step: the run ends instead of the process.
void OnProcessEnd(int32_t exitStatus) {
  gRun->Ended(exitStatus);
  status = -1;
  GetEventLoop()->quitRequested = true;
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The demo card, and beside its names a folder of what a card may hold:
// digit names, empty first lines, a line of 200 KB, NUL bytes, a FIFO, a
// link to itself and one to nowhere, a 2 GiB sparse file, a file and a
// folder that cannot be read, a link back up.
void MakeCard() {
  const std::string h = std::string(kCard) + "/zz hostile folder";
  if (!Run(std::string("rm -rf ") + kCard + " " + kCard + ".pulled && cp -a '" KESTREL_FUZZ_DEMO_CARD "' " + kCard) ||
      mkdir(h.c_str(), 0755) != 0) {
    std::fprintf(stderr, "fuzz_app: cannot make the card at %s\n", kCard);
    std::exit(1);
  }
  auto file = [&](const char* name, const std::string& bytes) {
    FILE* f = std::fopen((h + "/" + name).c_str(), "wb");
    if (f == nullptr) std::exit(1);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  for (const char* name : {"0", "00.txt", "1.txt", "10.txt", "2.txt", "9 lives.txt"}) file(name, "digits\n");
  file("empty first.txt", "\n\n\nthe fourth line\n");
  file("empty.txt", "");
  file("long line.txt", std::string(200000, 'w') + "\nshort\n");
  file("nul.txt", std::string("a\0b\n\0\0\n", 7));
  file("cr only.txt", "one\rtwo\rthree\r");
  std::string many;
  for (int i = 0; i < 300; ++i) many += "line " + std::to_string(i) + "\n";
  file("many lines.txt", many);
  file("locked.txt", "unreadable\n");
  chmod((h + "/locked.txt").c_str(), 0);
  mkdir((h + "/locked folder").c_str(), 0300);
  mkfifo((h + "/fifo.txt").c_str(), 0644);
  symlink("loop.txt", (h + "/loop.txt").c_str());
  symlink("nowhere", (h + "/dangling.txt").c_str());
  symlink("..", (h + "/up folder").c_str());
  const int fd = open((h + "/huge.txt").c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd < 0 || write(fd, "the first line\n", 15) != 15 || ftruncate(fd, int64_t{2} << 30) != 0) std::exit(1);
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv("KESTREL_SANDBOX") == nullptr) {
    std::fprintf(stderr, "fuzz_app: runs in the device sandbox only (kestrel-sandbox -- fuzz_app ...)\n");
    std::exit(1);
  }
  gTrace = std::getenv("KESTREL_FUZZ_APP_TRACE") != nullptr;
  MakeCard();
  gCardSum = Checksum();
  SetProcessEndForTesting(OnProcessEnd);
  gStart = std::chrono::steady_clock::now();
  std::atexit([] {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - gStart).count();
    if (seconds > 0)
      std::fprintf(stderr, "fuzz_app: %llu runs, %llu records in %.0f s: %.0f runs/s, %.0f records/s\n",
                   static_cast<unsigned long long>(gRuns), static_cast<unsigned long long>(gRecordsPlayed), seconds,
                   gRuns / seconds, gRecordsPlayed / seconds);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CMemoryFrameBuffer display(320, 240);
  CFuzzRun run(data, size, display);
  gRun = &run;
  run.UseCard();
  if (chdir("/") != 0) std::abort();
  // A fresh program: the model whose display is row-major, so every flush
  // transposes; this process active.
  SetPlatformTimeForTesting(&run);
  display.Fill(0);
  SetFrameBufferForTesting(&display);
  SetInputReaderForTesting(&run);
  SetModelIdForTesting(27);
  SetActivePidForTesting(static_cast<int32_t>(getpid()));

  if (gTrace) DebugLogOpen();
  char name[] = "kestrel";
  char* argv[] = {name, nullptr};
  const int result = KestrelMain(1, argv);

  run.Restore();
  if (!run.ended) Fail("the program ended without its exit step", run.Records());
  if (run.endStatus != 0 || result != 0) Fail("the exit status is not 0", run.Records());
  // The full fingerprint decides, when anything was touched (a pull and an
  // insert change ctimes).
  static uint64_t unchangedPrint = StatPrint(kCard);
  const uint64_t print = StatPrint(kCard);
  if (print != unchangedPrint && !gTrace) {
    const CardChecksum after = Checksum();
    if (after.hash != gCardSum.hash || after.entries != gCardSum.entries) Fail("the card changed", run.Records());
    unchangedPrint = print;
  }
  gRecordsPlayed += run.Records();
  ++gRuns;

  ResetApplicationForTesting();
  ResetUIForTesting();
  ResetDeviceForTesting();
  SetPlatformTimeForTesting(nullptr);
  gRun = nullptr;
  return 0;
}
