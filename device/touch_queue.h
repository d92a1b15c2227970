#pragma once
// Samples and keys read from evdev devices ahead of their delivery: a
// reader's pass may read a press and its release at once, the device layer
// delivers one sample and one key a call.

#include <cstddef>
#include <cstdint>

#include "device/input_reader.h"

constexpr size_t kTouchQueueLength = 16;
constexpr size_t kKeyQueueLength = 16;

// Touch samples in order. Presses and releases are kept; when the queue is
// full, a move gives way (the newest queued move is dropped for the new
// sample), the pen's later samples say where it went. Only with no move to
// drop does a tap go: a press with no room is dropped with its moves and
// release, a release with no room takes its queued press with it, so what is
// delivered always pairs a press with its release.
class CTouchQueue {
 public:
  void Push(const InputEvent& sample);
  // The oldest sample; false when there is none.
  bool Pop(InputEvent& sample);
  size_t Size() const { return iCount; }

 private:
  void RemoveAt(size_t index);

  InputEvent iSamples[kTouchQueueLength];
  bool iMoves[kTouchQueueLength];
  size_t iCount = 0;
  // The pen was down in the last sample pushed, kept or not.
  bool iDown = false;
  // A press found no room: its moves and release are dropped too.
  bool iDropping = false;
};

// Remote keys in order; when full, a new key is dropped.
class CKeyQueue {
 public:
  void Push(int32_t key);
  bool Pop(int32_t& key);
  size_t Size() const { return iCount; }

 private:
  int32_t iKeys[kKeyQueueLength];
  size_t iCount = 0;
};
