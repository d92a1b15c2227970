/*
 * Implements CBitmappedFont's glyph cache and its painting. Codes 0-255 use the slot of their
 * number. Larger codes share 128 wide slots, found through chains keyed by code modulo kWideSlots,
 * and each wide slot carries a use tick for least-recently-used eviction. FindGlyph is the single
 * entry point: a hit refreshes the tick and calls OnGlyphHit. A miss that is not already listed as
 * missing asks the subclass's LoadGlyph to fill the slot GetSlotIndex picks, and on failure the
 * code is recorded and the default glyph answers. Measuring and drawing both go through FindGlyph,
 * and DrawChar hands bitmaps to PaintMonoBitmap, which clips them to the target.
 */
#include "gfx/bitmapped_font.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

void PaintMonoBitmap(MFrameBuffer& target, const uint8_t* bits, uint32_t width, uint32_t rows, uint32_t pitch,
                     int64_t x, int64_t y, Color color) {
  if (bits == nullptr) return;
  // The target is read once and the glyph clipped to it once: text is most
  // of what a screen redraw paints, pixel by pixel. Each pixel is stored as
  // PaintPixel stores it, at its column-layout offset.
  // The offsets come from the target's own, so a view into a larger grid
  // (a box of the screen) paints in that grid's memory.
  uint8_t* buffer = target.GetBuffer();
  const int64_t targetWidth = target.GetWidth(), targetHeight = target.GetHeight();
  const int64_t bytesPerPixel = target.GetBitsPerPixel() >> 3;
  if (buffer == nullptr) return;
  const int64_t origin = target.GetPixelOffset(0, 0);
  const int64_t column = int64_t{target.GetPixelOffset(1, 0)} - origin;
  // Clipping is done by range, not per pixel. For example, y = -3, rows = 10 and a height of 240
  // give i0 = 3 and i1 = min(10, 243) = 10, so glyph rows 3 to 9 land on target rows 0 to 6.
  const int64_t i0 = y < 0 ? -y : 0, j0 = x < 0 ? -x : 0;
  const int64_t i1 = std::min<int64_t>(rows, targetHeight - y), j1 = std::min<int64_t>(width, targetWidth - x);
  for (int64_t i = i0; i < i1; ++i) {
    const uint8_t* row = bits + static_cast<size_t>(pitch) * static_cast<size_t>(i);
    // Each row down lies bytesPerPixel bytes lower than the one above, while each column step is
    // the target's own offset difference, so the memcpy lands where PaintPixel would.
    const int64_t rowOffset = origin - (y + i) * bytesPerPixel;
    for (int64_t j = j0; j < j1; ++j) {
      // The leftmost pixel is the byte's top bit; for example, j = 9 tests byte 1 with mask 0x40.
      if ((row[j / 8] & (0x80u >> (j % 8))) == 0) continue;
      std::memcpy(buffer + rowOffset + (x + j) * column, &color, sizeof color);
    }
  }
}

// Chain links are int16_t, so the slot count must fit that type; being a power of two, code %
// kWideSlots is simply the code's low bits.
static_assert((CBitmappedFont::kWideSlots & (CBitmappedFont::kWideSlots - 1)) == 0 &&
                  CBitmappedFont::kWideSlots <= INT16_MAX,
              "wide slots chain by the code's low bits");

CBitmappedFont::CBitmappedFont(uint32_t defaultAdvance) {
  iDefault.advance = defaultAdvance;
  // Every chain starts empty, and iWideUse starts at zero, so each wide slot reads as never used.
  for (uint32_t i = 0; i < kWideSlots; ++i) iWideHeads[i] = iWideNext[i] = kNoSlot;
}

CBitmappedFont::~CBitmappedFont() {
  for (uint32_t i = 0; i < kSlotCount; ++i) delete[] iSlots[i].bits;
  delete[] iDefault.bits;
  delete[] iMissingCodes;
}

void CBitmappedFont::ResetDefaultGlyph(uint32_t advance) {
  delete[] iDefault.bits;
  iDefault = Glyph();
  iDefault.advance = advance;
}

bool CBitmappedFont::AddGlyph(uint32_t code, uint32_t width, uint32_t rows, uint32_t pitch, uint32_t advance,
                              int32_t height, int32_t left, int32_t top, const uint8_t* bits) {
  const uint32_t index = GetSlotIndex(code);
  // The slot is emptied before any check, so a glyph that is rejected or fails to allocate leaves
  // the slot empty rather than stale.
  FreeSlot(index);
  Glyph& g = MutableSlot(index);
  // A row must hold its width in bits, or painting would read past it.
  if (bits != nullptr && rows != 0 && static_cast<uint64_t>(pitch) * 8 < width) return false;
  const uint64_t bytes = static_cast<uint64_t>(rows) * pitch;
  if (bytes > SIZE_MAX) return false;
  uint8_t* copy = nullptr;
  const size_t size = static_cast<size_t>(bytes);
  if (bits != nullptr && size != 0) {
    copy = new (std::nothrow) uint8_t[size];
    if (copy == nullptr) return false;
    std::memcpy(copy, bits, size);
  }
  g.code = code;
  g.width = width;
  g.rows = rows;
  g.pitch = pitch;
  g.advance = advance;
  g.height = height < 0 ? 1u : static_cast<uint32_t>(height);
  g.left = left;
  g.top = top;
  g.bits = copy;
  // Linking comes after g.code is set, because LinkWide picks the chain from the stored code; the
  // fresh tick makes this the most recently used slot.
  if (index >= kByteCodes && code >= kByteCodes) {
    LinkWide(index - kByteCodes);
    iWideUse[index - kByteCodes] = ++iTick;
  }
  return true;
}

int32_t CBitmappedFont::FindWide(uint32_t code) const {
  for (int32_t wide = iWideHeads[code % kWideSlots]; wide != kNoSlot; wide = iWideNext[wide])
    if (iSlots[kByteCodes + static_cast<uint32_t>(wide)].code == code) return wide;
  return kNoSlot;
}

void CBitmappedFont::LinkWide(uint32_t wide) {
  int16_t& head = iWideHeads[iSlots[kByteCodes + wide].code % kWideSlots];
  iWideNext[wide] = head;
  head = static_cast<int16_t>(wide);
}

void CBitmappedFont::UnlinkWide(uint32_t wide) {
  const Glyph& g = iSlots[kByteCodes + wide];
  if (g.code < kByteCodes) return;  // empty: in no chain
  // Walking a pointer to each link lets the same store remove the head or a middle entry.
  for (int16_t* link = &iWideHeads[g.code % kWideSlots]; *link != kNoSlot; link = &iWideNext[*link])
    if (*link == static_cast<int16_t>(wide)) {
      *link = iWideNext[wide];
      break;
    }
  iWideNext[wide] = kNoSlot;
}

// For example, with wide ticks {7, 0, 3, ...}, slot 1 is chosen; on ties the lowest index wins
// because only a strictly smaller tick replaces the current pick.
uint32_t CBitmappedFont::GetSlotIndex(uint32_t code) {
  if (code < kByteCodes) return code;
  const int32_t held = FindWide(code);
  if (held != kNoSlot) return kByteCodes + static_cast<uint32_t>(held);
  // An empty slot has never been used (tick 0), so it goes first.
  uint32_t oldest = 0;
  for (uint32_t wide = 1; wide < kWideSlots; ++wide)
    if (iWideUse[wide] < iWideUse[oldest]) oldest = wide;
  return kByteCodes + oldest;
}

bool CBitmappedFont::FreeSlot(uint32_t index) {
  index %= kSlotCount;
  if (index >= kByteCodes) {
    // The slot must be unlinked before its Glyph is reset: UnlinkWide finds the chain from the
    // code still stored there. Tick 0 makes the freed slot the next one GetSlotIndex hands out.
    UnlinkWide(index - kByteCodes);
    iWideUse[index - kByteCodes] = 0;
  }
  Glyph& g = MutableSlot(index);
  delete[] g.bits;
  // Every field goes: an empty slot answers code 0 and must not measure as
  // the glyph it once held.
  g = Glyph();
  return true;
}

bool CBitmappedFont::IsMissing(uint32_t code) const {
  for (uint32_t i = 0; i < iMissingCount; ++i)
    if (iMissingCodes[i] == code) return true;
  return false;
}

void CBitmappedFont::AddMissing(uint32_t code) {
  // Capacity grows 16, 32, ... up to 1024; once 1024 entries are full, or an allocation fails, the
  // code is silently not remembered.
  if (iMissingCount == iMissingCapacity) {
    if (iMissingCapacity >= kMaxMissingCodes) return;
    const uint32_t capacity = iMissingCapacity == 0 ? 16 : iMissingCapacity * 2;
    uint32_t* grown = new (std::nothrow) uint32_t[capacity];
    if (grown == nullptr) return;
    if (iMissingCount != 0) std::memcpy(grown, iMissingCodes, iMissingCount * sizeof(uint32_t));
    delete[] iMissingCodes;
    iMissingCodes = grown;
    iMissingCapacity = capacity;
  }
  iMissingCodes[iMissingCount++] = code;
}

const Glyph& CBitmappedFont::FindGlyph(uint32_t code) {
  if (code < kByteCodes) {
    Glyph& slot = iSlots[code];
    if (slot.code == code) {
      OnGlyphHit(code, code);
      return slot;
    }
  } else {
    const int32_t wide = FindWide(code);
    if (wide != kNoSlot) {
      iWideUse[wide] = ++iTick;
      OnGlyphHit(code, kByteCodes + static_cast<uint32_t>(wide));
      return iSlots[kByteCodes + static_cast<uint32_t>(wide)];
    }
  }
  // Checking the missing list before loading keeps a failing code from being reloaded on every
  // draw and measurement.
  if (IsMissing(code)) return iDefault;
  const uint32_t index = GetSlotIndex(code) % kSlotCount;
  if (LoadGlyph(code, index)) return iSlots[index];
  AddMissing(code);
  return iDefault;
}

void CBitmappedFont::OnGlyphHit(uint32_t, uint32_t) {}

uint32_t CBitmappedFont::GetCharHeight(uint32_t code) { return FindGlyph(code).height; }
uint32_t CBitmappedFont::GetCharWidth(uint32_t code) { return FindGlyph(code).advance; }

// Each decoded character adds its advance, so a code that cannot load adds the default glyph's
// advance.
template <typename Text> uint32_t CBitmappedFont::TextWidth(Text text) {
  uint32_t width = 0;
  auto characters = font_text::Characters(text);
  for (uint32_t code = characters.Next(); code != 0; code = characters.Next()) width += GetCharWidth(code);
  return width;
}

uint32_t CBitmappedFont::GetTextHeight(const char* text) { return font_text::TallestChar(*this, text); }
uint32_t CBitmappedFont::GetTextHeight(WideText text) { return font_text::TallestChar(*this, text); }
uint32_t CBitmappedFont::GetTextWidth(const char* text) { return TextWidth(text); }
uint32_t CBitmappedFont::GetTextWidth(WideText text) { return TextWidth(text); }

bool CBitmappedFont::DrawChar(MFrameBuffer& target, uint32_t code, uint32_t x, uint32_t y, Color color) {
  const Glyph& g = FindGlyph(code);
  // A slot with no bitmap, such as a space, paints nothing but still counts as drawn; (x + left, y
  // - top) puts the bitmap's top row at `top` pixels above the baseline.
  if (g.code == 0 || g.bits == nullptr) return true;
  PaintMonoBitmap(target, g.bits, g.width, g.rows, g.pitch, static_cast<int64_t>(x) + g.left,
                  static_cast<int64_t>(y) - g.top, color);
  return true;
}

template <typename Text>
bool CBitmappedFont::PaintText(MFrameBuffer& target, Text text, uint32_t x, uint32_t y, Color color) {
  if (text == nullptr) return true;
  // The baseline sits the text's tallest character below y, so y is the top of the line.
  const uint32_t baseline = y + font_text::TallestChar(*this, text);
  const uint32_t width = target.GetWidth();
  bool ok = true;
  uint64_t pen = x;  // wide enough that advancing never wraps back on screen
  auto characters = font_text::Characters(text);
  // Drawing stops once the pen reaches the target's width. For example, with a width of 320, x =
  // 300 and 12-pixel advances, characters are drawn at 300 and 312, then the pen reaches 324 and
  // the loop ends.
  for (uint32_t code = characters.Next(); code != 0 && pen < width; code = characters.Next()) {
    // DrawChar runs before `&& ok`, so one failure does not skip the remaining characters.
    ok = DrawChar(target, code, static_cast<uint32_t>(pen), baseline, color) && ok;
    pen += GetCharWidth(code);
  }
  return ok;
}

bool CBitmappedFont::DrawText(MFrameBuffer& target, const char* text, uint32_t x, uint32_t y, Color color) {
  return PaintText(target, text, x, y, color);
}
bool CBitmappedFont::DrawText(MFrameBuffer& target, WideText text, uint32_t x, uint32_t y, Color color) {
  return PaintText(target, text, x, y, color);
}
