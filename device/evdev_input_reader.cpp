/*
 * Reads touch samples and mapped keys from evdev devices. The constructor either opens the devices
 * the setup names, or watches inputFolder with inotify and then scans it for suitable event nodes.
 * Pump reads each device up to a cap per pass and drops those that report ENODEV. When no devices
 * are named, it also adds nodes the watch reports. Take passes each event to the device's
 * CEvdevTouch and the key map, which fill the iTouch and iKeys queues; ReadTouch and ReadKey call
 * Pump and then pop, and read nothing while this process is not the active one.
 */
#include "device/evdev_input_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "device/board_options.h"
#include "device/frame_buffer.h"
#include "device/process_registry.h"

namespace {

// A device that floods is read again next pass rather than holding this one.
constexpr int kMaxEventsPerPass = 256;
// A resync after SYN_DROPPED states every changed axis and key of every slot.
constexpr int kMaxSyncEvents = 4096;
// Names of the input folder looked at when it is scanned.
constexpr size_t kMaxFolderNames = 256;

void Say(const std::string& line) {
  std::printf("kestrel-kms: %s\n", line.c_str());
  std::fflush(stdout);
}

// A device's name is the driver's (a USB device's own, say): printable only.
std::string Printable(const char* text) {
  // At most 64 characters are kept, a null name gives an empty string, and any byte outside
  // 0x20..0x7e becomes '?', so a tab in a name prints as "?".
  std::string out;
  for (size_t i = 0; text != nullptr && text[i] != '\0' && i < 64; ++i) {
    const char c = text[i];
    out += c >= 0x20 && c < 0x7f ? c : '?';
  }
  return out;
}

// "event<digits>": the evdev nodes; the legacy mouse and joystick nodes beside
// them speak other protocols.
bool IsEventNode(const char* name) {
  // "event" alone and "event3a" both fail; the length cap allows "event" plus at most 11 digits.
  if (std::strncmp(name, "event", 5) != 0 || name[5] == '\0') return false;
  for (const char* p = name + 5; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return std::strlen(name) <= 16;
}

bool Has(libevdev* evdev, unsigned type, unsigned code) {
  return libevdev_has_event_code(evdev, type, code) != 0;
}

EvdevAxis AxisOf(libevdev* evdev, unsigned code) {
  EvdevAxis axis;
  axis.minimum = libevdev_get_abs_minimum(evdev, code);
  axis.maximum = libevdev_get_abs_maximum(evdev, code);
  return axis;
}

// The touch capabilities of a device; false when it is no touch screen or
// absolute pointer (both axes and a touch or left button).
bool TouchCaps(libevdev* evdev, EvdevTouchCaps& caps) {
  // When a device has both multitouch slots and single axes, the slot axes are used, and the
  // pressure axis is picked to match.
  const bool button = Has(evdev, EV_KEY, BTN_TOUCH) || Has(evdev, EV_KEY, BTN_LEFT);
  const bool slots = Has(evdev, EV_ABS, ABS_MT_SLOT) && Has(evdev, EV_ABS, ABS_MT_POSITION_X) &&
                     Has(evdev, EV_ABS, ABS_MT_POSITION_Y);
  const bool single = Has(evdev, EV_ABS, ABS_X) && Has(evdev, EV_ABS, ABS_Y);
  if (!button || (!slots && !single)) return false;
  caps.multitouch = slots;
  caps.x = AxisOf(evdev, slots ? ABS_MT_POSITION_X : ABS_X);
  caps.y = AxisOf(evdev, slots ? ABS_MT_POSITION_Y : ABS_Y);
  caps.pressure = Has(evdev, EV_ABS, slots ? ABS_MT_PRESSURE : ABS_PRESSURE);
  return true;
}

bool HasMappedKey(libevdev* evdev, const CKeyMap& map) {
  // Scans every key code from 1 to KEY_MAX and stops at the first one that the map knows and the
  // device reports.
  for (unsigned code = 1; code <= KEY_MAX; ++code) {
    if (map.Lookup(code) != 0 && Has(evdev, EV_KEY, code)) return true;
  }
  return false;
}

void Append(std::string& list, const std::string& item) {
  if (!list.empty()) list += ", ";
  list += item;
}

}  // namespace

CEvdevInputReader::CEvdevInputReader(const EvdevReaderSetup& setup) : iSetup(setup) {
  std::string used;
  // Nothing named: every suitable node found now or plugged in later is used, each for whichever
  // roles it can serve.
  if (iSetup.touchDevices.empty() && iSetup.keyDevices.empty()) {
    // Watched before the scan: a device plugged in meanwhile is not missed.
    Watch();
    ScanFolder(&used);
    if (used.empty()) {
      Say("no touch screen or keys in " + iSetup.inputFolder +
          (iWatch >= 0 ? "; those plugged in later are used" : ""));
    } else {
      Say(used);
    }
    return;
  }
  // Named devices, each once with every role it is named for.
  std::vector<std::string> paths = iSetup.touchDevices;
  for (const std::string& path : iSetup.keyDevices) {
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  }
  for (const std::string& path : paths) {
    const bool touch = std::find(iSetup.touchDevices.begin(), iSetup.touchDevices.end(), path) !=
                       iSetup.touchDevices.end();
    const bool keys =
        std::find(iSetup.keyDevices.begin(), iSetup.keyDevices.end(), path) != iSetup.keyDevices.end();
    std::string why;
    // Only named devices report why they were refused; devices found by a scan are skipped
    // silently in AddFound.
    if (!Add(path, touch, keys, true, used, why)) Say(path + ": " + why);
  }
  Say(used.empty() ? std::string("no input devices") : used);
}

CEvdevInputReader::~CEvdevInputReader() {
  for (Device& device : iDevices) Close(device);
  if (iWatch >= 0) close(iWatch);
}

void CEvdevInputReader::Close(Device& device) {
  if (device.evdev != nullptr) libevdev_free(device.evdev);
  if (device.fd >= 0) close(device.fd);
  device.evdev = nullptr;
  device.fd = -1;
}

bool CEvdevInputReader::Add(const std::string& path, bool touch, bool keys, bool named, std::string& used,
                            std::string& why) {
  // The cap is checked before the open, so a refused device never takes a descriptor.
  if (iDevices.size() >= kMaxEvdevDevices) {
    why = "not used: already " + std::to_string(kMaxEvdevDevices) + " devices";
    return false;
  }
  Device device;
  device.path = path;
  device.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (device.fd < 0) {
    why = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  const int rc = libevdev_new_from_fd(device.fd, &device.evdev);
  if (rc < 0) {
    // Cleared so that Close only closes the descriptor and frees nothing that libevdev did not
    // give.
    device.evdev = nullptr;
    Close(device);
    why = std::string("not an evdev device: ") + std::strerror(-rc);
    return false;
  }
  device.name = Printable(libevdev_get_name(device.evdev));
  EvdevTouchCaps caps;
  const bool touchable = TouchCaps(device.evdev, caps);
  if (touch && touchable) device.touch.reset(new CEvdevTouch(caps, iSetup.mounting));
  // A keys device named by the user is read whatever keys it has.
  device.keys = keys && (named || HasMappedKey(device.evdev, iSetup.keyMap));
  // A named touch device that cannot report a touch is still kept if it was also named for keys,
  // with the reason printed.
  if (named && touch && !touchable) {
    const std::string note = "no absolute x and y with a touch or left button";
    if (!device.keys) {
      Close(device);
      why = note;
      return false;
    }
    Say(path + " (" + device.name + "): " + note + ": read for its keys only");
  }
  if (device.touch == nullptr && !device.keys) {
    Close(device);
    why = "neither a touch screen nor keys the key map knows";
    return false;
  }
  // For example "touch and keys /dev/input/event3 (Pad)", or just "keys ..." when there is no
  // touch role.
  std::string roles = device.touch != nullptr ? "touch" : "";
  if (device.keys) roles += device.touch != nullptr ? " and keys" : "keys";
  Append(used, roles + " " + path + " (" + device.name + ")");
  iDevices.push_back(std::move(device));
  return true;
}

void CEvdevInputReader::AddFound(const std::string& path, std::string* used) {
  // The same node can be reported more than once (IN_CREATE and then IN_ATTRIB once its
  // permissions change), so a path already open is ignored.
  for (const Device& device : iDevices) {
    if (device.path == path) return;
  }
  std::string line;
  std::string why;
  if (!Add(path, true, true, false, line, why)) return;
  // A null `used` means a hot plug, which is announced on its own line right away.
  if (used != nullptr) {
    Append(*used, line);
  } else {
    Say(line + " plugged in");
  }
}

void CEvdevInputReader::ScanFolder(std::string* used) {
  DIR* dir = opendir(iSetup.inputFolder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    if (names.size() >= kMaxFolderNames) break;
    if (IsEventNode(entry->d_name)) names.push_back(entry->d_name);
  }
  closedir(dir);
  // In number order: event2 before event10.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  for (const std::string& name : names) AddFound(iSetup.inputFolder + "/" + name, used);
}

void CEvdevInputReader::Watch() {
  // If this fails, iWatch stays -1, Pump skips the folder, and the constructor's message leaves
  // out the note about devices plugged in later.
  iWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (iWatch < 0) return;
  // IN_ATTRIB: a node made before its permissions let this process open it.
  if (inotify_add_watch(iWatch, iSetup.inputFolder.c_str(), IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0) {
    close(iWatch);
    iWatch = -1;
  }
}

void CEvdevInputReader::Take(Device& device, const input_event& event) {
  InputEvent sample;
  // One event can feed both roles of a device that is used for touch and keys.
  if (device.touch != nullptr && device.touch->Feed(event, sample)) iTouch.Push(sample);
  if (device.keys && event.type == EV_KEY) {
    // The event's value (press, release or repeat) goes to the map too; 0 means no key is
    // produced.
    const int32_t key = iSetup.keyMap.KeyFor(event.code, event.value);
    if (key != 0) iKeys.Push(key);
  }
}

bool CEvdevInputReader::ReadDevice(Device& device) {
  input_event event;
  for (int n = 0; n < kMaxEventsPerPass; ++n) {
    int rc = libevdev_next_event(device.evdev, LIBEVDEV_READ_FLAG_NORMAL, &event);
    if (rc == LIBEVDEV_READ_STATUS_SYNC) {
      // SYN_DROPPED: then the device's state as it is now, as events.
      Take(device, event);
      // Resync events are read until libevdev stops returning SYNC, up to kMaxSyncEvents. A device
      // that vanishes mid-resync is dropped; otherwise normal reading carries on.
      for (int m = 0; m < kMaxSyncEvents; ++m) {
        rc = libevdev_next_event(device.evdev, LIBEVDEV_READ_FLAG_SYNC, &event);
        if (rc != LIBEVDEV_READ_STATUS_SYNC) break;
        Take(device, event);
      }
      if (rc == -ENODEV) return false;
      continue;
    }
    // Any status other than success ends the pass; only -ENODEV drops the device, and -EAGAIN
    // (nothing waiting) or any other error keeps it.
    if (rc != LIBEVDEV_READ_STATUS_SUCCESS) return rc != -ENODEV;
    Take(device, event);
  }
  return true;
}

void CEvdevInputReader::Pump() {
  // The index only moves past a device that is kept, because erase shifts the next device into
  // slot i.
  for (size_t i = 0; i < iDevices.size();) {
    if (ReadDevice(iDevices[i])) {
      ++i;
      continue;
    }
    Say(iDevices[i].path + " (" + iDevices[i].name + ") is gone");
    Close(iDevices[i]);
    iDevices.erase(iDevices.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (iWatch < 0) return;
  alignas(inotify_event) char buffer[4096];
  bool rescan = false;
  // The descriptor is non-blocking, so the loop ends once read returns nothing or fails.
  for (;;) {
    const ssize_t n = read(iWatch, buffer, sizeof buffer);
    if (n <= 0) break;
    const char* end = buffer + n;
    // Records are walked one at a time, and a record cut off at the end of the buffer stops the
    // walk.
    for (const char* at = buffer; at + sizeof(inotify_event) <= end;) {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
      const char* name = at + sizeof(inotify_event);
      if (name + event->len > end) break;
      at = name + event->len;
      // On an overflow the kernel lost events, so the whole folder is scanned after the reads.
      if ((event->mask & IN_Q_OVERFLOW) != 0) rescan = true;
      // The kernel pads the name with NULs within len.
      if (event->len > 0 && std::memchr(name, '\0', event->len) != nullptr && IsEventNode(name))
        AddFound(iSetup.inputFolder + "/" + name, nullptr);
    }
  }
  // Events were lost: look at every node again.
  if (rescan) {
    std::string found;
    ScanFolder(&found);
    if (!found.empty()) Say(found + " plugged in");
  }
}

bool CEvdevInputReader::ReadTouch(InputEvent& event) {
  // While another process is active, nothing is pumped, and events stay queued in the kernel for
  // later.
  if (!IsActiveProcess(true)) return false;
  Pump();
  InputEvent sample;
  // Samples the shared repeat filter rejects are skipped, so one call can use up several queued
  // samples before it returns one.
  while (iTouch.Pop(sample)) {
    if (!PassTouchRepeatFilter(sample)) continue;
    event = sample;
    return true;
  }
  return false;
}

bool CEvdevInputReader::ReadKey(int32_t& key) {
  // Set first, so that key is 0 on every false return.
  key = 0;
  if (!IsActiveProcess(true)) return false;
  Pump();
  return iKeys.Pop(key);
}

MInputReader* CreateInputReader() {
  // The display exists before any input is read, as on the device.
  GetFrameBuffer();
  const BoardOptions& options = GetBoardOptions();
  EvdevReaderSetup setup;
  setup.touchDevices = options.touchDevices;
  setup.keyDevices = options.keyDevices;
  setup.mounting.width = options.width;
  setup.mounting.height = options.height;
  setup.mounting.rotate = options.rotate;
  setup.mounting.swapXY = options.swapXY;
  setup.mounting.invertX = options.invertX;
  setup.mounting.invertY = options.invertY;
  const BoardPanel& panel = GetBoardPanel();
  // A panel scale of 0 leaves panelWidth at 0, so MapTouchPoint maps the touch range straight onto
  // the logical screen.
  if (panel.scale != 0) {
    setup.mounting.panelWidth = panel.width;
    setup.mounting.panelHeight = panel.height;
    setup.mounting.left = panel.left;
    setup.mounting.top = panel.top;
    setup.mounting.scale = panel.scale;
  }
  if (!options.keymapFile.empty()) {
    std::vector<std::string> problems;
    // Each problem is printed; if the file cannot be read, setup.keyMap keeps its default
    // contents.
    const bool read = LoadKeyMapFile(options.keymapFile.c_str(), setup.keyMap, problems);
    for (const std::string& problem : problems) Say("--keymap " + options.keymapFile + ": " + problem);
    if (!read) Say("the built-in key map is used");
  }
  return new CEvdevInputReader(setup);
}
