/*
 * Builds and drives two on-screen keyboards, one for letters and one for digits, each made once by
 * a nothrow accessor and kept in a process-wide pointer. Both lay out their keys from the virtual
 * screen's width at construction. Before editing text through the base keyboard's EditText, each
 * enables or disables keys from the flags. The letters keyboard opens the digits keyboard on the
 * same buffer, title, maxLength and flags. The digits keyboard reports in closeAll whether it was
 * left for good, and the letters keyboard then asks its own loop to quit as well.
 */
#include "ui/keyboard_screen_impl.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

std::unique_ptr<CUIKeyboardScreenImpl> gLetters;
std::unique_ptr<CUIKeyboardNumericScreenImpl> gDigits;

constexpr const char* kLetterKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
constexpr const char* kDigitKeys = "1234567890.,-@/";

bool IsBack(const MUIWidget* key) { return key->text != nullptr && std::strcmp(key->text, "Back") == 0; }

}  // namespace

CUIKeyboardScreenImpl::CUIKeyboardScreenImpl() {
  const int32_t width = static_cast<int32_t>(screen->GetWidth());
  // Eight keys to a row: at 640 pixels the step is 79, the three small special keys are 78 wide
  // and Back is 157.
  const int32_t step = width / 8 - 1;
  int32_t x = 0, y = static_cast<int32_t>(screen->GetHeight()) - kFirstRowFromBottom;
  // Each add advances x and y, so the special keys carry on where the last character key ended.
  // The key returned here is kept as spaceKey for kNoSpace.
  spaceKey = AddCharacterKeys(kLetterKeys, step, x, y);
  // The special keys go on along the last row.
  AddSpecialKey("<", x, y, step, step - 1);
  shiftKey = AddSpecialKey("^", x, y, step, step - 1);
  digitsKey = AddSpecialKey("123", x, y, step, step - 1);
  AddSpecialKey("Back", x, y, step, 2 * step - 1);
  SetKeyFont();
}

bool CUIKeyboardScreenImpl::OnKey(int32_t& key) {
  switch (key) {
    case kRemoteKeyboard:
      if (digitsKey != nullptr && digitsKey->enabled)
        SwitchToDigits();
      else
        EndModal();
      return true;
    case kRemotePageUp:
    case kRemotePageDown:
      // With shift disabled the page keys are returned unhandled, so the caller may use them.
      if (!ShiftEnabled()) return false;
      upperCase = !upperCase;
      return true;
    case kRemoteCapital:
    case kRemoteSmall: {
      if (!ShiftEnabled()) return CUIKeyboardScreen::OnKey(key);
      // The case the user chose is saved and put back, so the forced case applies to this one
      // press only.
      const bool selected = upperCase;
      upperCase = key == kRemoteCapital;
      const bool handled = PressFocusedKey(key);
      upperCase = selected;
      // Automatic capitals follow the text the key changed, not the case
      // forced for it.
      UpdateCase();
      return handled;
    }
    default:
      return CUIKeyboardScreen::OnKey(key);
  }
}

void CUIKeyboardScreenImpl::FiredPressEvent(MUIWidget* key) {
  if (key != nullptr && key == shiftKey)
    upperCase = !upperCase;  // the cursor shows the case when it is next painted
  else if (key != nullptr && key == digitsKey)
    SwitchToDigits();
  else
    CUIKeyboardScreen::FiredPressEvent(key);
}

bool CUIKeyboardScreenImpl::EditText(char* edited, const char* newTitle, int32_t maximum, int32_t flags) {
  if (digitsKey != nullptr) digitsKey->SetEnabled((flags & kNoDigits) == 0);
  if (shiftKey != nullptr) shiftKey->SetEnabled((flags & (kCapitalsOnly | kSmallOnly)) == 0);
  if (spaceKey != nullptr) spaceKey->SetEnabled((flags & kNoSpace) == 0);
  return CUIKeyboardScreen::EditText(edited, newTitle, maximum, flags);
}

void CUIKeyboardScreenImpl::SwitchToDigits() {
  CUIKeyboardNumericScreenImpl* digits = GetNumericKeyboard();
  // When the digits keyboard is missing or its edit returns false, nothing here changes.
  if (digits == nullptr || !digits->EditText(buffer, title, maxLength, keyboardFlags)) return;
  CUIEventLoop* loop = GetEventLoop();
  // Back or ok on the digits keyboard set closeAll, which ends this keyboard's loop too. Otherwise
  // this keyboard stays open and is redrawn.
  loop->quitRequested = digits->closeAll;
  loop->redrawRequested = !digits->closeAll;
  // The digits keyboard changed the text under the automatic capitals.
  UpdateCase();
}

CUIKeyboardNumericScreenImpl::CUIKeyboardNumericScreenImpl() {
  const int32_t width = static_cast<int32_t>(screen->GetWidth());
  // At 640 pixels the characters step by 127, and the four special keys step by 159 and are 158
  // wide, filling 636 pixels.
  const int32_t step = width / 5 - 1, wide = width / 4 - 1;
  int32_t x = 0, y = static_cast<int32_t>(screen->GetHeight()) - kFirstRowFromBottom;
  AddCharacterKeys(kDigitKeys, step, x, y);
  // A partly filled last row is closed, so the special keys get a row of their own.
  if (x != 0) {
    x = 0;
    y += kRowStep;
  }
  AddSpecialKey("<", x, y, wide, wide - 1);
  numericSpaceKey = AddSpecialKey(" ", x, y, wide, wide - 1);
  lettersKey = AddSpecialKey("ABC", x, y, wide, wide - 1);
  AddSpecialKey("Back", x, y, wide, wide - 1);
  SetKeyFont();
}

bool CUIKeyboardNumericScreenImpl::OnKey(int32_t& key) {
  if (key == kRemoteKeyboard) {
    EndModal();
    if (lettersKey == nullptr || !lettersKey->enabled) closeAll = true;
    return true;
  }
  // Ok leaves both keyboards; capital and small become an ok for the group.
  const bool select = key == kRemoteOk;
  const bool handled = CUIKeyboardScreen::OnKey(key);
  if (select) closeAll = true;
  return handled;
}

void CUIKeyboardNumericScreenImpl::FiredPressEvent(MUIWidget* key) {
  // ABC only ends this run. closeAll stays false as EditText left it, so the letters keyboard
  // stays open.
  if (key != nullptr && key == lettersKey) {
    EndModal();
  } else if (key != nullptr && IsBack(key)) {
    EndModal();
    closeAll = true;
  } else {
    CUIKeyboardScreen::FiredPressEvent(key);
  }
}

bool CUIKeyboardNumericScreenImpl::EditText(char* edited, const char* newTitle, int32_t maximum, int32_t flags) {
  if (lettersKey != nullptr) lettersKey->SetEnabled((flags & kDigitsOnly) == 0);
  // Cleared on each edit, so a Back from an earlier edit cannot close the letters keyboard now.
  closeAll = false;
  return CUIKeyboardScreen::EditText(edited, newTitle, maximum, flags);
}

CUIKeyboardScreenImpl* GetKeyboard() {
  // On failed allocation the pointer stays null, and the next call tries again.
  if (gLetters == nullptr) gLetters.reset(new (std::nothrow) CUIKeyboardScreenImpl());
  return gLetters.get();
}

CUIKeyboardNumericScreenImpl* GetNumericKeyboard() {
  if (gDigits == nullptr) gDigits.reset(new (std::nothrow) CUIKeyboardNumericScreenImpl());
  return gDigits.get();
}

void ResetKeyboardsForTesting() {
  gLetters.reset();
  gDigits.reset();
}
