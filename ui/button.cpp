/*
 * Draws a push button and turns a touch released inside it, or the remote's ok key, into one press
 * event for its listener. While pressed, the button swaps its fill and text colours, so a held
 * button shows inverted.
 */
#include "ui/button.h"

#include "sysutil/platform_time.h"
#include "ui/painting.h"

CUIButton::CUIButton(const UIRect& r, const char* newText, MUIWidgetEvents* events) : MUIWidget(r, newText, events) {
  textFlags = kTextCentreX | kTextCentreY;
}

void CUIButton::Draw() {
  MColorScheme* colors = CurrentScheme();
  const Color state = focused ? colors->HighlightColor() : enabled ? colors->TextColor() : colors->DisabledColor();
  const Color face = colors->FaceColor();
  // Pressed, the state colour fills the box and the face colour writes the text: a focused,
  // pressed button is a highlight-coloured box with face-coloured text.
  const Color fill = pressed ? state : face, ink = pressed ? face : state;
  FillBox(*screen, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, fill, 4);
  RenderText(rect, ink, textFlags);
}

bool CUIButton::OnTouch(InputEvent& event) {
  if (event.pressure != 0) {
    // Only the first pen-down sample repaints; later samples while the pen is held return true
    // without drawing.
    if (!pressed) {
      pressed = true;
      Draw();
    }
    return true;
  }
  pressed = false;
  Draw();
  // A release elsewhere (the pen slid off) only pops the button up.
  if (rect.Contains(event.x, event.y) && listener != nullptr) listener->FiredPressEvent(this);
  return true;
}

bool CUIButton::OnKey(int32_t& key) {
  if (key != kRemoteOk) return false;
  pressed = true;
  Draw();
  // The flush before the sleep keeps the pressed look on the display for kFlashMicroseconds before
  // the button pops up.
  screen->Flush(true);
  pressed = false;
  SleepMicroseconds(kFlashMicroseconds);
  Draw();
  screen->Flush(true);
  if (listener != nullptr) listener->FiredPressEvent(this);
  return true;
}
