#pragma once
// How the outline fonts read a byte text: a well-formed UTF-8 sequence of two
// to four bytes is one character; every other byte (a lone or cut sequence,
// an overlong form, a surrogate, anything above U+10FFFF, a stray
// continuation byte) is its own code 0-255, as on the Latin-1 cards. Nothing
// that holds or compares text decodes; only drawing and measuring do.

#include <cstddef>
#include <cstdint>

struct Utf8Char {
  uint32_t code;   // 0 at the text's end
  uint32_t bytes;  // bytes read: 1 to 4, 0 at the end
};

namespace utf8_detail {
inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace utf8_detail

// The character at the start of s, reading at most `available` bytes; a NUL
// byte (or no byte left) is the end. A NUL is never a continuation byte, so
// a NUL-terminated text may pass any `available` at least its length.
inline Utf8Char DecodeUtf8(const char* s, size_t available) {
  using utf8_detail::IsContinuation;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  if (available == 0 || p[0] == 0) return {0, 0};
  const unsigned char b0 = p[0];
  if (b0 < 0x80) return {b0, 1};
  // The second byte's range depends on the lead: it rules out the overlong
  // forms (E0, F0), the surrogates (ED) and what lies past U+10FFFF (F4).
  unsigned char low = 0x80, high = 0xBF;
  uint32_t length;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return {b0, 1};
  }
  if (available < length || p[1] < low || p[1] > high) return {b0, 1};
  uint32_t code = b0 & (0xFFu >> (length + 1));
  code = (code << 6) | (p[1] & 0x3Fu);
  for (uint32_t i = 2; i < length; ++i) {
    if (!IsContinuation(p[i])) return {b0, 1};
    code = (code << 6) | (p[i] & 0x3Fu);
  }
  return {code, length};
}

// The longest prefix of the first `length` bytes that is at most `limit`
// bytes and ends between characters: a sequence the limit would split is
// left out whole.
inline size_t Utf8WholePrefix(const char* s, size_t length, size_t limit) {
  if (limit >= length) return length;
  size_t at = 0;
  while (at < limit) {
    const Utf8Char c = DecodeUtf8(s + at, length - at);
    const size_t step = c.bytes == 0 ? 1 : c.bytes;  // a NUL byte inside counts as one
    if (at + step > limit) break;
    at += step;
  }
  return at;
}
