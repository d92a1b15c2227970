#include "device/evdev_touch.h"

#include <algorithm>

namespace {

// A position along one axis as a fraction num/den of its range (0 <= num <=
// den); den is 0 for an empty range. 64-bit: a range may span all of int32.
struct Fraction {
  int64_t num;
  int64_t den;
};

Fraction AlongAxis(const EvdevAxis& axis, int32_t raw) {
  const int64_t lo = std::min(axis.minimum, axis.maximum);
  const int64_t hi = std::max(axis.minimum, axis.maximum);
  const int64_t v = std::min(std::max(static_cast<int64_t>(raw), lo), hi);
  return {v - lo, hi - lo};
}

Fraction Mirrored(Fraction f) { return {f.den - f.num, f.den}; }

// Logical screens are far smaller; the bound keeps the product in 64 bits.
constexpr int64_t kMaxScreenSide = 1 << 16;

int32_t OnScreen(Fraction f, uint32_t size) {
  const int64_t last = std::min(static_cast<int64_t>(size), kMaxScreenSide) - 1;
  if (f.den == 0 || last <= 0) return 0;
  return static_cast<int32_t>((2 * f.num * last + f.den) / (2 * f.den));
}

// A display pixel on one axis back to the logical screen: floor division, so
// that the border before the screen is negative.
int32_t OnLogical(int32_t pixel, uint32_t offset, uint32_t scale) {
  const int64_t d = int64_t{pixel} - offset;
  const int64_t s = scale == 0 ? 1 : scale;
  return static_cast<int32_t>(d >= 0 ? d / s : -((-d + s - 1) / s));
}

}  // namespace

void MapTouchPoint(const EvdevTouchCaps& caps, const TouchMounting& mounting, int32_t rawX, int32_t rawY,
                   int32_t& x, int32_t& y) {
  const Fraction u = AlongAxis(caps.x, rawX);
  const Fraction v = AlongAxis(caps.y, rawY);
  // The panel turned clockwise: its x axis runs down the screen at 90, its
  // top-left corner is the screen's top-right.
  Fraction sx = u;
  Fraction sy = v;
  switch (mounting.rotate) {
    case 90: sx = Mirrored(v); sy = u; break;
    case 180: sx = Mirrored(u); sy = Mirrored(v); break;
    case 270: sx = v; sy = Mirrored(u); break;
    default: break;
  }
  if (mounting.swapXY) std::swap(sx, sy);
  if (mounting.invertX) sx = Mirrored(sx);
  if (mounting.invertY) sy = Mirrored(sy);
  if (mounting.panelWidth == 0 || mounting.panelHeight == 0) {
    x = OnScreen(sx, mounting.width);
    y = OnScreen(sy, mounting.height);
    return;
  }
  x = OnLogical(OnScreen(sx, mounting.panelWidth), mounting.left, mounting.scale);
  y = OnLogical(OnScreen(sy, mounting.panelHeight), mounting.top, mounting.scale);
}

CEvdevTouch::CEvdevTouch(const EvdevTouchCaps& caps, const TouchMounting& mounting)
    : iCaps(caps), iMounting(mounting) {}

void CEvdevTouch::Take(const input_event& event) {
  State& s = iState;
  if (iCaps.multitouch) {
    if (event.type != EV_ABS) return;
    if (event.code == ABS_MT_SLOT) {
      iSlot = event.value;
      return;
    }
    if (iSlot != 0) return;
    switch (event.code) {
      case ABS_MT_TRACKING_ID: s.down = event.value >= 0; break;
      case ABS_MT_POSITION_X: s.rawX = event.value; break;
      case ABS_MT_POSITION_Y: s.rawY = event.value; break;
      case ABS_MT_PRESSURE: s.pressure = event.value; break;
      default: break;
    }
    return;
  }
  if (event.type == EV_KEY) {
    if (event.code == BTN_TOUCH) s.touch = event.value != 0;
    if (event.code == BTN_LEFT) s.left = event.value != 0;
    s.down = s.touch || s.left;
  } else if (event.type == EV_ABS) {
    switch (event.code) {
      case ABS_X: s.rawX = event.value; break;
      case ABS_Y: s.rawY = event.value; break;
      case ABS_PRESSURE: s.pressure = event.value; break;
      default: break;
    }
  }
}

bool CEvdevTouch::Feed(const input_event& event, InputEvent& sample) {
  if (event.type != EV_SYN) {
    Take(event);
    return false;
  }
  // After SYN_DROPPED libevdev states what changed since the events it has
  // given, the unfinished frame's too, and ends with SYN_REPORT: the state
  // as taken so far is the base those changes apply to.
  if (event.code != SYN_REPORT) return false;
  const bool wasDown = iLast.pressure > 0;
  if (!iState.down && !wasDown) return false;
  InputEvent now = {0, 0, 0};
  MapTouchPoint(iCaps, iMounting, iState.rawX, iState.rawY, now.x, now.y);
  if (iState.down) {
    now.pressure = iCaps.pressure ? std::min(std::max(iState.pressure, 1), 32767) : kFixedPenPressure;
    if (wasDown && now.x == iLast.x && now.y == iLast.y && now.pressure == iLast.pressure) return false;
  }
  iLast = now;
  sample = now;
  return true;
}
