/*
 * Returns keyboards, event loop and skin to their process-start state.
 */
#include "ui/ui_seams.h"

#include "ui/event_loop.h"
#include "ui/keyboard_screen_impl.h"
#include "ui/skin.h"

void ResetUIForTesting() {
  ResetKeyboardsForTesting();
  ResetEventLoopForTesting();
  ResetSkinForTesting();
}
