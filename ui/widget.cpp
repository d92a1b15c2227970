/*
 * Draws a widget's text and keeps the widget's own copies of its text and alternate text. The font
 * and colour scheme come from the widget's own settings, or else from the process-wide skin.
 * RenderText splits the text at newlines, RenderParagraph wraps each line to the box width,
 * RenderAligned centres a piece, and RenderLine draws it. RenderLine draws straight to the screen,
 * or through RenderLineIn into a clipped target while RenderTextWithin has set textClip to a local
 * rectangle. SetEnabled and SetFocus call each other one way only: disabling drops focus, and
 * focusing enables.
 */
#include "ui/widget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "ui/painting.h"
#include "ui/skin.h"

namespace {

// Heap copy including the NUL; a null input, or a failed allocation, gives null instead of
// throwing.
char* CopyOf(const char* s) {
  if (s == nullptr) return nullptr;
  const size_t n = std::strlen(s);
  char* copy = new (std::nothrow) char[n + 1];
  if (copy != nullptr) std::memcpy(copy, s, n + 1);
  return copy;
}

// The offset that centres `used` pixels in `room`; 0 when they do not fit,
// so a wide line starts at the box's edge instead of left of it.
int32_t CentreOffset(int32_t room, uint32_t used) {
  // Computed in 64 bits so that a huge used width cannot overflow. Room 100 and used 40 give 30;
  // used 120 gives -10, which is clamped to 0.
  const int64_t offset = (int64_t{room} - used) / 2;
  return offset > 0 ? static_cast<int32_t>(offset) : 0;
}

// The width of the first n bytes of s.
uint32_t PrefixWidth(MFont& font, char* s, size_t n) {
  // Briefly ends s at n so the font measures only the prefix, then puts the byte back; n may be at
  // most strlen(s).
  const char saved = s[n];
  s[n] = '\0';
  const uint32_t width = font.GetTextWidth(s);
  s[n] = saved;
  return width;
}

}  // namespace

MUIWidget::MUIWidget(const UIRect& r, const char* newText, MUIWidgetEvents* events)
    : rect(r), listener(events), screen(GetVirtualScreen()) {
  // A null newText leaves text null, which RenderText treats as nothing to draw.
  MUIWidget::SetText(newText);
}

MUIWidget::~MUIWidget() {
  delete[] text;
  delete[] altText;
}

// Returns the new copy, which is null when newText is null or the allocation fails.
const char* MUIWidget::SetText(const char* newText) {
  delete[] text;
  text = CopyOf(newText);
  return text;
}

void MUIWidget::SetScheme(MColorScheme* newScheme) { scheme = newScheme; }

void MUIWidget::SetFont(MFont* newFont) { font = newFont; }

// SetFocus(false) never calls back into SetEnabled, so the two setters cannot recurse.
bool MUIWidget::SetEnabled(bool enable) {
  enabled = enable;
  if (!enable) SetFocus(false);
  return true;
}

void MUIWidget::SetAltText(const char* newText) {
  delete[] altText;
  altText = CopyOf(newText);
}

bool MUIWidget::SetFocus(bool focus) {
  focused = focus;
  if (focus) SetEnabled(true);
  return true;
}

// A zero width marks a hidden widget, and focus moves skip such widgets.
bool MUIWidget::IsVisible() { return rect.width != 0; }

// An explicitly set font wins; otherwise the skin's font of fontIndex is used, which is null for a
// number the skin does not know.
MFont* MUIWidget::CurrentFont() { return font != nullptr ? font : GetSkin()->GetFont(fontIndex); }

MColorScheme* MUIWidget::CurrentScheme() { return scheme != nullptr ? scheme : GetSkin()->GetColors(); }

// Without a multi-line flag, one line is drawn at the box corner, or aligned when any other flag
// is set. In multi-line mode the result is false once a non-empty line would start at or below the
// box bottom.
bool MUIWidget::RenderText(const UIRect& box, Color color, int32_t flags) {
  if (text == nullptr) return true;
  if ((flags & (kTextMultiLine | kTextMultiLineAlt)) == 0) {
    if (flags != 0) return RenderAligned(text, box, color, flags);
    return RenderLine(text, box.x, box.y, color);
  }
  // The text and a closing newline, cut to the layout buffer.
  char buffer[kLayoutBuffer];
  // The added newline ends the last line like every other one; text too long for the buffer is
  // cut.
  std::snprintf(buffer, sizeof buffer, "%s\n", text);
  const int64_t bottom = int64_t{box.y} + box.height;
  int32_t y = box.y;
  char* piece = buffer;
  while (*piece != '\0') {
    char* end = std::strchr(piece, '\n');
    char* next = end != nullptr ? end + 1 : piece + std::strlen(piece);
    if (end != nullptr) *end = '\0';
    if (*piece != '\0') {  // empty lines vanish
      if (y >= bottom) return false;
      // y advances by the height the paragraph used; the 64-bit sum is clamped so y cannot wrap.
      const int64_t below = int64_t{y} + RenderParagraph(piece, box.x, y, box.width, box, color, flags);
      y = static_cast<int32_t>(std::min<int64_t>(below, INT32_MAX));
    }
    piece = next;
  }
  return true;
}

// Wraps one line to the width and draws each piece in turn, editing the line in place. It stops
// once the next piece would start at or past the box bottom or the screen height, and returns the
// height used.
int32_t MUIWidget::RenderParagraph(char* line, int32_t x, int32_t y, int32_t width, const UIRect& box, Color color,
                                   int32_t flags) {
  MFont* f = CurrentFont();
  if (f == nullptr) return 0;
  const int64_t bottom = std::min<int64_t>(int64_t{box.y} + box.height, screen->GetHeight());
  int64_t used = 0;
  char* s = line;
  while (int64_t{y} + used < bottom) {
    while (*s == ' ') ++s;
    size_t length = std::strlen(s);
    while (length > 0 && s[length - 1] == ' ') s[--length] = '\0';
    // Cut at the last blank that leaves a line which fits; a word that fits
    // no line on its own is broken inside, so no character is lost.
    char* rest = nullptr;
    char restored = '\0';
    size_t e = length > 0 ? length - 1 : 0;
    bool cut = false;
    // Each pass restores the blank cut last time, then scans left from e for an earlier blank.
    // "one two three" first cuts to "one two"; if that is still too wide it cuts to "one".
    while (length > 0 && static_cast<int64_t>(f->GetTextWidth(s)) > width) {
      if (cut) s[e--] = ' ';
      while (e > 0 && s[e] != ' ') --e;
      // No blank remains, so the first word is broken. At least one character is always kept, so a
      // glyph wider than the width still lets the loop progress.
      if (e == 0) {
        // Whole characters only, as the font reads them.
        size_t n = std::min<size_t>(f->CharacterBytes(s), length);
        while (n < length) {
          const size_t next = std::min<size_t>(n + f->CharacterBytes(s + n), length);
          if (static_cast<int64_t>(PrefixWidth(*f, s, next)) > width) break;
          n = next;
        }
        // The byte overwritten by the NUL is saved and restored before the next piece is laid out.
        restored = s[n];
        s[n] = '\0';
        rest = s + n;
        break;
      }
      s[e] = '\0';
      rest = s + e + 1;
      cut = true;
    }
    // y+used is below bottom, so it fits an int32.
    const int32_t lineY = static_cast<int32_t>(y + used);
    // Each piece gets a fixed kLineBoxHeight box, so vertical centring uses that height, not the
    // whole box.
    RenderAligned(s, UIRect(x, lineY, width, kLineBoxHeight), color, flags);
    uint32_t height = f->GetTextHeight(s);
    // A piece that measures zero height still advances by the height of "A".
    if (height == 0) height = f->GetTextHeight("A");
    used += int64_t{height} + kLineGap;
    if (rest == nullptr) break;
    if (restored != '\0') *rest = restored;
    if (*rest == '\0') break;
    s = rest;
  }
  return static_cast<int32_t>(std::min<int64_t>(used, INT32_MAX));
}

bool MUIWidget::RenderAligned(const char* line, const UIRect& box, Color color, int32_t flags) {
  int32_t x = box.x, y = box.y;
  MFont* f = CurrentFont();
  if (f == nullptr) return false;
  if ((flags & kTextCentreX) != 0) x += CentreOffset(box.width, f->GetTextWidth(line));
  if ((flags & kTextCentreY) != 0) y += CentreOffset(box.height, f->GetTextHeight(line));
  return RenderLine(line, x, y, color);
}

bool MUIWidget::RenderLine(const char* line, int32_t x, int32_t y, Color color) {
  // While RenderTextWithin has set textClip, drawing goes into that rectangle.
  if (textClip != nullptr) return RenderLineIn(line, x, y, *textClip, color);
  MFont* f = CurrentFont();
  if (f == nullptr || screen == nullptr) return false;
  // Left of or above the screen lies outside every target.
  if (x < 0 || y < 0) return false;
  return f->DrawText(*screen, line, static_cast<uint32_t>(x), static_cast<uint32_t>(y), color);
}

bool MUIWidget::RenderLineIn(const char* line, int32_t x, int32_t y, const UIRect& clip, Color color) {
  MFont* f = CurrentFont();
  if (f == nullptr || screen == nullptr) return false;
  CBoxOf target(*screen, clip.x, clip.y, clip.width, clip.height);
  // A line starting left of the clip is dropped; one above it is drawn at the clip's top.
  const int64_t left = int64_t{x} - target.OriginX();
  const int64_t top = std::max<int64_t>(int64_t{y} - target.OriginY(), 0);
  if (left < 0 || target.GetWidth() == 0) return false;
  return f->DrawText(target, line, static_cast<uint32_t>(left), static_cast<uint32_t>(top), color);
}

bool MUIWidget::RenderTextWithin(const UIRect& box, Color color, int32_t flags) {
  // The columns that an erase with rounded corners covers from top to
  // bottom: its last four are cut short.
  const UIRect columns(box.x, 0, std::max(box.width - 3, 0), INT32_MAX);
  // Saving and restoring the pointer lets a nested call hand the outer clip back.
  const UIRect* saved = textClip;
  textClip = &columns;
  const bool result = RenderText(box, color, flags);
  textClip = saved;
  return result;
}
