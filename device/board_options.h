#pragma once
// The options of the board program, kestrel-kms: which display and input
// devices it drives, the logical screen's size and how a mounted panel is
// turned. Its main parses them before the display is made; the display and
// input pieces read them through GetBoardOptions.

#include <cstdint>
#include <string>
#include <vector>

struct BoardOptions {
  // --drm DEVICE; empty: the first DRM device with a connected connector.
  std::string drmDevice;
  // --size WxH: the logical screen the screens are laid out on.
  uint32_t width = 320;
  uint32_t height = 240;
  // --touch DEVICE and --keys DEVICE, repeatable; empty: every suitable
  // /dev/input/event* device, including those that appear later.
  std::vector<std::string> touchDevices;
  std::vector<std::string> keyDevices;
  // --rotate 0|90|180|270 (clockwise), then --swap-xy, --invert-x, --invert-y.
  int32_t rotate = 0;
  bool swapXY = false;
  bool invertX = false;
  bool invertY = false;
  // --keymap FILE; empty: the built-in key map.
  std::string keymapFile;
};

// The logical sizes the screens are laid out for: landscape, from the
// device's 320x240 up to 1024x768.
constexpr uint32_t kBoardMinWidth = 320;
constexpr uint32_t kBoardMinHeight = 240;
constexpr uint32_t kBoardMaxWidth = 1024;
constexpr uint32_t kBoardMaxHeight = 768;

enum class BoardParse { kRun, kHelp, kError };

// Takes the board options out of argv[1..argc-1]. What is left (the program
// name first, then the other arguments in order) goes to `rest`, for the
// program's own main. kError sets `error` to one line naming the option.
BoardParse ParseBoardOptions(int argc, char** argv, BoardOptions& options, std::vector<char*>& rest,
                             std::string& error);

// The text of --help.
const char* BoardOptionsHelp();

// Where the logical screen lies on the board's display, once the display
// piece has set a mode: the display's size, and the screen's offset and
// whole-factor scale on it. A touch panel covers the whole display, so the
// touch piece maps through it. scale 0: no display (the touch maps onto the
// logical screen alone).
struct BoardPanel {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t scale = 0;
};
const BoardPanel& GetBoardPanel();
void SetBoardPanel(const BoardPanel& panel);

// The options the program runs with (the defaults until set).
const BoardOptions& GetBoardOptions();
void SetBoardOptions(const BoardOptions& options);
