/*
 * Gives a full-screen widget group its background and its modal runs. DoModal saves the event
 * loop's current screen and the skin's scheme, installs this screen with its own scheme and runs
 * the loop. EndModal, called from within that run, sets the loop's quit and redraw flags, and
 * ReturnFromModal then restores the screen and scheme. The background image, when set, is owned
 * and is deleted when it is replaced or the screen is destroyed.
 */
#include "ui/screen.h"

#include "ui/event_loop.h"
#include "ui/painting.h"
#include "ui/skin.h"

namespace {
UIRect WholeScreen() {
  MVirtualScreen* vs = GetVirtualScreen();
  return UIRect(0, 0, static_cast<int32_t>(vs->GetWidth()) - 1, static_cast<int32_t>(vs->GetHeight()) - 1);
}
}  // namespace

CUIScreen::CUIScreen(int32_t schemeIndex) : CUIWidgetGroup(WholeScreen()), colorSchemeIndex(schemeIndex) {}

CUIScreen::~CUIScreen() {
  RemoveAll();
  delete backgroundImage;
}

void CUIScreen::Draw() {
  DrawBackground(rect);
  CUIWidgetGroup::Draw();
}

void CUIScreen::DrawBackground(const UIRect& area) {
  MImage* image = backgroundImage != nullptr ? backgroundImage : GetSkin()->GetImage(0);
  bool covered = false;
  if (image != nullptr) {
    // The picture placed at the screen's corner; the area is left to the
    // picture alone when both its corners lie on it.
    const UIRect box(rect.x, rect.y, static_cast<int32_t>(rect.x + image->GetImageWidth()),
                     static_cast<int32_t>(rect.y + image->GetImageHeight()));
    // Example: a 320 by 240 picture with the area at (10,10) sized 100 by 50 has corners (10,10)
    // and (110,60), both inside, so no fill is made. The corner sums are done in 64 bits so they
    // cannot overflow.
    covered = box.Contains(area.x, area.y) &&
              box.Contains(static_cast<int32_t>(int64_t{area.x} + area.width),
                           static_cast<int32_t>(int64_t{area.y} + area.height));
  }
  if (!covered) {
    const Color color = backgroundColor != 0 ? backgroundColor : CurrentScheme()->BackgroundColor();
    FillBox(*screen, area.x, area.y, area.x + area.width, area.y + area.height, color, 4);
  }
  if (image != nullptr) image->DrawImagePart(*screen, rect.x, rect.y, area.x, area.y, area.width, area.height);
}

void CUIScreen::SetBackground(Color color, MImage* image) {
  bool changed = false;
  if (color != backgroundColor) {
    backgroundColor = color;
    changed = true;
  }
  // Passing the current image again keeps it; SetColorSchemeIndex relies on this.
  if (image != backgroundImage) {
    delete backgroundImage;
    backgroundImage = image;
    changed = true;
  }
  if (changed) Draw();
}

void CUIScreen::SetColorSchemeIndex(int32_t index) {
  colorSchemeIndex = index;
  GetSkin()->SetColorScheme(index);
  SetBackground(GetSkin()->GetColors()->BackgroundColor(), backgroundImage);
  // Drawn again even when SetBackground found nothing changed.
  Draw();
}

int32_t CUIScreen::DoModal() {
  result = 0;
  CUIEventLoop* loop = GetEventLoop();
  MUIWidget* previous = loop->GetScreen();
  MUISkin* skin = GetSkin();
  const int32_t saved = skin->GetColorScheme();
  skin->SetColorScheme(colorSchemeIndex);
  loop->SetScreen(this);
  loop->Run();
  ReturnFromModal(loop, previous, saved, this);
  return result;
}

void CUIScreen::ReturnFromModal(CUIEventLoop* loop, MUIWidget* previous, int32_t scheme, const MUIWidget* ended) {
  // Clearing the quit flag lets the outer loop keep running after the nested Run has returned.
  loop->quitRequested = false;
  if (previous == ended) loop->HoldInput();
  if (previous != nullptr) {
    loop->SetScreen(previous);
    loop->redrawRequested = true;
  }
  GetSkin()->SetColorScheme(scheme);
}

void CUIScreen::EndModal() {
  CUIEventLoop* loop = GetEventLoop();
  loop->quitRequested = true;
  loop->redrawRequested = true;
}
