// Font description files from the card's skin folder, parsed in memory: any
// bytes give a face of at most the kept bytes, a size and a colour.
#include <cstdlib>

#include "ui/font_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemoryLines lines(data, size);
  CFontDescription description;
  ParseFontDescription(lines, true, description);
  const int32_t length = description.face.Length();
  if (length < 0 || length > CFontDescription::kLineKeptBytes) std::abort();
  for (int32_t i = 0; i < length; ++i) {
    const char c = description.face.CharAt(i);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') std::abort();  // a face is one word
  }
  return 0;
}
