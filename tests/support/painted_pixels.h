#pragma once
// How many pixels of a memory display are not black: whether a glyph left
// any mark at all.

#include "device/memory_frame_buffer.h"

inline int CountPainted(CMemoryFrameBuffer& fb) {
  int n = 0;
  for (uint32_t x = 0; x < fb.GetWidth(); ++x)
    for (uint32_t y = 0; y < fb.GetHeight(); ++y) n += fb.PixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y)) != 0;
  return n;
}
