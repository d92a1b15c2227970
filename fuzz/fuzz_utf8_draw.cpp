// Any bytes drawn and measured with the skin's outline font: the width is the
// sum of the advances of what is drawn, the bytes draw exactly as the
// characters they decode to, nothing lands outside the display, a cut never
// splits a character, and the glyph cache allocates no more than its slots.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "device/memory_frame_buffer.h"
#include "gfx/cached_free_type_font.h"

namespace {
long gLiveBlocks = 0;

[[noreturn]] void Fail(int line) {
  std::fprintf(stderr, "fuzz_utf8_draw: the check at line %d failed\n", line);
  std::abort();
}
}  // namespace

// Blocks of the program's own allocations alive now (FreeType allocates
// through malloc and is not counted).
void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) std::abort();
  ++gLiveBlocks;
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr) ++gLiveBlocks;
  return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept {
  if (p != nullptr) --gLiveBlocks;
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {
void DrawAndMeasure(CCachedFreeTypeFont* font, const uint8_t* data, size_t size) {
  // The first two bytes place the text, partly off the display.
  const int32_t x = static_cast<int32_t>(data[0]) * 2 - 60, y = static_cast<int32_t>(data[1]) - 20;
  std::vector<char> text(data + 2, data + size);
  text.push_back('\0');
  const char* bytes = text.data();

  std::vector<WideChar> wide;
  uint32_t advances = 0;
  font_text::Utf8Codes characters(bytes);
  for (uint32_t code = characters.Next(); code != 0; code = characters.Next()) {
    wide.push_back(code);
    advances += font->GetCharWidth(code);
  }
  wide.push_back(0);
  if (font->GetTextWidth(bytes) != advances || font->GetTextWidth(wide.data()) != advances) Fail(__LINE__);
  if (font->GetTextHeight(bytes) != font->GetTextHeight(wide.data())) Fail(__LINE__);

  CMemoryFrameBuffer asBytes(320, 240), asCodes(320, 240);
  if (x >= 0 && y >= 0) {
    font->DrawText(asBytes, bytes, static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0xFFFF);
    font->DrawText(asCodes, wide.data(), static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0xFFFF);
    if (asBytes.Bytes() != asCodes.Bytes()) Fail(__LINE__);
  }
  for (const WideChar* c = wide.data(); *c != 0; ++c) font->DrawChar(asBytes, *c, static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0x07E0);

  // A cut at any length ends between characters: what it keeps decodes to
  // the text's first characters.
  const size_t length = std::strlen(bytes), limit = data[0] % (length + 1);
  const size_t kept = Utf8WholePrefix(bytes, length, limit);
  if (kept > limit || limit - kept > 3) Fail(__LINE__);
  std::vector<char> prefix(bytes, bytes + kept);
  prefix.push_back('\0');
  font_text::Utf8Codes cut(prefix.data());
  size_t i = 0;
  for (uint32_t code = cut.Next(); code != 0; code = cut.Next(), ++i)
    if (i >= wide.size() || wide[i] != code) Fail(__LINE__);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CCachedFreeTypeFont* font = nullptr;
  // What the font has kept over every input so far: the blocks each call
  // leaves alive (the fuzzer allocates too, between calls).
  static long fontBlocks = 0;
  if (font == nullptr) {
    font = new CCachedFreeTypeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18);
    if (!font->IsLoaded()) Fail(__LINE__);
  }
  if (size < 2) return 0;
  const long before = gLiveBlocks;
  DrawAndMeasure(font, data, size);
  fontBlocks += gLiveBlocks - before;
  // Every glyph lives in a slot: at most one block each, the list of missing
  // codes, and the outline font while it is open.
  if (fontBlocks > static_cast<long>(CBitmappedFont::kSlotCount) + 2) Fail(__LINE__);
  return 0;
}
