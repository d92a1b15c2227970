#include "ui/event_loop.h"

#include <unistd.h>

#include <memory>
#include <new>

#include "device/process_registry.h"
#include "sysutil/platform_time.h"
#include "ui/widget.h"

namespace {
std::unique_ptr<CUIEventLoop> gLoop;
// The active process id that the previous pass read, in every loop of the process.
int32_t lastActivePid = 0;
}  // namespace

CUIEventLoop::CUIEventLoop() : input(GetInputReader()), display(GetVirtualScreen()) {}

void CUIEventLoop::Run() {
  quitRequested = false;
  redrawRequested = false;
  // A new run's screen is shown: a hold for an ended one is over.
  inputHeld = false;
  if (screen != nullptr) {
    screen->Draw();
    display->Flush(true);
  }
  ++runDepth;
  Passes();
  --runDepth;
}

void CUIEventLoop::ResumeRun() {
  ++runDepth;
  // The flush that the interrupted pass's start may have asked for is
  // made by the redraw that a returning modal run always requests.
  FinishPass(false);
  if (leaveRequested) {
    leaveRequested = false;
  } else {
    SleepMicroseconds(kPassMicroseconds);
    Passes();
  }
  --runDepth;
}

void CUIEventLoop::Passes() {
  while (!quitRequested) {
    ProcessEvents();
    if (leaveRequested) {
      leaveRequested = false;
      break;
    }
    SleepMicroseconds(kPassMicroseconds);
  }
}

void CUIEventLoop::ProcessEvents() {
  // Becoming the active UI process shows this process's picture again.
  const int32_t active = GetActivePid();
  const bool activated = active != lastActivePid && active == static_cast<int32_t>(getpid());
  lastActivePid = active;
  if (listener != nullptr) listener->OnIdle(this);
  if (leaveRequested) return;
  FinishPass(activated);
}

void CUIEventLoop::FinishPass(bool activated) {
  bool flush = activated;
  // A screen that has ended takes no more input: one whose run the idle
  // listener has just ended, or one made current again as its own modal run
  // returned (HoldInput). Its handlers would act for a screen that is going
  // away: a second tap on Cancel or Exit would end the level below too. The
  // sample waits in the device for the next pass and the screen shown then.
  const bool held = inputHeld;
  inputHeld = false;
  if (screen != nullptr && !held && !quitRequested) {
    // Each handler's answer replaces the last: a later false cancels a
    // handler's flush, but never the one that shows this process's picture
    // again, or the display would keep the other process's picture.
    InputEvent event = {0, 0, 0};
    if (input->ReadTouch(event)) flush = screen->OnTouch(event) || activated;
    int32_t key = 0;
    if (input->ReadKey(key)) flush = screen->OnKey(key) || activated;
  }
  if (redrawRequested && !quitRequested && screen != nullptr) {
    screen->Draw();
    redrawRequested = false;
    flush = true;
  }
  if (flush) display->Flush(true);
}

CUIEventLoop* GetEventLoop() {
  if (gLoop == nullptr) gLoop.reset(new (std::nothrow) CUIEventLoop());
  return gLoop.get();
}

void ResetEventLoopForTesting() {
  gLoop.reset();
  lastActivePid = 0;
}
