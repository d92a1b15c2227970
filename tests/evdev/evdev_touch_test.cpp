// Recorded evdev events through the touch state machine: single touch,
// multitouch slots, a tablet's left button, resyncs after SYN_DROPPED, and
// the panel's mounting as corner points.
#include "device/evdev_touch.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

input_event E(uint16_t type, uint16_t code, int32_t value) {
  input_event e{};
  e.type = type;
  e.code = code;
  e.value = value;
  return e;
}
const input_event kReport = E(EV_SYN, SYN_REPORT, 0);
const input_event kDropped = E(EV_SYN, SYN_DROPPED, 0);

// The samples the events give, "p x y" each, "; " between; a sample given
// by anything but SYN_REPORT is marked.
std::string Play(CEvdevTouch& touch, const std::vector<input_event>& events) {
  std::string out;
  for (const input_event& e : events) {
    InputEvent s{-9, -9, -9};
    if (!touch.Feed(e, s)) continue;
    if (!out.empty()) out += "; ";
    if (e.type != EV_SYN || e.code != SYN_REPORT) out += "(not at a report) ";
    out += std::to_string(s.pressure) + " " + std::to_string(s.x) + " " + std::to_string(s.y);
  }
  return out;
}

// Raw 0..3190 x 0..2390: a tenth of the raw value on a 320x240 screen.
EvdevTouchCaps SingleTouch(bool pressure) {
  EvdevTouchCaps caps;
  caps.x = {0, 3190};
  caps.y = {0, 2390};
  caps.pressure = pressure;
  return caps;
}

EvdevTouchCaps Slots() {
  EvdevTouchCaps caps = SingleTouch(false);
  caps.multitouch = true;
  return caps;
}

TEST(EvdevTouchTest, SingleTouchTapAndDrag) {
  CEvdevTouch touch(SingleTouch(true), TouchMounting());
  // Moves with the pen up (hovering) give nothing.
  EXPECT_EQ("", Play(touch, {E(EV_ABS, ABS_X, 500), E(EV_ABS, ABS_Y, 500), kReport}));
  EXPECT_EQ("40 100 50", Play(touch, {E(EV_ABS, ABS_X, 1000), E(EV_ABS, ABS_Y, 500), E(EV_ABS, ABS_PRESSURE, 40),
                                      E(EV_KEY, BTN_TOUCH, 1), kReport}));
  EXPECT_EQ("", Play(touch, {kReport})) << "an empty frame changes nothing";
  EXPECT_EQ("40 150 50", Play(touch, {E(EV_ABS, ABS_X, 1500), kReport}));
  EXPECT_EQ("60 150 50", Play(touch, {E(EV_ABS, ABS_PRESSURE, 60), kReport}));
  EXPECT_EQ("1 150 50", Play(touch, {E(EV_ABS, ABS_PRESSURE, 0), kReport})) << "down is at least 1";
  EXPECT_EQ("", Play(touch, {E(EV_MSC, MSC_SCAN, 4), E(EV_ABS, ABS_X, 1501), kReport}))
      << "a move within one pixel";
  EXPECT_EQ("0 160 60", Play(touch, {E(EV_ABS, ABS_X, 1600), E(EV_ABS, ABS_Y, 600), E(EV_KEY, BTN_TOUCH, 0),
                                     kReport}))
      << "up where the last frame put the pen";
  EXPECT_EQ("", Play(touch, {kReport, E(EV_ABS, ABS_X, 0), kReport}));
  // Pressure beyond the device layer's range is cut to it.
  EXPECT_EQ("32767 0 60; 0 0 60", Play(touch, {E(EV_ABS, ABS_PRESSURE, INT32_MAX), E(EV_KEY, BTN_TOUCH, 1),
                                               kReport, E(EV_KEY, BTN_TOUCH, 0), kReport}));
}

TEST(EvdevTouchTest, MultitouchFollowsTheFirstSlotOnly) {
  CEvdevTouch touch(Slots(), TouchMounting());
  EXPECT_EQ("255 100 50", Play(touch, {E(EV_ABS, ABS_MT_SLOT, 0), E(EV_ABS, ABS_MT_TRACKING_ID, 7),
                                       E(EV_ABS, ABS_MT_POSITION_X, 1000), E(EV_ABS, ABS_MT_POSITION_Y, 500),
                                       E(EV_KEY, BTN_TOUCH, 1), E(EV_ABS, ABS_X, 1000), kReport}));
  // A second finger, and the single-touch emulation that follows it.
  EXPECT_EQ("", Play(touch, {E(EV_ABS, ABS_MT_SLOT, 1), E(EV_ABS, ABS_MT_TRACKING_ID, 8),
                             E(EV_ABS, ABS_MT_POSITION_X, 3000), E(EV_ABS, ABS_MT_POSITION_Y, 2000), kReport}));
  EXPECT_EQ("", Play(touch, {E(EV_ABS, ABS_MT_POSITION_X, 3100), E(EV_ABS, ABS_X, 3100), kReport}))
      << "the slot stays selected across frames";
  EXPECT_EQ("255 120 50", Play(touch, {E(EV_ABS, ABS_MT_SLOT, 0), E(EV_ABS, ABS_MT_POSITION_X, 1200), kReport}));
  EXPECT_EQ("0 120 50", Play(touch, {E(EV_ABS, ABS_MT_TRACKING_ID, -1), kReport}));
  EXPECT_EQ("", Play(touch, {E(EV_ABS, ABS_MT_SLOT, 1), E(EV_ABS, ABS_MT_POSITION_X, 200), kReport}))
      << "the second finger alone is no touch";
  EXPECT_EQ("", Play(touch, {E(EV_ABS, ABS_MT_TRACKING_ID, -1), E(EV_KEY, BTN_TOUCH, 0), kReport}));
}

TEST(EvdevTouchTest, TabletLeftButton) {
  EvdevTouchCaps caps;
  caps.x = {100, 419};  // an offset range
  caps.y = {-239, 0};
  CEvdevTouch touch(caps, TouchMounting());
  EXPECT_EQ("", Play(touch, {E(EV_ABS, ABS_X, 200), E(EV_ABS, ABS_Y, -100), kReport}));
  EXPECT_EQ("255 100 139", Play(touch, {E(EV_KEY, BTN_LEFT, 1), kReport}));
  EXPECT_EQ("255 319 0", Play(touch, {E(EV_ABS, ABS_X, 5000), E(EV_ABS, ABS_Y, -5000), kReport}))
      << "clamped to the range";
  EXPECT_EQ("", Play(touch, {E(EV_KEY, BTN_RIGHT, 1), E(EV_KEY, BTN_RIGHT, 0), kReport}));
  EXPECT_EQ("0 319 0", Play(touch, {E(EV_KEY, BTN_LEFT, 0), kReport}));
  // Left and touch both held: down until both are up.
  EXPECT_EQ("255 0 0; 0 0 0", Play(touch, {E(EV_ABS, ABS_X, 0), E(EV_KEY, BTN_LEFT, 1), E(EV_KEY, BTN_TOUCH, 1),
                                           kReport, E(EV_KEY, BTN_LEFT, 0), kReport, E(EV_KEY, BTN_TOUCH, 0),
                                           kReport}));
}

TEST(EvdevTouchTest, ResyncAfterDroppedEvents) {
  {
    // The pen lifted while events were lost: libevdev states the changes,
    // the unfinished frame's move stays, and one up sample results.
    CEvdevTouch touch(SingleTouch(true), TouchMounting());
    EXPECT_EQ("40 100 50", Play(touch, {E(EV_ABS, ABS_X, 1000), E(EV_ABS, ABS_Y, 500), E(EV_ABS, ABS_PRESSURE, 40),
                                        E(EV_KEY, BTN_TOUCH, 1), kReport}));
    EXPECT_EQ("0 150 50", Play(touch, {E(EV_ABS, ABS_X, 1500), kDropped, E(EV_KEY, BTN_TOUCH, 0),
                                       E(EV_ABS, ABS_PRESSURE, 0), kReport}));
    EXPECT_EQ("", Play(touch, {kReport}));
  }
  {
    // Lifted and put down elsewhere within the loss: a move there.
    CEvdevTouch touch(SingleTouch(false), TouchMounting());
    EXPECT_EQ("255 100 50", Play(touch, {E(EV_ABS, ABS_X, 1000), E(EV_ABS, ABS_Y, 500), E(EV_KEY, BTN_TOUCH, 1),
                                         kReport}));
    EXPECT_EQ("255 300 200", Play(touch, {kDropped, E(EV_ABS, ABS_X, 3000), E(EV_ABS, ABS_Y, 2000), kReport}));
  }
  {
    // Slots: libevdev ends the lost touch, then states the new one.
    CEvdevTouch touch(Slots(), TouchMounting());
    EXPECT_EQ("255 100 50", Play(touch, {E(EV_ABS, ABS_MT_TRACKING_ID, 3), E(EV_ABS, ABS_MT_POSITION_X, 1000),
                                         E(EV_ABS, ABS_MT_POSITION_Y, 500), kReport, E(EV_ABS, ABS_MT_SLOT, 1)}));
    EXPECT_EQ("0 100 50; 255 20 10",
              Play(touch, {kDropped, E(EV_ABS, ABS_MT_SLOT, 0), E(EV_ABS, ABS_MT_TRACKING_ID, -1), kReport,
                           E(EV_ABS, ABS_MT_SLOT, 0), E(EV_ABS, ABS_MT_TRACKING_ID, 4),
                           E(EV_ABS, ABS_MT_POSITION_X, 200), E(EV_ABS, ABS_MT_POSITION_Y, 100),
                           E(EV_ABS, ABS_MT_SLOT, 1), kReport}));
    EXPECT_EQ("", Play(touch, {E(EV_ABS, ABS_MT_TRACKING_ID, -1), kReport})) << "slot 1 was restored";
  }
}

TEST(EvdevTouchTest, MountingMapsTheCorners) {
  // The panel's corners top-left, top-right, bottom-left, bottom-right (raw
  // 0..1000 both ways) on a 320x240 screen.
  struct Case {
    int32_t rotate;
    bool swapXY, invertX, invertY;
    const char* corners;
  } cases[] = {
      {0, false, false, false, "0,0 319,0 0,239 319,239"},
      {90, false, false, false, "319,0 319,239 0,0 0,239"},
      {180, false, false, false, "319,239 0,239 319,0 0,0"},
      {270, false, false, false, "0,239 0,0 319,239 319,0"},
      {0, true, false, false, "0,0 0,239 319,0 319,239"},
      {0, false, true, false, "319,0 0,0 319,239 0,239"},
      {0, false, false, true, "0,239 319,239 0,0 319,0"},
      {0, false, true, true, "319,239 0,239 319,0 0,0"},
      // Rotation first, then the swap, then the mirrors.
      {90, true, false, false, "0,239 319,239 0,0 319,0"},
      {90, true, true, false, "319,239 0,239 319,0 0,0"},
      {270, false, false, true, "0,0 0,239 319,0 319,239"},
      {45, false, false, false, "0,0 319,0 0,239 319,239"},  // not a quarter turn: none
  };
  for (const Case& c : cases) {
    TouchMounting m;
    m.rotate = c.rotate;
    m.swapXY = c.swapXY;
    m.invertX = c.invertX;
    m.invertY = c.invertY;
    EvdevTouchCaps caps;
    caps.x = {0, 1000};
    caps.y = {0, 1000};
    std::string got;
    const int32_t raw[4][2] = {{0, 0}, {1000, 0}, {0, 1000}, {1000, 1000}};
    for (const auto& r : raw) {
      int32_t x = -1, y = -1;
      MapTouchPoint(caps, m, r[0], r[1], x, y);
      if (!got.empty()) got += " ";
      got += std::to_string(x) + "," + std::to_string(y);
    }
    EXPECT_EQ(c.corners, got) << c.rotate << (c.swapXY ? " swap" : "") << (c.invertX ? " invert-x" : "")
                              << (c.invertY ? " invert-y" : "");
  }
}

TEST(EvdevTouchTest, APanelOverADisplayLargerThanTheScreen) {
  // The panel (raw 0..32767) covers an 800x600 display showing the 320x240
  // screen at scale 2 from (80, 60): a touch maps through the display's
  // pixels, and the border lies off the screen.
  TouchMounting m;
  m.panelWidth = 800;
  m.panelHeight = 600;
  m.left = 80;
  m.top = 60;
  m.scale = 2;
  EvdevTouchCaps caps;
  caps.x = {0, 32767};
  caps.y = {0, 32767};
  // The raw value of display pixel p, as a tablet over the display gives it.
  const auto raw = [](int32_t p, int32_t size) {
    return static_cast<int32_t>((int64_t{p} * 32767 + size - 2) / (size - 1));
  };
  const struct {
    int32_t px, py;  // on the display
    int32_t x, y;    // on the screen
  } cases[] = {
      {80, 60, 0, 0},       {81, 61, 0, 0},   {82, 62, 1, 1},   {719, 539, 319, 239},
      {400, 300, 160, 120}, {0, 0, -40, -30}, {79, 59, -1, -1}, {720, 540, 320, 240},
      {799, 599, 359, 269},
  };
  for (const auto& c : cases) {
    int32_t x = 0, y = 0;
    MapTouchPoint(caps, m, raw(c.px, 800), raw(c.py, 600), x, y);
    EXPECT_EQ(c.x, x) << c.px;
    EXPECT_EQ(c.y, y) << c.py;
  }
  // Turned as mounted before it is placed: the display's top-left corner of
  // a panel turned half round is its bottom-right.
  m.rotate = 180;
  int32_t x = 0, y = 0;
  MapTouchPoint(caps, m, 0, 0, x, y);
  EXPECT_EQ(359, x);
  EXPECT_EQ(269, y);
}

TEST(EvdevTouchTest, UntrustedRanges) {
  struct Case {
    EvdevAxis axis;
    int32_t raw;
    int32_t x;
  } cases[] = {
      {{500, 500}, 500, 0},                // an empty range
      {{500, 500}, INT32_MIN, 0},
      {{1000, 0}, 0, 0},                   // min above max: the range from 0 to 1000
      {{1000, 0}, 1000, 319},
      {{INT32_MIN, INT32_MAX}, INT32_MAX, 319},
      {{INT32_MIN, INT32_MAX}, INT32_MIN, 0},
      {{INT32_MIN, INT32_MAX}, 0, 160},
      {{0, INT32_MAX}, INT32_MIN, 0},
  };
  for (const Case& c : cases) {
    EvdevTouchCaps caps;
    caps.x = c.axis;
    caps.y = {0, 1};
    int32_t x = -1, y = -1;
    MapTouchPoint(caps, TouchMounting(), c.raw, 0, x, y);
    EXPECT_EQ(c.x, x) << c.axis.minimum << ".." << c.axis.maximum << " at " << c.raw;
  }
  // An absurd screen side is bounded, not overflowed.
  TouchMounting huge;
  huge.width = UINT32_MAX;
  huge.height = 0;
  EvdevTouchCaps caps;
  caps.x = {INT32_MIN, INT32_MAX};
  caps.y = {0, 10};
  int32_t x = -1, y = -1;
  MapTouchPoint(caps, huge, INT32_MAX, 10, x, y);
  EXPECT_EQ(65535, x);
  EXPECT_EQ(0, y);
}

}  // namespace
