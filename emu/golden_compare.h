#pragma once
// A picture compared with its golden, a reviewed PNG. A mismatch names the
// files and leaves the actual picture and a difference picture (differing
// pixels red, the rest dimmed) where the caller says. Goldens are written
// only on request: KESTREL_UPDATE_GOLDENS=1.

#include <string>

#include "emu/png_image.h"

// True when KESTREL_UPDATE_GOLDENS=1 asks for the goldens to be written.
bool UpdateGoldensRequested();

struct GoldenCheck {
  std::string golden;      // the reviewed picture
  std::string actualPath;  // where a mismatch leaves the actual picture
  std::string diffPath;    // and the difference picture
  std::string shownOn;     // what was pictured, for the message ("the screen")
  std::string updateHint;  // how the goldens are written, for the message
  bool update = false;     // write `actual` as the golden instead of comparing
};

// True when `actual` matches the golden (`message` empty) or has been
// written as the golden ("wrote <golden>"). False with the reason otherwise;
// the folders of the actual and difference pictures are made when missing.
bool CheckGolden(const CRgbPicture& actual, const GoldenCheck& check, std::string& message);
