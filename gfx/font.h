#pragma once
// MFont: the one interface through which all text is measured and painted.
// Text is either a NUL-terminated byte string (codes 0-255, read unsigned) or a
// WideText (a zero-terminated array of 32-bit codes); every operation exists
// for both. A null text pointer counts as an empty text. The outline fonts
// read a byte string as UTF-8 (gfx/utf8.h), the built-in fixed font byte by
// byte; CharacterBytes tells callers that cut a text where it may be cut.

#include <cstddef>
#include <cstdint>

#include "device/frame_buffer.h"
#include "gfx/utf8.h"

using WideChar = uint32_t;
using WideText = const WideChar*;

class MFont {
 public:
  // Height of the character above the baseline (the cell height for the fixed font).
  virtual uint32_t GetCharHeight(uint32_t code) = 0;
  // Largest GetCharHeight over the text; 0 for an empty text.
  virtual uint32_t GetTextHeight(const char* text) = 0;
  virtual uint32_t GetTextHeight(WideText text) = 0;
  // Pen advance of the character.
  virtual uint32_t GetCharWidth(uint32_t code) = 0;
  virtual uint32_t GetTextWidth(const char* text) = 0;
  virtual uint32_t GetTextWidth(WideText text) = 0;
  // y is the baseline (outline fonts) or the top of the cell (fixed font).
  virtual bool DrawChar(MFrameBuffer& target, uint32_t code, uint32_t x, uint32_t y, Color color) = 0;
  // y is the top of the text.
  virtual bool DrawText(MFrameBuffer& target, const char* text, uint32_t x, uint32_t y, Color color) = 0;
  virtual bool DrawText(MFrameBuffer& target, WideText text, uint32_t x, uint32_t y, Color color) = 0;
  // Font-wide values by kind; any other kind gives 0.
  enum MetricKind { kLineHeight = 0, kMaxAdvance = 1, kAscender = 2, kDescender = 3 };
  virtual int32_t GetMetric(int32_t kind) = 0;
  // Bytes of the character that starts a byte text (not at its end), as the
  // font reads it; a text cut elsewhere would draw a character's pieces.
  virtual uint32_t CharacterBytes(const char*) { return 1; }
  virtual ~MFont() = default;
};

namespace font_text {
// Walks a byte string or a WideText as a sequence of unsigned codes, one per
// element (the fixed font's reading).
inline uint32_t CodeAt(const char* text, uint32_t i) { return static_cast<unsigned char>(text[i]); }
inline uint32_t CodeAt(WideText text, uint32_t i) { return text[i]; }

// The characters of a text as the outline fonts read it: a byte string
// decoded as UTF-8, a WideText code by code. Next gives 0 at the end, and
// again on every later call.
class Utf8Codes {
 public:
  explicit Utf8Codes(const char* text) : iAt(text != nullptr ? text : "") {}
  uint32_t Next() {
    const unsigned char b = static_cast<unsigned char>(*iAt);
    if (b < 0x80) {  // most text: one byte, one code
      if (b != 0) ++iAt;
      return b;
    }
    const Utf8Char c = DecodeUtf8(iAt, SIZE_MAX);
    iAt += c.bytes;
    return c.code;
  }

 private:
  const char* iAt;
};

class WideCodes {
 public:
  explicit WideCodes(WideText text) : iAt(text) {}
  uint32_t Next() { return iAt == nullptr || *iAt == 0 ? 0 : *iAt++; }

 private:
  WideText iAt;
};

inline Utf8Codes Characters(const char* text) { return Utf8Codes(text); }
inline WideCodes Characters(WideText text) { return WideCodes(text); }

// The largest GetCharHeight over the text's characters; 0 for an empty text.
template <typename Text> uint32_t TallestChar(MFont& font, Text text) {
  uint32_t height = 0;
  auto characters = Characters(text);
  for (uint32_t code = characters.Next(); code != 0; code = characters.Next()) {
    const uint32_t h = font.GetCharHeight(code);
    if (h > height) height = h;
  }
  return height;
}

// The longest prefix of a text, at most `limit` bytes, that ends between
// characters as the font reads them.
inline size_t WholeCharacters(MFont& font, const char* text, size_t limit) {
  size_t at = 0;
  while (text[at] != '\0') {
    const size_t next = at + font.CharacterBytes(text + at);
    if (next > limit) break;
    at = next;
  }
  return at;
}

// The CharacterBytes of a font that reads byte text as UTF-8.
inline uint32_t Utf8CharacterBytes(const char* text) {
  const uint32_t bytes = DecodeUtf8(text, SIZE_MAX).bytes;
  return bytes != 0 ? bytes : 1;
}
}  // namespace font_text

// Paints (x, y) when it lies inside the target; coordinates that do not fit a
// signed 32-bit value lie outside every target.
inline void PaintGlyphPixel(MFrameBuffer& fb, int64_t x, int64_t y, Color color) {
  if (x < 0 || y < 0 || x > INT32_MAX || y > INT32_MAX) return;
  PaintPixel(fb, static_cast<int32_t>(x), static_cast<int32_t>(y), color);
}
