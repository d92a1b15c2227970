#include "gfx/utf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/memory_frame_buffer.h"
#include "tests/support/painted_pixels.h"
#include "gfx/cached_free_type_font.h"
#include "gfx/courier_font.h"
#include "tests/gfx/free_type_reference.h"

namespace {

std::vector<uint32_t> Decoded(const std::string& bytes) {
  std::vector<uint32_t> codes;
  font_text::Utf8Codes characters(bytes.c_str());
  for (uint32_t code = characters.Next(); code != 0; code = characters.Next()) codes.push_back(code);
  return codes;
}

// Every case by its bytes: well-formed sequences are one character each,
// every other byte is its own code, exactly as a Latin-1 card draws it.
TEST(Utf8, DecodesWellFormedSequencesAndKeepsEveryOtherByte) {
  using V = std::vector<uint32_t>;
  const struct {
    const char* what;
    std::string bytes;
    V codes;
  } cases[] = {
      {"ASCII", "Kestrel 0.9", V{'K', 'e', 's', 't', 'r', 'e', 'l', ' ', '0', '.', '9'}},
      {"Latin-1 \"ete\"", "\xE9t\xE9", V{0xE9, 't', 0xE9}},
      {"\"cafe\" in UTF-8", "caf\xC3\xA9", V{'c', 'a', 'f', 0xE9}},
      {"Greek", "\xCE\xB1\xCE\xBB\xCF\x89", V{0x3B1, 0x3BB, 0x3C9}},
      {"Cyrillic", "\xD0\x96\xD1\x8F", V{0x416, 0x44F}},
      {"3-byte euro", "\xE2\x82\xAC", V{0x20AC}},
      {"4-byte emoji", "\xF0\x9F\x98\x80", V{0x1F600}},
      {"largest code", "\xF4\x8F\xBF\xBF", V{0x10FFFF}},
      {"smallest of each length", std::string("\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80"), V{0x80, 0x800, 0x10000}},
      {"2-byte cut at the end", "a\xC3", V{'a', 0xC3}},
      {"3-byte cut after 1", "\xE2x", V{0xE2, 'x'}},
      {"3-byte cut after 2", "\xE2\x82x", V{0xE2, 0x82, 'x'}},
      {"4-byte cut after 1", "\xF0y", V{0xF0, 'y'}},
      {"4-byte cut after 2", "\xF0\x9F", V{0xF0, 0x9F}},
      {"4-byte cut after 3", "\xF0\x9F\x98!", V{0xF0, 0x9F, 0x98, '!'}},
      {"overlong 2-byte", "\xC0\xAF\xC1\xBF", V{0xC0, 0xAF, 0xC1, 0xBF}},
      {"overlong 3-byte", "\xE0\x80\xAF", V{0xE0, 0x80, 0xAF}},
      {"overlong 4-byte", "\xF0\x8F\xBF\xBF", V{0xF0, 0x8F, 0xBF, 0xBF}},
      {"surrogates", "\xED\xA0\x80\xED\xBF\xBF", V{0xED, 0xA0, 0x80, 0xED, 0xBF, 0xBF}},
      {"last before the surrogates", "\xED\x9F\xBF", V{0xD7FF}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", V{0xF4, 0x90, 0x80, 0x80}},
      {"F5 to FF", "\xF5\x80\xFE\xFF", V{0xF5, 0x80, 0xFE, 0xFF}},
      {"lone continuation", "\x80" "a\xBF", V{0x80, 'a', 0xBF}},
      {"a lead then a new lead", "\xC3\xC3\xA9", V{0xC3, 0xE9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decoded(c.bytes), c.codes);
  }
  // A NUL inside a sequence ends the text there: nothing past it is read.
  const char nul[] = {'\xE2', '\x82', '\0', '\xAC', '\0'};
  EXPECT_EQ(Decoded(nul), (V{0xE2, 0x82}));
  EXPECT_EQ(Decoded(std::string("\xC3")), (V{0xC3}));
}

TEST(Utf8, WholePrefixNeverSplitsACharacter) {
  const std::string text = "ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a b é € 😀: bytes 0 1 2-3 4-6 7-10
  const struct {
    size_t limit, expected;
  } cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 4}, {7, 7}, {10, 7}, {11, 11}, {50, 11}};
  for (const auto& c : cases) EXPECT_EQ(Utf8WholePrefix(text.data(), text.size(), c.limit), c.expected) << c.limit;
  // A cut or broken sequence is single bytes, each a place to cut.
  EXPECT_EQ(Utf8WholePrefix("a\xE2\x82x", 4, 2), 2u);
  EXPECT_EQ(Utf8WholePrefix("a\xE2\x82x", 4, 3), 3u);
  // The length bounds the read: a sequence running past it is bytes.
  EXPECT_EQ(Utf8WholePrefix("\xC3\xA9", 1, 1), 1u);
}

// The outline font draws a byte text as the characters it decodes to, pixel
// for pixel as the same characters given as a WideText, and measures it as
// the sum of their advances.
TEST(Utf8, OutlineFontsDrawTheDecodedCharacters) {
  std::unique_ptr<MFont> cached(CreateCachedFont(kDejaVuSans, 18));
  ASSERT_NE(cached, nullptr);
  CFreeTypeFont outline(kDejaVuSans, 18, false);
  const std::string texts[] = {
      "\xE9t\xE9",                                    // Latin-1: as before
      "utf-8 caf\xC3\xA9.txt",                        // the demo's name
      "\xCE\xA3\xCE\xB5\xCE\xBB\xCE\xAE\xCE\xBD\xCE\xB7",  // Greek
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",  // Cyrillic
      "bad \xC3( \xED\xA0\x80 \xF0\x9F\x98",           // broken forms stay bytes
      "\xE4\xB8\xAD \xF0\x9F\x98\x80",                 // Han (no glyph in the face), an emoji
  };
  for (MFont* font : {cached.get(), static_cast<MFont*>(&outline)}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      std::vector<WideChar> wide;
      uint32_t advances = 0;
      for (uint32_t code : Decoded(text)) {
        wide.push_back(code);
        advances += font->GetCharWidth(code);
      }
      wide.push_back(0);
      CMemoryFrameBuffer bytes(320, 30), codes(320, 30);
      EXPECT_TRUE(font->DrawText(bytes, text.c_str(), 2, 3, 0xFFFF));
      EXPECT_TRUE(font->DrawText(codes, wide.data(), 2, 3, 0xFFFF));
      EXPECT_EQ(bytes.Bytes(), codes.Bytes());
      EXPECT_EQ(font->GetTextHeight(text.c_str()), font->GetTextHeight(wide.data()));
      if (font == cached.get()) {
        EXPECT_EQ(font->GetTextWidth(text.c_str()), advances);
      }
      EXPECT_EQ(font->GetTextWidth(text.c_str()), font->GetTextWidth(wide.data()));
    }
  }
}

// A character the face lacks is its missing-glyph box: drawn, never blank,
// and the same box for every such character.
TEST(Utf8, ACharacterWithoutAGlyphIsTheFacesBox) {
  std::unique_ptr<MFont> font(CreateCachedFont(kDejaVuSans, 18));
  ASSERT_NE(font, nullptr);
  ReferenceFace ref(kDejaVuSans, 18);
  ASSERT_EQ(ref.Index(0x4E2D), 0u);  // Han
  ASSERT_EQ(ref.Index(0xAC00), 0u);  // Hangul
  CMemoryFrameBuffer han(40, 30), hangul(40, 30);
  EXPECT_TRUE(font->DrawText(han, "\xE4\xB8\xAD", 2, 3, 0xFFFF));
  EXPECT_TRUE(font->DrawText(hangul, "\xEA\xB0\x80", 2, 3, 0xFFFF));
  EXPECT_GT(CountPainted(han), 0);
  EXPECT_EQ(han.Bytes(), hangul.Bytes());
  EXPECT_EQ(font->GetCharWidth(0x4E2D), static_cast<uint32_t>(ref.Advance(0x4E2D)));
  EXPECT_GT(font->GetCharWidth(0x4E2D), 0u);
}

// The fixed font reads bytes as it always did: "café" in UTF-8 is five cells.
TEST(Utf8, FixedFontStaysBytes) {
  MFont& fixed = *GetFixedFont(2);
  EXPECT_EQ(fixed.GetTextWidth("caf\xC3\xA9"), 5 * (CCourierFont::kCellWidth * 2 + 1));
  EXPECT_EQ(fixed.CharacterBytes("\xC3\xA9"), 1u);
  std::unique_ptr<MFont> outline(CreateCachedFont(kDejaVuSans, 18));
  EXPECT_EQ(outline->CharacterBytes("\xC3\xA9"), 2u);
  EXPECT_EQ(outline->CharacterBytes("\xC3("), 1u);
}

}  // namespace
