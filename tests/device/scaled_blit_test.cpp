// The board display's picture: the choice of scale and centring, and the
// drawing of the column-layout screen into row-major display memory, beside
// a slow per-pixel reference.
#include "device/scaled_blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

TEST(ScaledPlacement, LargestWholeScaleCentred) {
  struct Case {
    uint32_t modeW, modeH, w, h;
    bool ok;
    uint32_t scale, left, top;
  } cases[] = {
      {320, 240, 320, 240, true, 1, 0, 0},        // exact fit
      {640, 480, 320, 240, true, 2, 0, 0},        // exact at 2
      {800, 600, 320, 240, true, 2, 80, 60},      // larger mode, centred
      {1920, 1080, 320, 240, true, 4, 320, 60},   // the height limits the scale
      {1280, 1024, 320, 240, true, 4, 0, 32},     // the width limits it
      {1024, 768, 320, 240, true, 3, 32, 24},
      {321, 241, 320, 240, true, 1, 0, 0},        // odd leftovers: the extra pixel right and below
      {323, 245, 320, 240, true, 1, 1, 2},
      {480, 272, 480, 272, true, 1, 0, 0},        // 480x272 logical
      {1024, 600, 480, 272, true, 2, 32, 28},
      {800, 480, 480, 272, true, 1, 160, 104},
      {319, 240, 320, 240, false, 0, 0, 0},       // mode too small
      {320, 239, 320, 240, false, 0, 0, 0},
      {240, 320, 320, 240, false, 0, 0, 0},       // a portrait mode is not turned
      {0, 0, 320, 240, false, 0, 0, 0},           // zero sizes
      {640, 480, 0, 240, false, 0, 0, 0},
      {640, 480, 320, 0, false, 0, 0, 0},
      {0xFFFFFFFF, 0xFFFFFFFF, 1, 1, true, 0xFFFFFFFF, 0, 0},
  };
  for (const Case& c : cases) {
    ScaledPlacement p;
    p.scale = 9;
    p.left = 9;
    EXPECT_EQ(c.ok, ChooseScaledPlacement(c.modeW, c.modeH, c.w, c.h, p))
        << c.w << "x" << c.h << " on " << c.modeW << "x" << c.modeH;
    EXPECT_EQ(c.scale, p.scale) << c.w << "x" << c.h << " on " << c.modeW << "x" << c.modeH;
    EXPECT_EQ(c.left, p.left) << c.w << "x" << c.h << " on " << c.modeW << "x" << c.modeH;
    EXPECT_EQ(c.top, p.top) << c.w << "x" << c.h << " on " << c.modeW << "x" << c.modeH;
  }
}

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 64;

// Display memory inside guard bytes, its first pixel `shift` bytes past a
// 32-byte boundary; every byte starts as kGuard.
struct GuardedDisplay {
  GuardedDisplay(uint32_t width, uint32_t height, uint32_t pitch, uint32_t bpp, size_t shift)
      : store(size_t{pitch} * height + 2 * kGuardBytes + 32, kGuard) {
    start = kGuardBytes + (32 - reinterpret_cast<uintptr_t>(store.data() + kGuardBytes) % 32) % 32 + shift;
    buffer.pixels = store.data() + start;
    buffer.bytes = size_t{pitch} * height;
    buffer.width = width;
    buffer.height = height;
    buffer.pitch = pitch;
    buffer.bitsPerPixel = bpp;
  }
  std::vector<uint8_t> store;
  size_t start = 0;
  RowBuffer buffer;
};

// A logical screen in the column layout: (x, y) at pixel x * h + (h - 1 - y).
struct Columns {
  Columns(uint32_t width, uint32_t height, uint32_t seed) : w(width), h(height), pixels(size_t{width} * height) {
    std::mt19937 rng(seed);
    for (uint16_t& p : pixels) p = static_cast<uint16_t>(rng());
  }
  uint16_t At(uint32_t x, uint32_t y) const { return pixels[size_t{x} * h + (h - 1 - y)]; }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(pixels.data()); }
  uint32_t w, h;
  std::vector<uint16_t> pixels;
};

// An n-bit channel spread over 8 bits by repeating its bit pattern from the top.
uint32_t Spread(uint32_t value, uint32_t bits) {
  uint32_t out = 0;
  for (uint32_t i = 0; i < 8; ++i) out |= ((value >> (bits - 1 - i % bits)) & 1u) << (7 - i);
  return out;
}

uint32_t Xrgb(uint16_t p) { return Spread(p >> 11, 5) << 16 | Spread((p >> 5) & 63, 6) << 8 | Spread(p & 31, 5); }

// What the display's store holds after the screen is drawn at `at`: every
// display pixel inside the blocks, one at a time; the rest as it was.
std::vector<uint8_t> Reference(const GuardedDisplay& d, const Columns& s, const ScaledPlacement& at) {
  std::vector<uint8_t> out = d.store;
  const uint32_t bytes = d.buffer.bitsPerPixel / 8;
  for (uint32_t y = 0; y < d.buffer.height; ++y) {
    for (uint32_t x = 0; x < d.buffer.width; ++x) {
      if (x < at.left || y < at.top) continue;
      const uint32_t lx = (x - at.left) / at.scale, ly = (y - at.top) / at.scale;
      if (lx >= s.w || ly >= s.h) continue;
      const uint16_t p = s.At(lx, ly);
      const uint32_t v = bytes == 2 ? p : Xrgb(p);
      std::memcpy(&out[d.start + size_t{y} * d.buffer.pitch + size_t{x} * bytes], &v, bytes);  // little-endian
    }
  }
  return out;
}

TEST(ScaledBlit, MatchesThePerPixelReferenceAtEveryScale) {
  // Logical sizes with and without whole 8 x 8 tiles; display sizes with
  // leftovers on both sides; rows padded by whole pixels.
  struct Case {
    uint32_t w, h, modeW, modeH, padPixels;
  } cases[] = {
      {13, 7, 13, 7, 0},   {13, 7, 57, 31, 3},  {16, 8, 64, 40, 0},  {32, 16, 130, 67, 16},
      {24, 16, 99, 70, 1}, {9, 17, 40, 80, 5},  {1, 1, 5, 4, 0},
  };
  // One blitter for every case: its working rows must follow each size.
  CScaledBlit blit;
  uint32_t seed = 1;
  for (const Case& c : cases) {
    const uint32_t maxScale = std::min(c.modeW / c.w, c.modeH / c.h);
    for (uint32_t bpp : {16u, 32u}) {
      for (uint32_t scale = 1; scale <= maxScale; ++scale) {
        const uint32_t spareX = c.modeW - c.w * scale, spareY = c.modeH - c.h * scale;
        const ScaledPlacement placements[] = {{scale, 0, 0}, {scale, spareX / 2, spareY / 2},
                                              {scale, spareX, spareY}, {scale, spareX > 0 ? 1u : 0u, spareY}};
        for (const ScaledPlacement& at : placements) {
          for (size_t shift : {0, 16, 4}) {
            GuardedDisplay d(c.modeW, c.modeH, (c.modeW + c.padPixels) * bpp / 8, bpp, shift);
            const Columns screen(c.w, c.h, seed++);
            const std::vector<uint8_t> expected = Reference(d, screen, at);
            ASSERT_TRUE(blit.Draw(screen.Bytes(), c.w, c.h, d.buffer, at));
            ASSERT_EQ(expected, d.store) << c.w << "x" << c.h << " on " << c.modeW << "x" << c.modeH << " at "
                                         << bpp << " bpp, scale " << scale << " at " << at.left << "," << at.top
                                         << " shift " << shift;
          }
        }
      }
    }
  }
}

TEST(ScaledBlit, TheDeviceScreenOnCommonModes) {
  // Full-size screens through the wide transpose: 320x240 on its own size
  // with padded rows at an odd column, and doubled and tripled on larger modes.
  struct Case {
    uint32_t w, h, modeW, modeH, pitch, bpp, scale, left, top;
  } cases[] = {
      {320, 240, 336, 240, 704, 16, 1, 3, 0},
      {320, 240, 320, 240, 640, 16, 1, 0, 0},
      {320, 240, 320, 240, 1280, 32, 1, 0, 0},
      {320, 240, 800, 600, 1600, 16, 2, 80, 60},
      {320, 240, 800, 600, 3200, 32, 2, 80, 60},
      {480, 272, 1024, 600, 4096, 32, 2, 32, 28},
  };
  CScaledBlit blit;
  for (const Case& c : cases) {
    GuardedDisplay d(c.modeW, c.modeH, c.pitch, c.bpp, 0);
    const Columns screen(c.w, c.h, c.modeW);
    const ScaledPlacement at{c.scale, c.left, c.top};
    const std::vector<uint8_t> expected = Reference(d, screen, at);
    ASSERT_TRUE(blit.Draw(screen.Bytes(), c.w, c.h, d.buffer, at));
    EXPECT_TRUE(expected == d.store) << c.w << "x" << c.h << " on " << c.modeW << "x" << c.modeH << " at "
                                     << c.bpp << " bpp";
  }
}

TEST(ScaledBlit, WidensChannelsSoWhiteStaysWhite) {
  struct Case {
    uint16_t rgb565;
    uint32_t xrgb;
  } cases[] = {
      {0xFFFF, 0xFFFFFF}, {0x0000, 0x000000}, {0xF800, 0xFF0000}, {0x07E0, 0x00FF00},
      {0x001F, 0x0000FF}, {0x8410, 0x848284}, {0x0821, 0x080408},
  };
  CScaledBlit blit;
  for (const Case& c : cases) {
    GuardedDisplay d(1, 1, 4, 32, 0);
    Columns screen(1, 1, 0);
    screen.pixels[0] = c.rgb565;
    ASSERT_TRUE(blit.Draw(screen.Bytes(), 1, 1, d.buffer, ScaledPlacement{1, 0, 0}));
    uint32_t v;
    std::memcpy(&v, d.buffer.pixels, 4);
    EXPECT_EQ(c.xrgb, v) << std::hex << c.rgb565;
  }
  // Both ways of widening, whichever this processor's drawing uses.
  for (uint32_t p = 0; p <= 0xFFFF; ++p) {
    ASSERT_EQ(Xrgb(static_cast<uint16_t>(p)), WidenByArithmetic(static_cast<uint16_t>(p))) << std::hex << p;
    ASSERT_EQ(Xrgb(static_cast<uint16_t>(p)), WidenByTable(static_cast<uint16_t>(p))) << std::hex << p;
  }
}

TEST(ScaledBlit, RefusesWhatDoesNotFitAndWritesNothing) {
  struct Case {
    const char* what;
    uint32_t width, height, pitch, bpp;
    size_t bytes;
    ScaledPlacement at;
    uint32_t w, h;
  } cases[] = {
      {"past the right edge", 20, 10, 40, 16, 400, {2, 1, 0}, 10, 5},
      {"past the bottom", 20, 10, 40, 16, 400, {2, 0, 1}, 10, 5},
      {"scale too large", 20, 10, 80, 32, 800, {3, 0, 0}, 10, 5},
      {"rows shorter than the width", 20, 10, 38, 16, 400, {1, 0, 0}, 10, 5},
      {"pitch between pixels", 20, 10, 82, 32, 820, {1, 0, 0}, 10, 5},
      {"last row past the bytes", 20, 10, 40, 16, 399, {1, 0, 0}, 10, 5},
      {"24 bits per pixel", 20, 10, 60, 24, 600, {1, 0, 0}, 10, 5},
      {"scale 0", 20, 10, 40, 16, 400, {0, 0, 0}, 10, 5},
      {"empty screen", 20, 10, 40, 16, 400, {1, 0, 0}, 0, 5},
      {"empty display", 0, 0, 0, 16, 400, {1, 0, 0}, 10, 5},
      {"an offset that wraps", 20, 10, 40, 16, 400, {1, 0xFFFFFFFF, 0}, 10, 5},
      {"a scale that wraps", 20, 10, 40, 16, 400, {0x80000000, 0, 0}, 2, 1},
      {"a pitch that wraps the rows", 20, 0xFFFFFFFF, 0xFFFFFFFF, 16, 400, {1, 0, 0}, 10, 5},
  };
  CScaledBlit blit;
  const Columns screen(10, 5, 3);
  for (const Case& c : cases) {
    std::vector<uint8_t> store(1024, kGuard);
    const RowBuffer dst{store.data(), c.bytes, c.width, c.height, c.pitch, c.bpp};
    EXPECT_FALSE(PlacementFits(dst, c.w, c.h, c.at)) << c.what;
    EXPECT_FALSE(blit.Draw(screen.Bytes(), c.w, c.h, dst, c.at)) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(1024, kGuard), store) << c.what;
  }
  std::vector<uint8_t> store(400, 0);
  const RowBuffer fits{store.data(), 400, 20, 10, 40, 16};
  EXPECT_FALSE(blit.Draw(nullptr, 10, 5, fits, ScaledPlacement{2, 0, 0})) << "no screen";
  EXPECT_FALSE(blit.Draw(screen.Bytes(), 10, 5, RowBuffer{nullptr, 400, 20, 10, 40, 16}, ScaledPlacement{1, 0, 0}))
      << "no display memory";
  EXPECT_TRUE(blit.Draw(screen.Bytes(), 10, 5, fits, ScaledPlacement{2, 0, 0})) << "the exact fit is drawn";
}

}  // namespace
