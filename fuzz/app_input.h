#pragma once
// The input of fuzz_app: a run of records, each a kind byte (taken modulo
// the number of kinds, so every byte is some kind) and its operands. A
// record cut short ends the input. make_app_seeds writes the same records
// from the emulator's scenarios.
//
//   tap X Y       pen down at a point, up at the same point the pass after
//   press X Y     pen down
//   move X Y      the pen, still down, at another point
//   release X Y   pen up
//   key K         a remote key: 1 + K % 10
//   idle N        1 + N % 64 passes without input
//   card          the card taken out, or put back when it is out
//   handoff       the display and input handed to another process, or back
//   widget W A B  a tap inside a widget of the screen shown: widget W % n of
//                 its n children, at A/256 and B/256 of its width and height
//                 (a row of a list: row A % rows, B across)
// X and Y are signed 16-bit little-endian, as the touch driver's records
// hold them: anywhere, off the display too.

#include <cstddef>
#include <cstdint>
#include <string>

namespace app_input {

enum Kind : uint8_t { kTap, kPress, kMove, kRelease, kKey, kIdle, kCard, kHandoff, kWidget, kKinds };

inline constexpr int32_t kMaxIdlePasses = 64;

// Operand bytes after the kind byte.
inline size_t OperandBytes(Kind kind) {
  switch (kind) {
    case kTap:
    case kPress:
    case kMove:
    case kRelease:
      return 4;
    case kKey:
    case kIdle:
      return 1;
    case kWidget:
      return 3;
    default:
      return 0;
  }
}

struct Record {
  Kind kind = kIdle;
  int32_t x = 0, y = 0;  // the point; for kWidget: W, A, B in x, y, value
  int32_t value = 0;     // the key code, the passes
};

// Reads the record at `at` and moves `at` past it; false at the end or on a
// record cut short.
inline bool NextRecord(const uint8_t* data, size_t size, size_t& at, Record& record) {
  if (at >= size) return false;
  const Kind kind = static_cast<Kind>(data[at] % kKinds);
  const size_t operands = OperandBytes(kind);
  if (size - at - 1 < operands) return false;
  const uint8_t* p = data + at + 1;
  record = Record{};
  record.kind = kind;
  switch (kind) {
    case kTap:
    case kPress:
    case kMove:
    case kRelease:
      record.x = static_cast<int16_t>(p[0] | p[1] << 8);
      record.y = static_cast<int16_t>(p[2] | p[3] << 8);
      break;
    case kKey:
      record.value = 1 + p[0] % 10;
      break;
    case kIdle:
      record.value = 1 + p[0] % kMaxIdlePasses;
      break;
    case kWidget:
      record.x = p[0];
      record.y = p[1];
      record.value = p[2];
      break;
    default:
      break;
  }
  at += 1 + operands;
  return true;
}

// Appends a record in the same form (the seed writer's side).
inline void AppendPoint(std::string& out, Kind kind, int32_t x, int32_t y) {
  const uint16_t ux = static_cast<uint16_t>(static_cast<int16_t>(x));
  const uint16_t uy = static_cast<uint16_t>(static_cast<int16_t>(y));
  out += static_cast<char>(kind);
  out += static_cast<char>(ux & 0xFF);
  out += static_cast<char>(ux >> 8);
  out += static_cast<char>(uy & 0xFF);
  out += static_cast<char>(uy >> 8);
}
inline void AppendKey(std::string& out, int32_t code) {
  out += static_cast<char>(kKey);
  out += static_cast<char>((code - 1) % 10);
}
inline void AppendIdle(std::string& out, int32_t passes) {
  for (; passes > 0; passes -= kMaxIdlePasses) {
    out += static_cast<char>(kIdle);
    out += static_cast<char>((passes < kMaxIdlePasses ? passes : kMaxIdlePasses) - 1);
  }
}
inline void AppendToggle(std::string& out, Kind kind) { out += static_cast<char>(kind); }

}  // namespace app_input
