/*
 * Runs a modal keyboard that edits a caller's buffer in place. EditText points buffer at that
 * text, takes the event loop's idle listener so OnIdle can blink the cursor, and restores both
 * once DoModal returns. Key presses arrive through FiredPressEvent as typed characters, "<" or
 * "Back", and remote keys arrive through OnKey. Each change redraws only the top text line, and
 * UpdateCase sets the letter case after every edit.
 */
#include "ui/keyboard_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "ui/painting.h"
#include "ui/skin.h"

namespace {

MColorScheme* KeyScheme() { return GetColorSchemeManager()->GetSchemeObject(CUIKeyboardScreen::kKeyScheme); }

char InCase(char c, bool capital) {
  if (capital && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (!capital && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

}  // namespace

CUIKeyboardScreen::CUIKeyboardScreen() : CUIScreen(kScreenScheme) {}

void CUIKeyboardScreen::Draw() {
  if ((keyboardFlags & kScreenBackground) != 0) {
    CUIScreen::Draw();
  } else {
    // The size is worked out in 64 bits before the buffer is cleared: 800 x 480 pixels at 16 bits
    // are 768000 bytes.
    const uint64_t bytes = uint64_t{screen->GetWidth()} * screen->GetHeight() * screen->GetBitsPerPixel() / 8;
    if (screen->GetBuffer() != nullptr && bytes <= SIZE_MAX) std::memset(screen->GetBuffer(), 0, bytes);
    FillBox(*screen, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, CurrentScheme()->BackgroundColor(), 4);
    CUIWidgetGroup::Draw();
  }
  DrawTextLine();
  DrawHLine(*screen, rect.x, rect.y + kTextLineHeight + 1, rect.x + rect.width, colorBlack);
}

void CUIKeyboardScreen::DrawTextLine() {
  // A title and text that do not fit the line's buffer are cut, between
  // characters as the font reads them: the longest character is 4 bytes.
  const char* edited = buffer != nullptr ? buffer : "";
  // Three bytes more than display, so snprintf's own cut falls past the 39 bytes that are kept.
  char whole[sizeof display + 3];
  if (title != nullptr)
    std::snprintf(whole, sizeof whole, "%s: %s", title, edited);
  else
    std::snprintf(whole, sizeof whole, "%s", edited);
  MFont* f = CurrentFont();
  // Without a font the text is cut at the byte count alone.
  const size_t kept = f != nullptr ? font_text::WholeCharacters(*f, whole, sizeof display - 1)
                                   : std::min(std::strlen(whole), sizeof display - 1);
  std::memcpy(display, whole, kept);
  display[kept] = '\0';
  const UIRect line(rect.x, rect.y, rect.width, kTextLineHeight);
  if ((keyboardFlags & kLineBackground) != 0)
    DrawBackground(line);
  else
    FillBox(*screen, line.x, line.y, line.x + line.width, line.y + line.height, KeyScheme()->BackgroundColor(), 4);
  RenderLine(display, rect.x + 2, rect.y + 4, CurrentScheme()->TextColor());
}

bool CUIKeyboardScreen::OnKey(int32_t& key) {
  switch (key) {
    // The line is redrawn even when nothing was removed; the result tells the loop whether to
    // flush.
    case kRemoteDown: {
      const bool removed = Backspace();
      DrawTextLine();
      return removed;
    }
    case kRemoteOk:
      EndModal();
      return true;
    case kRemoteCapital:
    case kRemoteSmall:
      return PressFocusedKey(key);
    default:
      return CUIWidgetGroup::OnKey(key);
  }
}

// The caller's key is rewritten to ok, so the group presses whichever key has focus.
bool CUIKeyboardScreen::PressFocusedKey(int32_t& key) {
  key = kRemoteOk;
  return CUIWidgetGroup::OnKey(key);
}

void CUIKeyboardScreen::FiredPressEvent(MUIWidget* key) {
  if (key == nullptr || key->text == nullptr || buffer == nullptr) return;
  bool changed = false;
  const char* keyText = key->text;
  // Only one-character key texts type or delete; longer texts are named keys.
  if (keyText[0] != '\0' && keyText[1] == '\0') {
    if (keyText[0] == '<') {
      changed = Backspace();
    } else {
      // The caller's buffer holds maxLength characters and the NUL: a full
      // text ignores the key.
      const size_t length = std::strlen(buffer);
      // With maxLength 20 and a 19-character text, the 20th character goes into buffer[19] and the
      // NUL into buffer[20], which fills the 21 bytes the caller provides.
      if (static_cast<int64_t>(length) < maxLength) {
        buffer[length] = InCase(keyText[0], upperCase);
        buffer[length + 1] = '\0';
        UpdateCase();
        changed = true;
      }
    }
  } else if (std::strcmp(keyText, "Back") == 0) {
    EndModal();
  }
  if (changed) {
    // Restarting the countdown makes the next cursor toggle wait a full kBlinkPasses passes after
    // each edit.
    blinkCountdown = kBlinkPasses;
    DrawTextLine();
  }
}

void CUIKeyboardScreen::OnIdle(CUIEventLoop*) {
  // At 50 ms a pass, the cursor toggles about every half second.
  if (--blinkCountdown > 0) return;
  cursorShown = !cursorShown;
  if (cursorShown) {
    MFont* f = CurrentFont();
    // The cursor stands 3 pixels right of the shown text; x is clamped so a huge width cannot
    // overflow.
    const int64_t x = int64_t{rect.x} + (f != nullptr ? f->GetTextWidth(display) : 0) + 3;
    // A capital cursor is taller than a small one.
    const int32_t top = rect.y + (upperCase ? 2 : 5);
    DrawVLine(*screen, static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX)), top, rect.y + 16,
              CurrentScheme()->TextColor());
  } else {
    // Hidden, the line is exactly as it is without a cursor: drawn again
    // over the same background (the screen's picture or the key scheme's
    // colour), never a bar of some other colour.
    DrawTextLine();
  }
  blinkCountdown = kBlinkPasses;
  screen->Flush(true);
}

bool CUIKeyboardScreen::EditText(char* edited, const char* newTitle, int32_t maximum, int32_t flags) {
  CUIEventLoop* loop = GetEventLoop();
  if (edited == nullptr || loop == nullptr) return false;
  title = newTitle;
  // A maximum of 50 becomes 20; a negative one becomes 0, so no character can be typed.
  maxLength = std::clamp(maximum, 0, kMaxTextLength);
  buffer = edited;
  keyboardFlags = flags;
  savedListener = loop->listener;
  // If neither flag is set, upperCase keeps the value left by the previous edit.
  if ((flags & kCapitalsOnly) != 0)
    upperCase = true;
  else if ((flags & kSmallOnly) != 0)
    upperCase = false;
  // The keyboard takes the idle calls, so the application's state machine
  // waits until the edit ends.
  loop->listener = this;
  UpdateCase();
  DoModal();
  loop->listener = savedListener;
  // Clearing buffer makes later key presses and UpdateCase do nothing until the next edit.
  title = nullptr;
  buffer = nullptr;
  return true;
}

void CUIKeyboardScreen::UpdateCase() {
  if ((keyboardFlags & kAutoCapitals) == 0 || buffer == nullptr) return;
  const size_t length = std::strlen(buffer);
  // With "ab " the next letter is a capital; with "ab" it is small.
  upperCase = length == 0 || buffer[length - 1] == ' ';
}

bool CUIKeyboardScreen::Backspace() {
  if (buffer == nullptr || buffer[0] == '\0') return false;
  buffer[std::strlen(buffer) - 1] = '\0';
  UpdateCase();
  return true;
}

CUIButton* CUIKeyboardScreen::AddKey(const char* keyText, int32_t x, int32_t y, int32_t width, bool special) {
  auto* key = new (std::nothrow) CUIButton(UIRect(x, y, width, kKeyHeight), keyText, this);
  if (key == nullptr) return nullptr;
  if (special) key->SetScheme(KeyScheme());
  // A key that the group did not take is deleted here, so the caller gets null.
  if (!AddChild(key)) {
    delete key;
    return nullptr;
  }
  return key;
}

CUIButton* CUIKeyboardScreen::AddSpecialKey(const char* keyText, int32_t& x, int32_t y, int32_t step, int32_t width) {
  CUIButton* key = AddKey(keyText, x, y, width, true);
  // x moves on by step + 1 whatever width the key has.
  x += step + 1;
  return key;
}

CUIButton* CUIKeyboardScreen::AddCharacterKeys(const char* characters, int32_t step, int32_t& x, int32_t& y) {
  const int32_t width = static_cast<int32_t>(screen->GetWidth());
  CUIButton* last = nullptr;
  for (const char* c = characters; *c != '\0'; ++c) {
    const char keyText[2] = {*c, '\0'};
    last = AddKey(keyText, x, y, step - 1, false);
    x += step + 1;
    // With step 79 on an 800-pixel screen, keys start at 0, 80, up to 720; x then reaches 800, so
    // the eleventh key begins a new row.
    if (x >= width - 1) {
      x = 0;
      y += kRowStep;
    }
  }
  return last;
}

void CUIKeyboardScreen::SetKeyFont() {
  // By number, not by pointer: the keyboard outlives a change of skin, whose
  // fonts go with the old skin.
  for (MUIWidget* child : children)
    if (child != nullptr) child->fontIndex = kKeyFont;
}
