/*
 * Ties the device's parts together for one run of the program. Start makes the device folder, the
 * input FIFOs, the registry and the launcher and navigation services, builds the sandbox options
 * and starts the program. Stop puts the card back, ends the program, drops the services and
 * removes the folder. Tick is the single round of work, and every wait loops Tick and a kTickTime
 * sleep until its condition holds, its deadline passes or a stop is requested. Display changes are
 * found by comparing the display file with iLastFrame. MarkStimulus records the point that input,
 * handovers and card moves are measured from.
 */
#include "emu/emu_device.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <thread>

#include "emu/card_lending.h"
#include "emu/card_view.h"
#include "emu/fnv1a.h"
#include "emu/sandbox.h"

namespace {

// One flag for the whole process, volatile and of sig_atomic_t so that a signal handler may set
// it; every device's waits read it.
volatile sig_atomic_t gStopRequested = 0;

// Hashes every byte of a frame so that the settle detector can tell frames apart by one number.
uint64_t FrameHash(const std::vector<uint8_t>& frame) { return Fnv1a(kFnv1aSeed, frame.data(), frame.size()); }

}  // namespace

// Running Stop here puts a pulled card back and removes the device folder even when the caller
// never stops the device.
CEmuDevice::~CEmuDevice() { Stop(); }

void CEmuDevice::RequestStop() { gStopRequested = 1; }
bool CEmuDevice::StopRequested() { return gStopRequested != 0; }

// The lent config is written into the device folder and paired with kConfigBelowCard, and the skin
// is paired with kSkinBelowCard; an empty path from WriteFile means the write failed. With nothing
// lent, o.cardView is left as it was and the call succeeds without composing a view.
bool CEmuDevice::LendOverCard(const EmuDeviceSetup& setup, SandboxOptions& o, std::string& error) {
  std::vector<LentEntry> lent;
  if (setup.lendConfig) {
    const std::string config = iFolder.WriteFile("lent-config.txt", setup.lentConfigText);
    if (config.empty()) {
      error = "cannot write the lent " + std::string(kConfigBelowCard) + " in " + iFolder.Path();
      return false;
    }
    lent.emplace_back(config, kConfigBelowCard);
  }
  if (!setup.lentSkin.empty()) lent.emplace_back(setup.lentSkin, kSkinBelowCard);
  return lent.empty() || ComposeCardView(setup.card, lent, o.cardView, error);
}

bool CEmuDevice::Start(const EmuDeviceSetup& setup, std::string& error, bool* noSandbox) {
  if (noSandbox != nullptr) *noSandbox = false;
  // Setup and model are kept before any check, so Report and Picture work even when Start fails.
  iSetup = setup;
  iModel = ModelDisplay(setup.model);
  iCard.SetCard(setup.card, setup.writableCard);
  struct stat st;
  if (stat(setup.card.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "the card folder " + setup.card + " is not a folder";
    return false;
  }
  if (setup.command.empty()) {
    error = "no program to run";
    return false;
  }
  // The card is fingerprinted before the program runs, so CardUnchanged compares against the card
  // as the program first saw it. On failure the empty checksum stays, and iCardAtStartWhy carries
  // the reason on to CardUnchanged.
  if (!ComputeCardChecksum(setup.card, iCardAtStart, iCardAtStartWhy)) iCardAtStart = CardChecksum{};
  if (!iFolder.Make(iModel, error)) return false;
  // Seeding the last frame with what the display file already holds makes the first Tick count
  // only real changes.
  iLastFrame.assign(iFolder.Display(), iFolder.Display() + iModel.Bytes());
  if (!iInput.Open(iFolder.TouchFifo(), iFolder.RemoteFifo())) {
    error = "cannot open the input FIFOs in " + iFolder.Path();
    return false;
  }
  const std::string run = iFolder.RunFolder();
  if (!iMaster.Create(run)) {
    error = "cannot make the registry " + run + "/uipidshm";
    return false;
  }
  // The services report through this device, so Stop resets them before the device's folder is
  // removed.
  auto report = [this](const std::string& line) { Report(line); };
  iLauncher = std::make_unique<CLauncherService>(report);
  if (!iLauncher->Listen(run + "/launchsock")) {
    error = "cannot listen on " + run + "/launchsock";
    return false;
  }
  iNavigation = std::make_unique<CNavigationServer>(run, report);

  SandboxOptions o;
  o.procCorvina = true;
  o.cardDir = setup.card;
  o.cardWritable = setup.writableCard;
  o.binds = iFolder.SandboxBinds();
  if (!LendOverCard(setup, o, error)) return false;
  SandboxKeepCommandVisible(o, setup.command);
  std::string why;
  // Only this failure sets noSandbox, which tells the caller that the host cannot make a sandbox
  // rather than that the device failed.
  if (!SandboxAvailable(o, &why)) {
    error = why;
    if (noSandbox != nullptr) *noSandbox = true;
    return false;
  }
  return iLife.Start(o, setup.command, setup.logPath, error);
}

void CEmuDevice::Tick() {
  if (!iLife.Started()) return;
  const CProgramLife::News news = iLife.Look();
  if (news.ended) Report("the program ended with status " + std::to_string(iLife.ExitStatus()));
  // When Look reports the program found and the program should hold the display, the registry
  // names the program's inner id as active.
  if (news.found && iProgramActive) iMaster.SetActive(iLife.InnerId());
  if (iLauncher) iLauncher->Serve();
  if (iNavigation) iNavigation->Serve();
  const uint8_t* display = iFolder.Display();
  // iLastFrame is always iModel.Bytes() long, so the comparison covers the whole display. On a
  // change, the old frame moves to iPrevFrame by swap for the blink picture. The settle detector
  // gets the new frame's hash with the pass count and time, and the input feed uses that time for
  // its touch latencies.
  if (display != nullptr && std::memcmp(display, iLastFrame.data(), iLastFrame.size()) != 0) {
    iPrevFrame.swap(iLastFrame);
    iLastFrame.assign(display, display + iModel.Bytes());
    const Clock::time_point now = Clock::now();
    iSettle.Changed(FrameHash(iLastFrame), iLife.Passes(), now);
    iInput.DisplayChanged(now);
  }
}

void CEmuDevice::Picture(CRgbPicture& picture) const {
  if (iFolder.Display() == nullptr) {
    picture.Resize(iModel.width, iModel.height);
    return;
  }
  ReadDisplay(iModel, iFolder.Display(), picture);
}

bool CEmuDevice::QueueTouch(int16_t pressure, int16_t x, int16_t y) {
  return iInput.Touch(pressure, x, y, Clock::now());
}

bool CEmuDevice::QueueKey(int32_t code) { return iInput.Key(code); }

// Returns once the program has made `passes` more passes. Example: with 10 passes so far and
// passes 2, start is 11, and the call returns when Passes reaches 12. A program not found in the
// sandbox has no passes to count, so that case returns true at once; an ended program fails first.
bool CEmuDevice::WaitForPass(Clock::duration timeout, std::string& why, uint64_t passes) {
  const Clock::time_point end = Clock::now() + timeout;
  const uint64_t start = iLife.Passes() + passes - 1;
  while (Clock::now() < end) {
    Tick();
    if (!Running()) {
      why = "the program ended (status " + std::to_string(ExitStatus()) + ")";
      return false;
    }
    if (!iLife.Found() || iLife.Passes() > start) return true;
    if (StopRequested()) break;
    std::this_thread::sleep_for(kTickTime);
  }
  why = StopRequested() ? "interrupted" : "the program made no pass";
  return false;
}

bool CEmuDevice::Taken(Clock::duration timeout, std::string& why) {
  const Clock::time_point end = Clock::now() + timeout;
  // First waits until the program has read every queued record, then, within the same deadline,
  // for the pass that read it to end. Only then is the stimulus marked, so settling and redraws
  // are measured from after the input took effect.
  while (iInput.Pending() > 0) {
    Tick();
    if (!Running()) {
      why = "the program ended (status " + std::to_string(ExitStatus()) + ") before it read its input";
      return false;
    }
    if (StopRequested()) {
      why = "interrupted";
      return false;
    }
    if (Clock::now() >= end) {
      why = iProgramActive ? "the program did not read its input" :
                             "the program did not read its input (another process has the display: see \"active\")";
      return false;
    }
    std::this_thread::sleep_for(kTickTime);
  }
  // The pass that read the record ends with its sleep.
  if (!WaitForPass(end - Clock::now(), why)) return false;
  MarkStimulus();
  return true;
}

// The detector gets the pass and time of the stimulus, and the change count is kept so that
// WaitRedraw counts only changes after it.
void CEmuDevice::MarkStimulus() {
  iSettle.Stimulus(iLife.Passes(), Clock::now());
  iChangesAtStimulus = iSettle.Changes();
}

bool CEmuDevice::SendTouch(int16_t pressure, int16_t x, int16_t y, Clock::duration timeout, std::string& why) {
  if (!QueueTouch(pressure, x, y)) {
    why = "the touch screen's FIFO is full";
    return false;
  }
  return Taken(timeout, why);
}

bool CEmuDevice::SendKey(int32_t code, Clock::duration timeout, std::string& why) {
  if (!QueueKey(code)) {
    why = "the remote's FIFO is full";
    return false;
  }
  return Taken(timeout, why);
}

bool CEmuDevice::WaitSettled(Clock::duration timeout, std::string& why, CRgbPicture* picture) {
  const Clock::time_point end = Clock::now() + timeout;
  while (true) {
    Tick();
    const Clock::time_point now = Clock::now();
    if (!Running()) {
      why = "the program ended (status " + std::to_string(ExitStatus()) + ") before the display settled";
      return false;
    }
    const CSettleDetector::State state =
        iInput.Pending() == 0 ? iSettle.Check(now, iLife.Found(), iLife.Passes()) : CSettleDetector::State::kBusy;
    if (state == CSettleDetector::State::kSettled) {
      if (picture != nullptr) ReadDisplay(iModel, iLastFrame.data(), *picture);
      return true;
    }
    if (state == CSettleDetector::State::kBlinking) {
      if (picture != nullptr) {
        CRgbPicture last, prev;
        // The blink picture is built from the last two frames the display showed.
        ReadDisplay(iModel, iLastFrame.data(), last);
        ReadDisplay(iModel, iPrevFrame.data(), prev);
        *picture = CSettleDetector::BlinkPicture(last, prev);
      }
      return true;
    }
    if (StopRequested()) {
      why = "interrupted";
      return false;
    }
    if (now >= end) {
      // The reason tells a display that never changed from one that kept changing, and it names a
      // program that was never found.
      why = iSettle.Changes() == 0 ? "the display never changed" : "the display did not settle";
      if (!iLife.Found()) why += " (the program was not found in the sandbox)";
      return false;
    }
    std::this_thread::sleep_for(kTickTime);
  }
}

bool CEmuDevice::WaitRedraw(Clock::duration timeout, std::string& why) {
  const Clock::time_point end = Clock::now() + timeout;
  while (true) {
    Tick();
    // Checked before Running, so a drawing made just before the program ended still counts.
    if (iSettle.Changes() > iChangesAtStimulus) return true;
    if (!Running()) {
      why = "the program ended (status " + std::to_string(ExitStatus()) + ") before it drew";
      return false;
    }
    if (StopRequested()) {
      why = "interrupted";
      return false;
    }
    if (Clock::now() >= end) {
      why = "the display did not change";
      return false;
    }
    std::this_thread::sleep_for(kTickTime);
  }
}

void CEmuDevice::Wait(Clock::duration time) {
  const Clock::time_point end = Clock::now() + time;
  // A do-while, so even a zero time runs one round.
  do {
    Tick();
    std::this_thread::sleep_for(kTickTime);
  } while (Clock::now() < end && !StopRequested());
}

bool CEmuDevice::WaitExit(Clock::duration timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  while (Running() && Clock::now() < end && !StopRequested()) {
    Tick();
    // There is no sleep once the end is noticed, so the call returns at once.
    if (Running()) std::this_thread::sleep_for(kTickTime);
  }
  return !Running();
}

void CEmuDevice::SetProgramActive(bool active) {
  iProgramActive = active;
  // Marked first, so the handover itself is the stimulus that later waits measure from.
  MarkStimulus();
  if (active) {
    iMaster.SetActive(iLife.InnerId());
    return;
  }
  // The sandbox's first process stands for the device's other UI process.
  iMaster.SetActive(1);
  // A flush the program began while it was active ends within its pass; the
  // pass after it starts by seeing that it is no longer active, so that it
  // draws again, certainly, once it is made active again.
  std::string why;
  // The result is not checked: the display is painted after at most 5 s either way.
  WaitForPass(std::chrono::seconds(5), why, 2);
  uint8_t* display = iFolder.Display();
  if (display == nullptr) return;
  // Fills the display two bytes at a time with kOtherProcessColor in host byte order; with an odd
  // byte count, the last byte is left as it was.
  for (size_t i = 0; i + 1 < iModel.Bytes(); i += 2) std::memcpy(display + i, &kOtherProcessColor, 2);
  // The grey counts as this handover's change, not as the program's drawing.
  Tick();
}

bool CEmuDevice::PullCard(std::string& why) {
  const bool wasIn = !iCard.Pulled();
  const bool ok = iCard.Pull(why);
  // The card is out from the moment its folder is emptied, also part-way.
  if (wasIn && iCard.Pulled()) MarkStimulus();
  return ok;
}

bool CEmuDevice::InsertCard(std::string& why) {
  const bool wasOut = iCard.Pulled();
  if (!iCard.Insert(why)) return false;
  // Only a real move back in is a stimulus; inserting a card that is already in changes nothing
  // for the program.
  if (wasOut) MarkStimulus();
  return true;
}

bool CEmuDevice::CardUnchanged(std::string& why) {
  // A pulled card is put back first, because its folder is empty while pulled and the fingerprint
  // would not match.
  if (iCard.Pulled() && !InsertCard(why)) return false;
  if (!iCardAtStartWhy.empty()) {
    why = "the card could not be fingerprinted at start: " + iCardAtStartWhy;
    return false;
  }
  CardChecksum now;
  if (!ComputeCardChecksum(iSetup.card, now, why)) return false;
  // Both the hash and the entry count must match.
  if (now.hash == iCardAtStart.hash && now.entries == iCardAtStart.entries) return true;
  why = "the card's fingerprint is " + std::to_string(now.entries) + " entries, hash " + std::to_string(now.hash) +
        ", not " + std::to_string(iCardAtStart.entries) + " entries, hash " + std::to_string(iCardAtStart.hash) +
        " as at start";
  return false;
}

void CEmuDevice::Stop() {
  std::string why;
  // The card is put back before anything else, and a failure is reported without holding up the
  // rest.
  if (iCard.Pulled() && !InsertCard(why)) Report(why);
  // The program is given up to 5 s to end, checked every kTickTime.
  iLife.End(std::chrono::seconds(5), kTickTime);
  // The services go before the folder that holds their run folder is removed.
  iLauncher.reset();
  iNavigation.reset();
  iFolder.Remove();
}
