/*
 * Fixed-size FIFOs of touch samples and remote keys, where Pop takes the oldest and shifts the
 * rest down. CTouchQueue marks a kept sample as a move when the pen was down in it and in the
 * sample pushed before, and Push uses those marks to choose what a full queue gives up.
 */
#include "device/touch_queue.h"

void CTouchQueue::RemoveAt(size_t index) {
  for (size_t i = index + 1; i < iCount; ++i) {
    iSamples[i - 1] = iSamples[i];
    iMoves[i - 1] = iMoves[i];
  }
  --iCount;
}

void CTouchQueue::Push(const InputEvent& sample) {
  const bool down = sample.pressure != 0;
  const bool move = down && iDown;
  const bool press = down && !iDown;
  // iDown follows every sample, dropped ones too, so the next press or move is judged against the
  // pen's real state.
  iDown = down;
  if (iDropping) {
    if (!down) iDropping = false;
    return;
  }
  if (iCount == kTouchQueueLength) {
    size_t last = iCount;
    while (last > 0 && !iMoves[last - 1]) --last;
    if (last > 0) {
      RemoveAt(last - 1);
    } else if (move) {
      return;
    } else if (press) {
      iDropping = true;
      return;
    } else {
      // With no move queued, the newest sample is this release's press.
      --iCount;
      return;
    }
  }
  iSamples[iCount] = sample;
  iMoves[iCount] = move;
  ++iCount;
}

bool CTouchQueue::Pop(InputEvent& sample) {
  if (iCount == 0) return false;
  sample = iSamples[0];
  RemoveAt(0);
  return true;
}

void CKeyQueue::Push(int32_t key) {
  if (iCount < kKeyQueueLength) iKeys[iCount++] = key;
}

bool CKeyQueue::Pop(int32_t& key) {
  if (iCount == 0) return false;
  key = iKeys[0];
  for (size_t i = 1; i < iCount; ++i) iKeys[i - 1] = iKeys[i];
  --iCount;
  return true;
}
