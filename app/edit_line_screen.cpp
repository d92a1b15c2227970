/*
 * Builds the line-editing screen once and turns its two buttons into requests for the state
 * machine. The constructor places a title, the "Content" field and the buttons, and Refresh_Screen
 * only repaints them, so the field still shows what was typed last. Save copies the field's text
 * into the shared line_text. Both buttons set status to editline_finished, which the idle step
 * reads to put line_text back into file_lines.
 */
#include "app/edit_line_screen.h"

#include <cstring>

#include "app/debug_log.h"
#include "app/globals.h"
#include "app/screen_style.h"
#include "ui/keyboard_screen.h"

namespace {
// The field's keyboard: automatic capitals, drawn over the screen's
// background with its text line too.
constexpr int32_t kInputKeyboardFlags =
    CUIKeyboardScreen::kAutoCapitals | CUIKeyboardScreen::kScreenBackground | CUIKeyboardScreen::kLineBackground;
// The combined value is pinned here, so a change to any of the three flag constants stops the
// build at this line.
static_assert(kInputKeyboardFlags == 0x2C0, "the field's keyboard flags");
constexpr int32_t kInputMaxLength = 20;
}  // namespace

CEditLine_Screen::CEditLine_Screen() : CUIScreen(kScreenScheme) {
  const ScreenLayout layout = CurrentScreenLayout();
  SetBackground(ScreenBackground(), nullptr);
  DebugLog("Edit : Constructor : debut");

  p_title = new CUILabel(layout.TitleRow(), "Edit a line");
  p_title->SetFont(nullptr);
  AddChild(p_title);
  DebugLog("Edit : Constructor : on a cr\xE9\xE9 p_title");

  input = new CUIInput(UIRect(kMargin, 2 * (layout.rowHeight + kMargin), layout.contentWidth, layout.rowHeight), "", "Content",
                       kInputMaxLength, kInputKeyboardFlags);
  AddChild(input);
  DebugLog("Edit : Constructor : on a cr\xE9\xE9 la zone de saisie");

  saveButton = new CUIButton(layout.Button(0, 2), "Save & Exit", this);
  saveButton->iTag = kSaveTag;
  AddChild(saveButton);
  DebugLog("Edit : Constructor : on a cr\xE9\xE9 le bouton save");

  cancelButton = new CUIButton(layout.Button(1, 2), "Cancel", this);
  cancelButton->iTag = kCancelTag;
  AddChild(cancelButton);
  DebugLog("Edit : Constructor : fin");
}

void CEditLine_Screen::Refresh_Screen(const char* lineText, uint32_t length) {
  DebugLog("Edit : Refresh_Screen : debut");
  DebugLog(lineText, length);
  // The background is painted first so that the widgets drawn after it show over it.
  SetBackground(ScreenBackground(), nullptr);
  p_title->Draw();
  input->Draw();
  saveButton->Draw();
  cancelButton->Draw();
  DebugLog("Edit : Refresh_Screen : fin");
}

void CEditLine_Screen::FiredPressEvent(MUIWidget* source) {
  DebugLog("Edit : FiredPressEvent : debut");
  // The trace texts name the buttons "iTag 2" and "iTag 3"; they are kept
  // as the log has always shown them.
  if (source->iTag == kSaveTag) {
    DebugLog("Edit : FiredPressEvent : iTag 2");
    // A field with no text yet saves an empty line rather than reading a null pointer.
    line_text.assign(input->text != nullptr ? input->text : "");
    status = editline_finished;
  } else if (source->iTag == kCancelTag) {
    DebugLog("Edit : debut FiredPressEvent : iTag 3");
    // Cancel leaves line_text as the file screen set it, so the idle step writes the line's own
    // bytes back.
    status = editline_finished;
    DebugLog("Edit : fin FiredPressEvent : iTag 3");
  }
  DebugLog("Edit : FiredPressEvent : fin");
}
