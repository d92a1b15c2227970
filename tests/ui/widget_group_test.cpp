/*
 * Checks a widget group's slot container: touches go to the lowest-slot enabled child under the
 * pen, and a release is sent when the pen leaves it; children draw in slot order; removed or
 * cleared children are destroyed; the focus keys cycle the focus; scheme and font reach the
 * children. CLoggedChild writes each draw, touch, key and its own destruction into one shared
 * CEventLog, and the display's flush hook appends "flush" to the same log, so each test compares a
 * single ordered log.
 */
#include "ui/widget_group.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device/device_seams.h"
#include "tests/support/recording_screen.h"
#include "tests/support/ui_recorder.h"
#include "ui/button.h"
#include "ui/label.h"

namespace {

// A child that logs what reaches it, under its name.
class CLoggedChild : public MUIWidget {
 public:
  CLoggedChild(CEventLog& log, const std::string& name, const UIRect& r)
      : MUIWidget(r, nullptr, nullptr), iLog(log), iName(name) {}
  // Logging the destruction shows exactly when the group deletes a child it owns.
  ~CLoggedChild() override { iLog.push_back(iName + " destroyed"); }
  void Draw() override { iLog.push_back(iName + (focused ? " draw focused" : " draw")); }
  bool OnTouch(InputEvent& e) override {
    iLog.push_back(iName + " touch " + std::to_string(e.x) + "," + std::to_string(e.y) + "," +
                   std::to_string(e.pressure));
    return true;
  }
  // Returning false lets the tests see that the group passes the child's result back as its own.
  bool OnKey(int32_t& key) override {
    iLog.push_back(iName + " key " + std::to_string(key));
    return false;
  }

 private:
  CEventLog& iLog;
  std::string iName;
};

// A silent child used to fill slots without adding lines to the log.
class CProbeFreeChild final : public MUIWidget {
 public:
  CProbeFreeChild() : MUIWidget(UIRect(), nullptr, nullptr) {}
  void Draw() override {}
  bool OnTouch(InputEvent&) override { return false; }
  bool OnKey(int32_t&) override { return false; }
};

// The empty background keeps Draw's log down to the children's own lines.
class CGroup final : public CUIWidgetGroup {
 public:
  CGroup() : CUIWidgetGroup(UIRect(0, 0, 320, 240)) {}
  void DrawBackground(const UIRect&) override {}
};

class WidgetGroupTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Flushes are logged so focus moves can be checked for one redraw flush after the child draws.
    display.onFlush = [this] { log.push_back("flush"); };
  }
  CLoggedChild* Add(const std::string& name, const UIRect& r) {
    auto* child = new CLoggedChild(log, name, r);
    EXPECT_TRUE(group.AddChild(child));
    return child;
  }
  void Touch(int32_t x, int32_t y, int32_t pressure) {
    InputEvent e = {x, y, pressure};
    group.OnTouch(e);
  }
  bool Key(int32_t code) { return group.OnKey(code); }

  CRecordingVirtualScreen display;
  CEventLog log;
  CGroup group;
};

// Both children cover (30,30): A in slot 0 takes the touch, while B draws after A and so paints on
// top.
TEST_F(WidgetGroupTest, LowerSlotTakesTheTouchHigherSlotPaintsOnTop) {
  Add("A", UIRect(0, 0, 50, 50));
  Add("B", UIRect(25, 25, 50, 50));
  Touch(30, 30, 1);
  group.Draw();
  EXPECT_EQ((CEventLog{"A touch 30,30,1", "A draw", "B draw"}), log);
}

// Leaving a child sends it a pressure-0 touch at the new point before the next child gets pressure
// 1. A disabled child takes nothing, so sliding onto Off only releases B.
TEST_F(WidgetGroupTest, PenSlidingOffAChildReleasesItThere) {
  CLoggedChild* a = Add("A", UIRect(0, 0, 50, 50));
  Add("B", UIRect(60, 0, 50, 50));
  CLoggedChild* off = Add("Off", UIRect(120, 0, 50, 50));
  off->enabled = false;
  Touch(10, 10, 1);
  Touch(70, 10, 1);   // slid onto B: A is released at the new point
  Touch(130, 10, 1);  // onto a disabled child: nobody takes it, B is released
  Touch(135, 10, 0);  // lifted there: nothing left to tell
  EXPECT_EQ((CEventLog{"A touch 10,10,1", "A touch 70,10,0", "B touch 70,10,1", "B touch 130,10,0"}), log);
  EXPECT_EQ(nullptr, group.Touched());
  // A covers x and y 0 to 49, so (50,50) falls outside A and before B, which starts at x 60.
  EXPECT_EQ(a, group.FindChildAt(49, 49));
  EXPECT_EQ(nullptr, group.FindChildAt(50, 50));
}

// Removing the touched child clears the group's touched pointer, so moving onto B sends no release
// to the destroyed A, and the final lift after RemoveAll reaches nobody.
TEST_F(WidgetGroupTest, RemovedChildIsForgottenAsTheTouchedOne) {
  CLoggedChild* a = Add("A", UIRect(0, 0, 50, 50));
  Add("B", UIRect(60, 0, 50, 50));
  Touch(10, 10, 1);
  EXPECT_TRUE(group.RemoveChild(a));
  Touch(70, 10, 1);  // no release to the destroyed A (ASan would see it)
  group.RemoveAll();
  Touch(70, 10, 0);
  EXPECT_EQ((CEventLog{"A touch 10,10,1", "A destroyed", "B touch 70,10,1", "B destroyed"}), log);
  EXPECT_EQ(0, group.CountChildren());
}

// All 64 slots are full, so the add fails and leaves the stranger outside the group, and
// RemoveChild(nullptr) finds no empty slot to match. Freeing slot 5 lets the stranger take exactly
// that slot; release() then hands it to the group, which destroys it.
TEST_F(WidgetGroupTest, SlotsOwnershipAndTheSixtyFifthChild) {
  std::unique_ptr<CLoggedChild> stranger(new CLoggedChild(log, "S", UIRect()));
  EXPECT_FALSE(group.RemoveChild(stranger.get()));
  for (int i = 0; i < CUIWidgetGroup::kSlots; ++i) group.AddChild(new CProbeFreeChild());
  EXPECT_EQ(64, group.CountChildren());
  EXPECT_FALSE(group.AddChild(stranger.get()));
  EXPECT_FALSE(group.HasChild(stranger.get()));
  EXPECT_FALSE(group.RemoveChild(nullptr));  // no free slot to match
  MUIWidget* fifth = group.ChildAt(5);
  EXPECT_TRUE(group.RemoveChild(fifth));
  EXPECT_TRUE(group.AddChild(stranger.get()));  // reuses slot 5
  EXPECT_EQ(stranger.get(), group.ChildAt(5));
  EXPECT_EQ(&group, stranger->parent);
  EXPECT_TRUE(group.HasChild(stranger.release()));
}

// The label and the zero-width child are skipped. Each move draws the old child unfocused and the
// new one focused, then flushes once. Forward from no focus picks A, forward from C wraps to A,
// and back from A wraps to C.
TEST_F(WidgetGroupTest, FocusMovesWrapAroundBothWaysAndSkipLabels) {
  Add("A", UIRect(0, 0, 10, 10));
  group.AddChild(new CUILabel(UIRect(0, 20, 10, 10), "label"));
  CLoggedChild* hidden = Add("Hidden", UIRect(0, 40, 0, 10));
  CLoggedChild* c = Add("C", UIRect(0, 60, 10, 10));
  struct Step {
    int32_t key;
    bool result;
    CEventLog log;
  };
  const Step steps[] = {
      {kRemoteFocusForward, true, {"A draw focused", "flush"}},  // nothing focused: the first focusable
      {kRemoteFocusForward, true, {"A draw", "C draw focused", "flush"}},
      {kRemoteFocusForward, true, {"C draw", "A draw focused", "flush"}},  // wrap to the start
      {kRemoteFocusBack, true, {"A draw", "C draw focused", "flush"}},     // and back past slot 0
      {kRemoteOk, false, {"C key 6"}},  // other keys go to the focused child
  };
  for (const Step& s : steps) {
    log.clear();
    EXPECT_EQ(s.result, Key(s.key)) << s.key;
    EXPECT_EQ(s.log, log) << s.key;
  }
  EXPECT_FALSE(hidden->focused);
  EXPECT_TRUE(c->focused);
}

// With no focus, the back key starts from the end and picks B.
TEST_F(WidgetGroupTest, FocusBackWithoutFocusTakesTheLastFocusable) {
  Add("A", UIRect(0, 0, 10, 10));
  CLoggedChild* b = Add("B", UIRect(0, 20, 10, 10));
  EXPECT_TRUE(Key(kRemoteFocusBack));
  EXPECT_TRUE(b->focused);
}

// With only one focusable child the forward key cannot move the focus, so it reaches A as key 4
// and A's false comes back.
TEST_F(WidgetGroupTest, SingleFocusableChildKeepsTheFocusAndGetsTheKey) {
  CLoggedChild* a = Add("A", UIRect(0, 0, 10, 10));
  a->SetFocus(true);
  EXPECT_FALSE(Key(kRemoteFocusForward));
  EXPECT_EQ((CEventLog{"A key 4"}), log);
  EXPECT_TRUE(a->focused);
}

// The first child is focused and drawn without a flush, then it gets the key.
TEST_F(WidgetGroupTest, KeyWithoutFocusFocusesTheFirstChildThenHandsItTheKey) {
  Add("A", UIRect(0, 0, 10, 10));
  EXPECT_FALSE(Key(kRemoteOk));
  EXPECT_EQ((CEventLog{"A draw focused", "A key 6"}), log);
}

// Setting nullptr also reaches the children, so the font is replaced, not just filled in where
// missing.
TEST_F(WidgetGroupTest, SchemeAndFontReachEveryChild) {
  CLoggedChild* a = Add("A", UIRect(0, 0, 10, 10));
  CDefaultColorScheme scheme(4);
  group.SetScheme(&scheme);
  EXPECT_EQ(&scheme, a->scheme);
  group.SetFont(nullptr);
  EXPECT_EQ(nullptr, a->font);
}

}  // namespace
