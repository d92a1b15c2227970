// Key map files: any bytes through the parser; every mapping it keeps is a
// key code within range to one of the remote's keys.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/input_reader.h"
#include "device/key_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxKeyMapFileBytes) return 0;
  CKeyMap map;
  std::vector<std::string> problems;
  ParseKeyMap(reinterpret_cast<const char*>(data), size, map, problems);
  if (problems.size() > kMaxKeyMapProblems + 1) abort();
  for (const std::string& line : problems) {
    for (char c : line) {
      if (c < 0x20 || c >= 0x7f) abort();  // printed as it is
    }
  }
  for (uint32_t code = 0; code <= KEY_MAX; ++code) {
    const int32_t key = map.Lookup(code);
    if (key < 0 || key > kRemoteSmall || (code == 0 && key != 0)) abort();
  }
  return 0;
}
