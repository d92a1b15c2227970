#pragma once
// The board's input piece (object library device_evdev): touch screens,
// absolute pointers and keys read through libevdev from /dev/input/event*.
// CreateInputReader makes one from the board's options (GetBoardOptions).

#include <memory>
#include <string>
#include <vector>

#include "device/evdev_touch.h"
#include "device/input_reader.h"
#include "device/key_map.h"
#include "device/touch_queue.h"

struct libevdev;

// At most this many devices are open at once.
constexpr size_t kMaxEvdevDevices = 32;

struct EvdevReaderSetup {
  // Devices named for touch and for keys; with none, every suitable event*
  // node in inputFolder, including those that appear later.
  std::vector<std::string> touchDevices;
  std::vector<std::string> keyDevices;
  std::string inputFolder = "/dev/input";
  TouchMounting mounting;
  CKeyMap keyMap;
};

class CEvdevInputReader : public MInputReader {
 public:
  // Opens the devices and prints which it uses on stdout.
  explicit CEvdevInputReader(const EvdevReaderSetup& setup);
  ~CEvdevInputReader() override;
  CEvdevInputReader(const CEvdevInputReader&) = delete;
  CEvdevInputReader& operator=(const CEvdevInputReader&) = delete;

  bool ReadTouch(InputEvent& event) override;
  bool ReadKey(int32_t& key) override;

 private:
  struct Device {
    int fd = -1;
    libevdev* evdev = nullptr;
    std::string path;
    std::string name;
    std::unique_ptr<CEvdevTouch> touch;
    bool keys = false;
  };

  // Opens path for the roles asked (named) or those it is suitable for; the
  // role line ("touch PATH (NAME)") in `used`. False when not used.
  bool Add(const std::string& path, bool touch, bool keys, bool named, std::string& used, std::string& why);
  void AddFound(const std::string& path, std::string* used);
  void ScanFolder(std::string* used);
  void Watch();
  // Reads what every device and the folder's watch have waiting.
  void Pump();
  // False when the device is gone.
  bool ReadDevice(Device& device);
  void Take(Device& device, const input_event& event);
  static void Close(Device& device);

  EvdevReaderSetup iSetup;
  std::vector<Device> iDevices;
  int iWatch = -1;
  CTouchQueue iTouch;
  CKeyQueue iKeys;
};
