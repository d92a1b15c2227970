#pragma once
// The board display's picture: the logical screen (16-bit pixels in the
// column layout, as every frame buffer holds them) drawn into a row-major
// display buffer of another size and depth, each logical pixel a
// scale x scale block, the whole centred. Pure memory work: the KMS piece
// owns the buffers.

#include <cstddef>
#include <cstdint>
#include <vector>

// An RGB565 pixel as XRGB8888, the 5 and 6-bit channels widened by
// repeating their top bits below them, so that full intensity stays full
// (0x1F -> 0xFF) and black stays black. Two ways to the same numbers; Draw
// takes the one that suits the processor.
inline uint32_t WidenByArithmetic(uint16_t p) {
  const uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Each byte of the pixel gives its own bits of the result (the green
// channel's repeated top bits come from the high byte): a table per byte.
struct WideningTables {
  uint32_t high[256];
  uint32_t low[256];
};
constexpr WideningTables MakeWideningTables() {
  WideningTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t r = i >> 3, greenHigh = i & 7, greenLow = i >> 5, b = i & 31;
    t.high[i] = (r << 3 | r >> 2) << 16 | (greenHigh << 5 | greenHigh >> 1) << 8;
    t.low[i] = greenLow << 10 | (b << 3 | b >> 2);
  }
  return t;
}
inline constexpr WideningTables kWideningTables = MakeWideningTables();

inline uint32_t WidenByTable(uint16_t p) { return kWideningTables.high[p >> 8] | kWideningTables.low[p & 0xFF]; }

// Where the logical screen lies on the display: its top left pixel, and how
// many display pixels each logical pixel's side takes.
struct ScaledPlacement {
  uint32_t scale = 0;
  uint32_t left = 0;
  uint32_t top = 0;
};

// The largest whole scale at which a width x height screen fits a
// modeWidth x modeHeight display, centred (an odd leftover puts the extra
// pixel on the right or bottom). False, and `out` zeroed, when either size is
// zero or the screen is larger than the display at scale 1.
bool ChooseScaledPlacement(uint32_t modeWidth, uint32_t modeHeight, uint32_t width, uint32_t height,
                           ScaledPlacement& out);

// A row-major display buffer: row y starts `pitch` bytes after row y - 1;
// `bytes` are addressable from `pixels`. 16 bits per pixel is RGB565,
// 32 is XRGB8888.
struct RowBuffer {
  uint8_t* pixels = nullptr;
  size_t bytes = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;
  uint32_t bitsPerPixel = 0;
};

// A RowBuffer of 16 or 32 bits per pixel whose rows lie in its bytes, and a
// width x height screen at `at` inside its width and height. Computed
// without wrapping for any numbers.
bool PlacementFits(const RowBuffer& dst, uint32_t width, uint32_t height, const ScaledPlacement& at);

// Draws a width x height logical screen into dst at `at`. Writes the blocks
// of the logical pixels and nothing else (the border keeps what it has);
// never reads dst, whose memory may be slow to read. False, and nothing
// written, when !PlacementFits. Keeps its working rows between calls.
class CScaledBlit {
 public:
  bool Draw(const uint8_t* columns, uint32_t width, uint32_t height, const RowBuffer& dst,
            const ScaledPlacement& at);

 private:
  // The logical screen row-major, then one display row of blocks, in
  // single or paired display pixels.
  std::vector<uint16_t> iRows;
  std::vector<uint16_t> iLine16;
  std::vector<uint32_t> iLine32;
  std::vector<uint64_t> iLine64;
};
