/*
 * Turns a frame buffer into an RGB picture and checks it against a stored PNG golden, reporting
 * through a gtest assertion result. PictureOf reads each pixel as a 16-bit RGB565 value and
 * expands it, and MatchesGolden names the golden and its actual and diff outputs after the given
 * name.
 */
#include "tests/support/golden.h"

#include <cstring>

#include "device/frame_buffer.h"
#include "emu/golden_compare.h"

namespace {

CRgbPicture PictureOf(MFrameBuffer& fb) {
  CRgbPicture p;
  p.Resize(fb.GetWidth(), fb.GetHeight());
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) {
      Color c;
      // Each pixel is two bytes at the buffer's own offset for (x, y); memcpy reads them into a
      // Color without a Color-typed access into the byte buffer.
      std::memcpy(&c, fb.GetBuffer() + fb.GetPixelOffset(static_cast<int32_t>(x), static_cast<int32_t>(y)), 2);
      ExpandRgb565(c, p.At(x, y));
    }
  return p;
}

}  // namespace

::testing::AssertionResult MatchesGolden(MFrameBuffer& fb, const std::string& name) {
  GoldenCheck check;
  check.golden = std::string(KESTREL_GOLDEN_DIR) + "/" + name + ".png";
  check.actualPath = std::string(KESTREL_GOLDEN_OUT_DIR) + "/" + name + ".actual.png";
  check.diffPath = std::string(KESTREL_GOLDEN_OUT_DIR) + "/" + name + ".diff.png";
  check.shownOn = "the screen";
  check.updateHint = "tools/update-goldens";
  // Whether CheckGolden works in update mode is left to UpdateGoldensRequested.
  check.update = UpdateGoldensRequested();
  std::string message;
  if (CheckGolden(PictureOf(fb), check, message)) return ::testing::AssertionSuccess() << message;
  return ::testing::AssertionFailure() << message;
}
