#pragma once
// What the three screens of the explorer share: their colour scheme, their
// background colour, the layout of the file and edit-line screens and, for
// the directory and file screens, the start of their list once it is filled
// at construction.

#include <cstdint>

#include "device/virtual_screen.h"
#include "gfx/image.h"
#include "ui/list_box.h"
#include "ui/widget.h"

inline constexpr int32_t kScreenScheme = 10;

// RGB (0, 0, 128) behind every screen.
inline Color ScreenBackground() { return ToColor(0, 0, 128); }

// The file and edit-line screens: widgets kMargin from the edges and from
// one another, a row of buttons kButtonHeight high at the bottom, and rows
// of a tenth of the height that the buttons and four margins leave.
inline constexpr int32_t kMargin = 5;
inline constexpr int32_t kButtonHeight = 40;
inline int32_t ScreenRowHeight(int32_t screenHeight) { return (screenHeight - kButtonHeight - 4 * kMargin) / 10; }

// Those measures on the current screen.
struct ScreenLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t contentWidth = 0;  // between the side margins
  int32_t rowHeight = 0;

  // The first row: the screen's title.
  UIRect TitleRow() const { return UIRect(kMargin, kMargin, contentWidth, rowHeight); }
  // Button `index` of `count` in the bottom row, of equal widths.
  UIRect Button(int32_t index, int32_t count) const {
    const int32_t buttonWidth = (width - (count + 1) * kMargin) / count;
    return UIRect(kMargin + index * (buttonWidth + kMargin), height - kMargin - kButtonHeight, buttonWidth,
                  kButtonHeight);
  }
};

inline ScreenLayout CurrentScreenLayout() {
  MVirtualScreen* vs = GetVirtualScreen();
  ScreenLayout layout;
  layout.width = static_cast<int32_t>(vs->GetWidth());
  layout.height = static_cast<int32_t>(vs->GetHeight());
  layout.contentWidth = layout.width - 2 * kMargin;
  layout.rowHeight = ScreenRowHeight(layout.height);
  return layout;
}

// The first page from its first row, the first item selected. The row too:
// with an old scroll position kept, the rows shown would not be page 0's,
// and a tap would select an item other than the one under the pen.
inline void ShowListFromTop(CUIListBox* list) {
  list->page = 0;
  list->firstVisible = 0;
  list->selected = 0;
}

// Rows of one height, the first page, the first item selected.
inline void StartScreenList(CUIStringListBox* list) {
  list->listStyle = CUIListBox::kUniformRows;
  list->SetFont(nullptr);
  list->ResetList();
  list->page = 0;
  list->selected = 0;
}
