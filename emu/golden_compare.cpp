/*
 * Checks a picture against its golden PNG, or writes it as the golden on request. On a mismatch it
 * leaves the actual and difference pictures and returns a message naming them.
 */
#include "emu/golden_compare.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {

// Writes `picture` at `path`, making its folder first when it is missing.
void Leave(const std::string& path, const CRgbPicture& picture) {
  // Only the last folder of the path is made; a path with no slash, or with a single leading
  // slash, makes none.
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) mkdir(path.substr(0, slash).c_str(), 0755);
  WritePng(path, picture);
}

}  // namespace

bool UpdateGoldensRequested() {
  const char* update = std::getenv("KESTREL_UPDATE_GOLDENS");
  return update != nullptr && std::strcmp(update, "1") == 0;
}

bool CheckGolden(const CRgbPicture& actual, const GoldenCheck& c, std::string& message) {
  message.clear();
  if (c.update) {
    if (!WritePng(c.golden, actual)) {
      message = "cannot write " + c.golden;
      return false;
    }
    message = "wrote " + c.golden;
    return true;
  }
  CRgbPicture expected, diff;
  const bool read = ReadPng(c.golden, expected);
  // -1 stands both for an unreadable golden and for pictures that cannot be compared; `read` tells
  // the two apart below.
  const long differing = read ? ComparePictures(actual, expected, &diff) : -1;
  if (differing == 0) return true;
  Leave(c.actualPath, actual);
  if (!read) {
    message = "no golden " + c.golden + " (" + c.updateHint + " writes it)";
  } else if (differing < 0) {
    message = c.golden + " is " + std::to_string(expected.width) + "x" + std::to_string(expected.height) + ", " +
              c.shownOn + " " + std::to_string(actual.width) + "x" + std::to_string(actual.height);
  } else {
    Leave(c.diffPath, diff);
    message = std::to_string(differing) + " pixels differ from " + c.golden + "; difference in " + c.diffPath;
  }
  message += "; actual picture in " + c.actualPath;
  return false;
}
