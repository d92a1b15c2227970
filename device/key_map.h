#pragma once
// Which Linux key codes are which of the remote's keys (RemoteKey), for
// keyboards and remote controls read through evdev: a built-in map, or one
// read from a key map file ("KEY_NAME action" lines) in its place.

#include <linux/input.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CKeyMap {
 public:
  // The built-in map: the emulator window's keys (arrows, Tab, Enter,
  // PageUp/PageDown, C and S), keypad Enter, and the usual remote-control
  // keys: OK and Select are ok, Back and Previous are back, Next is
  // forward, Menu and Keyboard are the keyboard key, Channel up/down page.
  CKeyMap();
  // A map with no keys.
  static CKeyMap Empty();

  // code's remote key, or 0 (none) to forget it; codes beyond KEY_MAX are
  // ignored.
  void Set(uint32_t code, int32_t remoteKey);
  // code's remote key; 0 when it has none.
  int32_t Lookup(uint32_t code) const;

  // The remote key an EV_KEY event gives: a press (value 1) gives its key,
  // an autorepeat (value 2) only a movement key (up, down, page-up,
  // page-down; a repeated ok would act again and again), a release nothing.
  // 0 for none.
  int32_t KeyFor(uint32_t code, int32_t value) const;

 private:
  uint8_t iKeys[KEY_CNT];
};

// Bounds of a key map file.
constexpr size_t kMaxKeyMapFileBytes = 64 * 1024;
constexpr size_t kMaxKeyMapLineLength = 200;
// Problems listed one by one; one more line counts the rest.
constexpr size_t kMaxKeyMapProblems = 20;

// The mappings of a key map file's text (not NUL-terminated) in place of
// `map`'s: one "KEY_NAME ACTION" a line, KEY_NAME a Linux key name (KEY_...,
// BTN_...) or its decimal code, ACTION one of up, down, back, forward,
// keyboard, ok, page-up, page-down, capital, small or its number 1 to 10;
// '#' starts a comment; a later line for the same key wins. A bad line is
// skipped with a line in `problems` ("line N: ..."); the others still apply.
void ParseKeyMap(const char* text, size_t size, CKeyMap& map, std::vector<std::string>& problems);

// Reads and parses the key map file at path into `map`. A file that cannot
// be read, is not a regular file or is larger than kMaxKeyMapFileBytes
// leaves `map` as it was and gives false with one line in `problems`.
bool LoadKeyMapFile(const char* path, CKeyMap& map, std::vector<std::string>& problems);
