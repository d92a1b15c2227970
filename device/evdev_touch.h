#pragma once
// The touch of one evdev device as the device layer's samples: fed the
// device's events one at a time, it gives a sample in logical screen
// coordinates at each SYN_REPORT that changes the pen's state. No device is
// read here; the board's input piece feeds what it reads.
//
// Kinds of device: single touch (ABS_X, ABS_Y, BTN_TOUCH), multitouch slots
// (ABS_MT_SLOT, ABS_MT_TRACKING_ID, ABS_MT_POSITION_X/Y; only slot 0 is
// followed, the other fingers are ignored), and absolute pointers such as
// tablets (ABS_X, ABS_Y, BTN_LEFT).

#include <linux/input.h>

#include <cstdint>

#include "device/input_reader.h"

// The pressure of a device without a pressure axis while the pen is down
// (the emulator's pen has the same).
constexpr int32_t kFixedPenPressure = 255;

// One absolute axis as the device describes it (its absinfo). The values are
// untrusted: min may equal or exceed max.
struct EvdevAxis {
  int32_t minimum = 0;
  int32_t maximum = 0;
};

struct EvdevTouchCaps {
  // Slot 0 of a multitouch device; otherwise ABS_X and ABS_Y.
  bool multitouch = false;
  EvdevAxis x;
  EvdevAxis y;
  // ABS_PRESSURE (ABS_MT_PRESSURE for multitouch) exists.
  bool pressure = false;
};

// How the panel lies on the logical screen: turned clockwise by `rotate`
// (0, 90, 180 or 270; any other value counts as 0), then the axes swapped,
// then each mirrored.
//
// A touch panel covers the whole display. When the display is larger than
// the logical screen (the KMS display's whole-factor scale, centred on a
// border), the panel's range spans the display's panelWidth x panelHeight
// pixels, and a display pixel goes back to the logical screen as
// ((p - left) / scale), rounded down: a touch on the border lies off the
// screen. panelWidth 0 (the default): the display is the logical screen.
struct TouchMounting {
  uint32_t width = 320;
  uint32_t height = 240;
  int32_t rotate = 0;
  bool swapXY = false;
  bool invertX = false;
  bool invertY = false;
  uint32_t panelWidth = 0;
  uint32_t panelHeight = 0;
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t scale = 1;
};

// A raw position within its axis's range to the logical screen, turned and
// mirrored as mounted. Raw values outside the range are clamped to it; an
// axis whose range is empty gives 0 on the display.
void MapTouchPoint(const EvdevTouchCaps& caps, const TouchMounting& mounting, int32_t rawX, int32_t rawY,
                   int32_t& x, int32_t& y);

class CEvdevTouch {
 public:
  CEvdevTouch(const EvdevTouchCaps& caps, const TouchMounting& mounting);

  // Takes one event, as libevdev gives them (after SYN_DROPPED, its sync
  // events). True when it completed a frame (SYN_REPORT) that gives a
  // sample: the pen went down, moved or changed its pressure while down
  // (pressure at least 1), or went up (pressure 0, at its last position).
  bool Feed(const input_event& event, InputEvent& sample);

 private:
  struct State {
    bool down = false;
    int32_t rawX = 0;
    int32_t rawY = 0;
    int32_t pressure = 0;
    // Single touch and pointers: BTN_TOUCH and BTN_LEFT held.
    bool touch = false;
    bool left = false;
  };
  void Take(const input_event& event);

  EvdevTouchCaps iCaps;
  TouchMounting iMounting;
  // The pen as the events so far tell; a sample is made of it at SYN_REPORT.
  State iState;
  // Multitouch: the slot the axis events are for.
  int32_t iSlot = 0;
  // The last sample given, to give only changes.
  InputEvent iLast = {0, 0, 0};
};
