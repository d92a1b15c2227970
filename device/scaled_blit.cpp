#include "device/scaled_blit.h"

#include <cstring>

#include "device/column_transpose.h"

namespace {

template <typename T>
T Convert(uint16_t p);

template <>
inline uint16_t Convert<uint16_t>(uint16_t p) {
  return p;
}

template <>
inline uint32_t Convert<uint32_t>(uint16_t p) {
  // Vector units do the arithmetic for several pixels at once; without them
  // two loads are cheaper than a dozen operations.
#if defined(__SSE2__) || defined(__ARM_NEON)
  return WidenByArithmetic(p);
#else
  return WidenByTable(p);
#endif
}

// A logical pixel as `Out` pixels: 16-bit as it is, 32-bit widened.
// `Out` may be twice the display pixel (a uint32_t for two 16-bit ones, a
// uint64_t for two 32-bit ones); then the pixel is repeated in both halves.
template <typename Pixel, typename Out>
inline Out Repeated(uint16_t p) {
  const Out v = Convert<Pixel>(p);
  return sizeof(Out) == sizeof(Pixel) ? v : static_cast<Out>(v | v << (4 * sizeof(Out)));
}

// One logical row into `blocks` Out values per pixel. A scale known at
// compile time gives loops that the compiler unrolls and vectorises.
template <typename Pixel, typename Out, uint32_t kBlocks>
void ExpandRow(const uint16_t* src, uint32_t width, Out* line) {
  for (uint32_t x = 0; x < width; ++x) {
    const Out v = Repeated<Pixel, Out>(src[x]);
    for (uint32_t k = 0; k < kBlocks; ++k) line[kBlocks * x + k] = v;
  }
}

template <typename Pixel, typename Out>
void ExpandRow(const uint16_t* src, uint32_t width, uint32_t blocks, Out* line) {
  for (uint32_t x = 0; x < width; ++x) {
    const Out v = Repeated<Pixel, Out>(src[x]);
    for (uint32_t k = 0; k < blocks; ++k) *line++ = v;
  }
}

// The row-major logical screen into the display at `out`, a row of blocks
// at a time, each row `blocks` Out values per logical pixel.
template <typename Pixel, typename Out>
void DrawRows(const uint16_t* rows, uint32_t width, uint32_t height, uint32_t scale, uint32_t blocks,
              uint8_t* out, size_t pitch, std::vector<Out>& line) {
  line.resize(size_t{width} * blocks);
  const size_t lineBytes = line.size() * sizeof(Out);
  for (uint32_t y = 0; y < height; ++y) {
    const uint16_t* src = rows + size_t{y} * width;
    switch (blocks) {
      case 1: ExpandRow<Pixel, Out, 1>(src, width, line.data()); break;
      case 2: ExpandRow<Pixel, Out, 2>(src, width, line.data()); break;
      case 3: ExpandRow<Pixel, Out, 3>(src, width, line.data()); break;
      default: ExpandRow<Pixel, Out>(src, width, blocks, line.data()); break;
    }
    // The row is built in ordinary memory and copied scale times: display
    // memory is written once per byte and never read back.
    for (uint32_t k = 0; k < scale; ++k, out += pitch) std::memcpy(out, line.data(), lineBytes);
  }
}

}  // namespace

bool ChooseScaledPlacement(uint32_t modeWidth, uint32_t modeHeight, uint32_t width, uint32_t height,
                           ScaledPlacement& out) {
  out = ScaledPlacement();
  if (width == 0 || height == 0 || modeWidth < width || modeHeight < height) return false;
  const uint32_t across = modeWidth / width, down = modeHeight / height;
  out.scale = across < down ? across : down;
  out.left = (modeWidth - width * out.scale) / 2;
  out.top = (modeHeight - height * out.scale) / 2;
  return true;
}

bool PlacementFits(const RowBuffer& dst, uint32_t width, uint32_t height, const ScaledPlacement& at) {
  if (dst.pixels == nullptr || (dst.bitsPerPixel != 16 && dst.bitsPerPixel != 32)) return false;
  if (width == 0 || height == 0 || at.scale == 0 || dst.width == 0 || dst.height == 0) return false;
  const uint64_t bytesPerPixel = dst.bitsPerPixel / 8;
  const uint64_t rowBytes = uint64_t{dst.width} * bytesPerPixel;
  // Rows are addressed in whole pixels.
  if (dst.pitch < rowBytes || dst.pitch % bytesPerPixel != 0) return false;
  if ((uint64_t{dst.height} - 1) * dst.pitch + rowBytes > dst.bytes) return false;
  // Each product is below 2^64: 32-bit numbers times a 32-bit scale.
  return uint64_t{at.left} + uint64_t{width} * at.scale <= dst.width &&
         uint64_t{at.top} + uint64_t{height} * at.scale <= dst.height;
}

bool CScaledBlit::Draw(const uint8_t* columns, uint32_t width, uint32_t height, const RowBuffer& dst,
                       const ScaledPlacement& at) {
  if (columns == nullptr || !PlacementFits(dst, width, height, at)) return false;
  const size_t bytesPerPixel = dst.bitsPerPixel / 8;
  uint8_t* origin = dst.pixels + size_t{at.top} * dst.pitch + size_t{at.left} * bytesPerPixel;
  if (at.scale == 1 && bytesPerPixel == 2) {
    // Nothing to widen or repeat: the transpose writes the display itself.
    ColumnsToRowsPitched(columns, origin, width, height, dst.pitch / 2);
    return true;
  }
  iRows.resize(size_t{width} * height);
  ColumnsToRows(columns, reinterpret_cast<uint8_t*>(iRows.data()), width, height);
  // An even scale writes pairs of display pixels as one value.
  const bool pairs = at.scale % 2 == 0;
  const uint32_t blocks = pairs ? at.scale / 2 : at.scale;
  if (bytesPerPixel == 2 && pairs) {
    DrawRows<uint16_t>(iRows.data(), width, height, at.scale, blocks, origin, dst.pitch, iLine32);
  } else if (bytesPerPixel == 2) {
    DrawRows<uint16_t>(iRows.data(), width, height, at.scale, blocks, origin, dst.pitch, iLine16);
  } else if (pairs) {
    DrawRows<uint32_t>(iRows.data(), width, height, at.scale, blocks, origin, dst.pitch, iLine64);
  } else {
    DrawRows<uint32_t>(iRows.data(), width, height, at.scale, blocks, origin, dst.pitch, iLine32);
  }
  return true;
}
