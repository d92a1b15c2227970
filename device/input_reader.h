#pragma once
// The input devices: the touch screen and the remote control, read without
// blocking, at most one touch sample and one key per call, and only while
// this process is the active UI process.

#include <cstdint>

// One touch sample in logical screen coordinates; pressure 0 means the pen is up.
struct InputEvent {
  int32_t x;
  int32_t y;
  int32_t pressure;
};

class MInputReader {
 public:
  // True when a sample was delivered into event (left untouched otherwise).
  virtual bool ReadTouch(InputEvent& event) = 0;
  // True when a remote record was read; key is 0 when none was or its raw
  // number is unknown.
  virtual bool ReadKey(int32_t& key) = 0;
  virtual ~MInputReader() = default;
};

class CNoxInputReader : public MInputReader {
 public:
  // A device that cannot be opened leaves its reads failing: the system runs
  // without that input.
  CNoxInputReader(const char* touchPath, const char* remotePath);
  ~CNoxInputReader() override;
  CNoxInputReader(const CNoxInputReader&) = delete;
  CNoxInputReader& operator=(const CNoxInputReader&) = delete;

  bool ReadTouch(InputEvent& event) override;
  bool ReadKey(int32_t& key) override;

 private:
  int iTouch;
  int iRemote;
};

// The remote's keys as the program sees them: the codes that ReadKey
// delivers and that OnKey passes on as int32_t. 0 is no key.
enum RemoteKey : int32_t {
  kRemoteUp = 1,
  kRemoteDown = 2,
  kRemoteFocusBack = 3,
  kRemoteFocusForward = 4,
  kRemoteKeyboard = 5,
  kRemoteOk = 6,
  kRemotePageUp = 7,
  kRemotePageDown = 8,
  kRemoteCapital = 9,
  kRemoteSmall = 10,
};

// The touch repeat filter every reader applies before it delivers a sample:
// false for a repeat of the last sample delivered in this process (the same
// pressure, within 4 pixels in x and in y), which stays the reference;
// otherwise true, and the sample becomes the reference.
bool PassTouchRepeatFilter(const InputEvent& sample);

// Key code of a remote record's raw key number; 0 for an unknown one.
int32_t RemoteKeyCode(uint8_t raw);

// The input reader made by CreateInputReader; created on first use,
// destroyed at process exit.
MInputReader* GetInputReader();

// Makes the concrete input reader. Defined once per program by the input
// piece it links: device_ts (the records of /dev/ts and /dev/remote, the
// device's and the emulator's) or device_evdev (evdev devices, the board
// program). See device/CMakeLists.txt.
MInputReader* CreateInputReader();
