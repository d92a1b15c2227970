// A picture against its golden: what a match, a write and each kind of
// mismatch say and leave behind, for the golden tests and the emulator alike.
#include "emu/golden_compare.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

CRgbPicture Picture(uint32_t w, uint32_t h, uint8_t red) {
  CRgbPicture p;
  p.Resize(w, h);
  p.At(0, 0)[0] = red;
  return p;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

TEST(GoldenCompare, SaysWhatDiffersAndLeavesTheActualAndDifferencePictures) {
  struct Case {
    const char* what;
    bool haveGolden;
    CRgbPicture golden;
    bool update;
    bool ok;
    std::string message;  // {G} for the golden, {A} and {D} for the pictures left
    bool leavesActual, leavesDiff;
  } cases[] = {
      {"the same pixels", true, Picture(3, 2, 7), false, true, "", false, false},
      {"no golden", false, {}, false, false, "no golden {G} (make-goldens writes it); actual picture in {A}", true, false},
      {"another size", true, Picture(2, 3, 7), false, false, "{G} is 2x3, the screen 3x2; actual picture in {A}", true,
       false},
      {"one pixel", true, Picture(3, 2, 8), false, false,
       "1 pixels differ from {G}; difference in {D}; actual picture in {A}", true, true},
      {"written on request", false, {}, true, true, "wrote {G}", false, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    GoldenCheck check;
    check.golden = dir.File("shot.png");
    check.actualPath = dir.File("out/shot.actual.png");  // the folder is made when needed
    check.diffPath = dir.File("out/shot.diff.png");
    check.shownOn = "the screen";
    check.updateHint = "make-goldens";
    check.update = c.update;
    if (c.haveGolden) {
      ASSERT_TRUE(WritePng(check.golden, c.golden));
    }
    std::string expected = c.message;
    for (const auto& [mark, path] : {std::pair<std::string, std::string>{"{G}", check.golden},
                                      {"{A}", check.actualPath}, {"{D}", check.diffPath}}) {
      const size_t at = expected.find(mark);
      if (at != std::string::npos) expected.replace(at, mark.size(), path);
    }
    const CRgbPicture actual = Picture(3, 2, 7);
    std::string message;
    EXPECT_EQ(c.ok, CheckGolden(actual, check, message)) << c.what;
    EXPECT_EQ(expected, message) << c.what;
    EXPECT_EQ(c.leavesActual, Exists(check.actualPath)) << c.what;
    EXPECT_EQ(c.leavesDiff, Exists(check.diffPath)) << c.what;
    CRgbPicture back;
    // What is left, or written as the golden, is the actual picture.
    const std::string left = c.update ? check.golden : check.actualPath;
    if (c.update || c.leavesActual) {
      EXPECT_TRUE(ReadPng(left, back)) << c.what;
      EXPECT_EQ(actual.rgb, back.rgb) << c.what;
    }
  }
}

}  // namespace
