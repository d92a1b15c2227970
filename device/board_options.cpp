#include "device/board_options.h"

#include <cstring>

namespace {

BoardOptions gOptions;
BoardPanel gPanel;

// A whole decimal number with no sign, at most `max`.
bool ParseNumber(const char* text, uint32_t max, uint32_t& out) {
  if (*text < '0' || *text > '9') return false;
  uint64_t v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + static_cast<uint64_t>(*text - '0');
    if (v > max) return false;
  }
  if (*text != '\0') return false;
  out = static_cast<uint32_t>(v);
  return true;
}

bool ParseSize(const char* text, uint32_t& width, uint32_t& height) {
  const char* x = std::strchr(text, 'x');
  if (x == nullptr) return false;
  std::string w(text, static_cast<size_t>(x - text));
  return ParseNumber(w.c_str(), kBoardMaxWidth, width) && ParseNumber(x + 1, kBoardMaxHeight, height) &&
         width >= kBoardMinWidth && height >= kBoardMinHeight && width >= height;
}

}  // namespace

BoardParse ParseBoardOptions(int argc, char** argv, BoardOptions& options, std::vector<char*>& rest,
                             std::string& error) {
  options = BoardOptions();
  rest.clear();
  if (argc > 0) rest.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) return BoardParse::kHelp;
    if (std::strcmp(arg, "--swap-xy") == 0) { options.swapXY = true; continue; }
    if (std::strcmp(arg, "--invert-x") == 0) { options.invertX = true; continue; }
    if (std::strcmp(arg, "--invert-y") == 0) { options.invertY = true; continue; }
    const bool takesValue = std::strcmp(arg, "--drm") == 0 || std::strcmp(arg, "--size") == 0 ||
                            std::strcmp(arg, "--touch") == 0 || std::strcmp(arg, "--keys") == 0 ||
                            std::strcmp(arg, "--rotate") == 0 || std::strcmp(arg, "--keymap") == 0;
    if (!takesValue) {
      if (std::strncmp(arg, "--", 2) == 0) {
        error = std::string("unknown option ") + arg + " (--help lists them)";
        return BoardParse::kError;
      }
      rest.push_back(argv[i]);
      continue;
    }
    if (i + 1 >= argc) {
      error = std::string(arg) + " needs a value";
      return BoardParse::kError;
    }
    const char* value = argv[++i];
    if (*value == '\0') {
      error = std::string(arg) + " needs a value";
      return BoardParse::kError;
    }
    if (std::strcmp(arg, "--drm") == 0) {
      options.drmDevice = value;
    } else if (std::strcmp(arg, "--touch") == 0) {
      options.touchDevices.push_back(value);
    } else if (std::strcmp(arg, "--keys") == 0) {
      options.keyDevices.push_back(value);
    } else if (std::strcmp(arg, "--keymap") == 0) {
      options.keymapFile = value;
    } else if (std::strcmp(arg, "--size") == 0) {
      if (!ParseSize(value, options.width, options.height)) {
        error = std::string("--size ") + value + ": give WxH, landscape, from 320x240 to 1024x768";
        return BoardParse::kError;
      }
    } else {
      uint32_t degrees = 0;
      if (!ParseNumber(value, 270, degrees) || degrees % 90 != 0) {
        error = std::string("--rotate ") + value + ": give 0, 90, 180 or 270";
        return BoardParse::kError;
      }
      options.rotate = static_cast<int32_t>(degrees);
    }
  }
  return BoardParse::kRun;
}

const char* BoardOptionsHelp() {
  return "Usage: kestrel-kms [OPTIONS] [SKIN-FOLDER ARGUMENT]\n"
         "The file explorer on a board's DRM/KMS display and evdev input devices.\n"
         "\n"
         "  --drm DEVICE      the DRM device (default: the first /dev/dri/card* with a\n"
         "                    connected connector)\n"
         "  --size WxH        the logical screen (default 320x240; landscape, up to\n"
         "                    1024x768), scaled by the largest whole factor that fits\n"
         "                    the display's mode and centred on black\n"
         "  --touch DEVICE    a touch screen or absolute pointer (repeatable; default:\n"
         "                    every such /dev/input/event*, also those plugged in later)\n"
         "  --keys DEVICE     a device with keys (repeatable; default: every one)\n"
         "  --rotate DEGREES  the touch panel's turn, clockwise: 0, 90, 180 or 270\n"
         "  --swap-xy         swap the touch axes (after --rotate)\n"
         "  --invert-x        mirror the touch x axis\n"
         "  --invert-y        mirror the touch y axis\n"
         "  --keymap FILE     key map lines \"KEY_NAME action\" in place of the built-in\n"
         "                    map (actions: up down back forward keyboard ok page-up\n"
         "                    page-down capital small)\n"
         "  --help            this text\n"
         "\n"
         "Where /var/run/uipidshm exists the program shares the display and input with\n"
         "the other UI processes through it; otherwise it is the only UI process and\n"
         "always active. It needs read and write access to the DRM device and read\n"
         "access to /dev/input/event* (the video and input groups, or root).\n";
}

const BoardPanel& GetBoardPanel() { return gPanel; }
void SetBoardPanel(const BoardPanel& panel) { gPanel = panel; }

const BoardOptions& GetBoardOptions() { return gOptions; }
void SetBoardOptions(const BoardOptions& options) { gOptions = options; }
