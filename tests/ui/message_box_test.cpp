/*
 * Checks the message box screen: which buttons the flag bits produce and where they sit in the
 * row, how the title and message labels are laid out, which background picture is chosen and who
 * owns it, and what ShowMessageBox returns through the event loop. Describe turns the button row
 * into one string, so a whole row is compared at once. Tests that call ShowMessageBox queue their
 * touches or keys first, because the answer is read from that scripted input during the call.
 */
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/gfx/bmp_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_screen.h"
#include "tests/support/scripted_input.h"
#include "tests/support/skin_folder.h"
#include "tests/support/test_environment.h"
#include "tests/support/ui_recorder.h"
#include "ui/label.h"
#include "ui/skin.h"

namespace {

// Walks the button slots in order, skips empty ones and writes each button as text/tag@x+width,
// space separated, for example "Yes/8@35+106 No/16@176+106"; a box without buttons gives "".
std::string Describe(const CMessageBoxScreen& box) {
  std::string out;
  for (int32_t i = 0; i < CMessageBoxScreen::kMaxButtons; ++i) {
    CUIButton* b = box.ButtonAt(i);
    if (b == nullptr) continue;
    out += std::string(out.empty() ? "" : " ") + b->text + "/" + std::to_string(b->iTag) + "@" +
           std::to_string(b->rect.x) + "+" + std::to_string(b->rect.width);
  }
  return out;
}

// The clock and the recording display are members so every box drawn in a test lands on a recorded
// screen; input is the environment's shared scripted reader.
class MessageBoxTest : public ::testing::Test {
 public:
  CFakeClock clock;
  CRecordingVirtualScreen display;
  CScriptedInputReader& input = TestInput();
};

// Two buttons are 106 wide at x 35 and 176, and three are 80 wide at 20, 120 and 220. Flags 0,
// 0x20 and 0x20|0x80 all give the lone OK, and 0x100 gives no button at all.
TEST_F(MessageBoxTest, FlagsChooseTheButtonsAndTheRow) {
  struct Case {
    int32_t flags;
    const char* buttons;
  } cases[] = {
      {0x20, "OK/32@110+100"},
      {0, "OK/32@110+100"},
      {0x8 | 0x10, "Yes/8@35+106 No/16@176+106"},
      {0x80 | 0x40, "Continue/128@35+106 Cancel/64@176+106"},
      {0x20 | 0x80, "OK/32@110+100"},
      {0x100, ""},
      {0x8 | 0x10 | 0x40, "Yes/8@20+80 No/16@120+80 Cancel/64@220+80"},
      // Four asked for: the row has three slots, the first three stay.
      {0x8 | 0x10 | 0x20 | 0x40, "Yes/8@20+80 No/16@120+80 OK/32@220+80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    CMessageBoxScreen box("Title", "Message", c.flags, 10, 0, nullptr);
    EXPECT_EQ(c.buttons, Describe(box));
    int32_t children = 0;
    for (int32_t i = 0; i < CUIWidgetGroup::kSlots; ++i) children += box.ChildAt(i) != nullptr;
    const std::string buttons = c.buttons;
    // Each '@' in the expected string marks one button, so the three-button case must count 5
    // children; any extra child would fail here.
    EXPECT_EQ(2 + std::count(buttons.begin(), buttons.end(), '@'), children);  // two labels and the buttons
  }
}

// The title sits at y 20 with the skin font's text height plus 5, and the message starts 10 pixels
// below it and ends at y 190.
TEST_F(MessageBoxTest, TitleAndMessageLabels) {
  CMessageBoxScreen titled("Warning !", "You need to select a line...", 0x20, 10, 0, nullptr);
  auto* title = static_cast<CUILabel*>(titled.ChildAt(0));
  auto* message = static_cast<CUILabel*>(titled.ChildAt(1));
  const int32_t height = static_cast<int32_t>(GetSkin()->GetFont(3)->GetTextHeight("Warning !")) + 5;
  EXPECT_EQ(20, title->rect.y);
  EXPECT_EQ(height, title->rect.height);
  EXPECT_EQ(319, title->rect.width);
  EXPECT_EQ(4, title->fontIndex);
  EXPECT_EQ(9, title->textFlags);
  EXPECT_EQ(colorRed, title->textColor);  // the scheme's highlight when no colour is given
  EXPECT_EQ(20 + height + 10, message->rect.y);
  EXPECT_EQ(190, message->rect.y + message->rect.height);
  EXPECT_EQ(0, message->textColor);

  // Without a title the message label becomes child 0 and moves up to y 20.
  CMessageBoxScreen bare(nullptr, "Message", 0x20, 10, colorYellow, nullptr);
  EXPECT_EQ(20, bare.ChildAt(0)->rect.y);
  EXPECT_STREQ("Message", bare.ChildAt(0)->text);
}

// The three pictures differ only in width (13, 14, 15), so the width tells which file was loaded.
// The mixed cases show that 0x4 wins over 0x1 and 0x2 wins over both, and with no picture bit
// there is no image.
TEST_F(MessageBoxTest, PictureBitsAndWhoOwnsThePicture) {
  CSkinFolder skin;
  skin.Write("BlueLabirinth.bmp", Gradient24(13, 2).Bytes());
  skin.Write("RedLabirinth.bmp", Gradient24(14, 2).Bytes());
  skin.Write("GreenLabirinth.bmp", Gradient24(15, 2).Bytes());
  skin.Install();
  struct Case {
    int32_t flags;
    uint32_t width;  // 0: none
  } cases[] = {{0x1, 13}, {0x4, 14}, {0x2, 15}, {0x1 | 0x4, 14}, {0x1 | 0x2 | 0x4, 15}, {0x20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    CMessageBoxScreen box(nullptr, "M", c.flags, 2, 0, nullptr);
    MImage* image = box.BackgroundImage();
    EXPECT_EQ(c.width, image != nullptr ? image->GetImageWidth() : 0u);
  }  // ASan: a picture of the box's own is destroyed with it

  // A caller's picture is used whatever the bits and stays the caller's.
  auto* own = CDefaultSkin::LoadBitmap(skin.Path().c_str(), "BlueLabirinth", nullptr, false);
  ASSERT_NE(nullptr, own);
  {
    // A picture passed in is returned as it is, even with bit 0x2 set; it must still be readable
    // after the box is gone, and the test deletes it.
    CMessageBoxScreen box(nullptr, "M", 0x2, 2, 0, own);
    EXPECT_EQ(own, box.BackgroundImage());
  }
  EXPECT_EQ(13u, own->GetImageWidth());
  delete own;
}

// The user's answer through the loop: a tap on a button, or key 4 (the
// first button takes the focus) then the select key.
TEST_F(MessageBoxTest, TheAnswerIsThePressedButtonsTag) {
  // A screen is installed beforehand so the test can check that it is current again, with colour
  // scheme 2, once the box returns.
  CEventLog log;
  CTestScreen under(log, "under");
  GetEventLoop()->SetScreen(&under);
  // x 180 falls inside "No" (176 to 281), so the answer is its tag 0x10.
  input.Touch(180, 210, 1);
  input.Touch(180, 210, 0);  // on "No"
  EXPECT_EQ(0x10, ShowMessageBox("Sure?", "Delete it?", 0x8 | 0x10, 10, colorYellow, nullptr));
  EXPECT_EQ(&under, GetEventLoop()->GetScreen());
  EXPECT_EQ(2, GetSkin()->GetColorScheme());

  // Leftover touches are cleared so the key path alone decides the second answer.
  input.touches.clear();
  input.NoKey();
  input.Key(kRemoteFocusForward);
  input.Key(kRemoteOk);
  EXPECT_EQ(0x8, ShowMessageBox("Sure?", "Delete it?", 0x8 | 0x10, 10, colorYellow, nullptr));

  input.touches.clear();
  // x 160 lies on the lone OK, which spans x 110 to 209.
  input.Touch(160, 215, 1);
  input.Touch(160, 215, 0);
  EXPECT_EQ(0x20, ShowMessageBox("Warning !", "You need to select a line...", 0x20, 10, colorYellow, nullptr));
}

// A 0x100 notice has no buttons, so it draws once with a single flush, returns 0, never reads
// touch input and restores scheme 2.
TEST_F(MessageBoxTest, ANoticeIsDrawnInItsSchemeAndReturnsAtOnce) {
  display.Pixels().Fill(0);
  const int flushes = display.flushes;
  EXPECT_EQ(0, ShowMessageBox(nullptr, "Copying...", 0x100, 10, 0, nullptr));
  EXPECT_EQ(flushes + 1, display.flushes);
  EXPECT_EQ(0x3320, display.PixelAt(160, 220));  // scheme 10's background, no buttons
  EXPECT_EQ(2, GetSkin()->GetColorScheme());
  EXPECT_EQ(0, input.touchReads);
}

}  // namespace
