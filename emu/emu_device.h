#pragma once
// The emulated device around one run of the program: its file-system (the
// device sandbox with the card at /mnt/sdcard, the display file at /dev/fb,
// FIFOs at /dev/ts and /dev/remote, a fresh /var/run with the registry,
// /proc/corvina/modelid) and every role the device's own software plays: the
// touch and remote drivers, the master UI process, the display controller,
// the launcher and the navigation server.
//
// Nothing here waits on its own: Tick does one round of the device's work,
// and the waits (for the display to settle, for the program to take its
// input or to end) tick until their condition holds or time runs out.
//
// Each of the device's parts is a class of its own: CDeviceFolder (its files),
// CProgramLife, CInputFeed, CSettleDetector and CCardSlot; this class ties
// them to the roles and runs the rounds and the waits.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emu/card_checksum.h"
#include "emu/card_slot.h"
#include "emu/device_folder.h"
#include "emu/device_services.h"
#include "emu/display_reader.h"
#include "emu/input_feed.h"
#include "emu/master_role.h"
#include "emu/png_image.h"
#include "emu/process_info.h"
#include "emu/sandbox.h"
#include "emu/program_life.h"
#include "emu/settle_detector.h"

struct EmuDeviceSetup {
  std::string card;
  bool writableCard = false;
  int32_t model = 27;
  std::vector<std::string> command;
  // Lent over a read-only card inside the sandbox (emu/card_lending.h).
  bool lendConfig = false;
  std::string lentConfigText;
  std::string lentSkin;  // a skin folder on the host, empty for none
  std::string logPath;
  // Lines about the device's services and the program's start and end.
  std::function<void(const std::string&)> report;
};

class CEmuDevice {
 public:
  using Clock = std::chrono::steady_clock;

  CEmuDevice() = default;
  ~CEmuDevice();
  CEmuDevice(const CEmuDevice&) = delete;
  CEmuDevice& operator=(const CEmuDevice&) = delete;

  // Makes the device and starts the program in it. False with the reason;
  // `noSandbox` tells that bubblewrap cannot make a sandbox here.
  bool Start(const EmuDeviceSetup& setup, std::string& error, bool* noSandbox);

  // One round: the services answer, the master makes the program active
  // once it is found, the display is watched, the program's end is noticed.
  void Tick();

  bool Running() const { return iLife.Running(); }
  // The exit status once the program has ended (128 + signal for a signal), -1 before.
  int ExitStatus() const { return iLife.ExitStatus(); }

  const DisplayModel& Model() const { return iModel; }
  // The panel's picture now.
  void Picture(CRgbPicture& picture) const;
  // The number of times the display has changed; a window redraws on a new one.
  uint64_t Changes() const { return iSettle.Changes(); }

  // Input, queued at once (for the window): false when a FIFO is full.
  bool QueueTouch(int16_t pressure, int16_t x, int16_t y);
  bool QueueKey(int32_t code);
  // True once the program has read every record queued.
  bool InputTaken() const { return iInput.Pending() == 0; }

  // Input, paced: the record is written and the call returns once the
  // program has read it and finished that pass. False on time-out.
  bool SendTouch(int16_t pressure, int16_t x, int16_t y, Clock::duration timeout, std::string& why);
  bool SendKey(int32_t code, Clock::duration timeout, std::string& why);

  // True once the display has changed at least once, all input is read and
  // the display has settled or only blinks since the last input (see
  // CSettleDetector). The settled picture goes to `picture`; of a blinking
  // display, the one of its two that comes first pixel by pixel. False with
  // the reason on time-out or when the program ends.
  bool WaitSettled(Clock::duration timeout, std::string& why, CRgbPicture* picture = nullptr);
  // True once the display has changed since the last stimulus (input taken,
  // the display handed over, the card pulled or put back): the program drew.
  // False with the reason on time-out or when the program ends.
  bool WaitRedraw(Clock::duration timeout, std::string& why);
  // Runs the device for a while.
  void Wait(Clock::duration time);
  // True when the program ended within the time-out.
  bool WaitExit(Clock::duration timeout);

  // Hands the display and input to another process of the device, which
  // paints the display grey, or back to the program.
  void SetProgramActive(bool active);
  bool ProgramActive() const { return iProgramActive; }

  // Takes the card out: every entry of the card folder moves to the folder
  // "<card>.pulled" beside it, as if the card were gone; InsertCard moves
  // them back, and so does Stop. Only for a writable card.
  bool PullCard(std::string& why);
  bool InsertCard(std::string& why);
  bool CardPulled() const { return iCard.Pulled(); }
  // True when the card folder is as it was when the program started (its
  // fingerprint, emu/card_checksum.h); a pulled card is put back first.
  bool CardUnchanged(std::string& why);

  // The program's figures so far (false before it is found or after it ended).
  bool Figures(ProcessFigures& figures) const { return iLife.Figures(figures); }
  // The passes the program has made so far (each sleep is one).
  uint64_t Passes() const { return iLife.Passes(); }
  Clock::duration SinceStart() const { return Clock::now() - iLife.StartTime(); }
  // Time from each touch record written to the next change of the display.
  const std::vector<Clock::duration>& TouchLatencies() const { return iInput.TouchLatencies(); }

  // Ends the program (if it still runs) and removes the device's folder.
  void Stop();

  // From a signal handler: every wait returns at once ("interrupted"), so
  // that the device is stopped and its folder removed.
  static void RequestStop();
  static bool StopRequested();

  static constexpr std::chrono::milliseconds kTickTime{5};
  // The colour that another process paints the display with.
  static constexpr uint16_t kOtherProcessColor = 0x8410;

 private:
  // The lent files written and the card's view composed with them, where any are lent.
  bool LendOverCard(const EmuDeviceSetup& setup, SandboxOptions& o, std::string& error);
  bool WaitForPass(Clock::duration timeout, std::string& why, uint64_t passes = 1);
  bool Taken(Clock::duration timeout, std::string& why);
  void MarkStimulus();
  void Report(const std::string& line) const {
    if (iSetup.report) iSetup.report(line);
  }

  EmuDeviceSetup iSetup;
  DisplayModel iModel;
  CDeviceFolder iFolder;
  CProgramLife iLife;
  CInputFeed iInput;
  CSettleDetector iSettle;
  CCardSlot iCard;
  CMasterRole iMaster;
  std::unique_ptr<CLauncherService> iLauncher;
  std::unique_ptr<CNavigationServer> iNavigation;
  // The last two pictures the display showed, in its own layout.
  std::vector<uint8_t> iLastFrame;
  std::vector<uint8_t> iPrevFrame;
  bool iProgramActive = true;
  uint64_t iChangesAtStimulus = 0;
  CardChecksum iCardAtStart;
  std::string iCardAtStartWhy;  // why the card could not be fingerprinted at start
};
