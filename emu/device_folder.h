#pragma once
// The emulated device's files on the host, in a fresh folder under $TMPDIR:
// the display file (all black, mapped here as the program maps it), the FIFOs
// of the touch screen and the remote, the device's /var/run and its
// /proc/corvina with the model number. The sandbox binds each at its place.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "emu/display_reader.h"

class CDeviceFolder {
 public:
  CDeviceFolder() = default;
  ~CDeviceFolder() { Remove(); }
  CDeviceFolder(const CDeviceFolder&) = delete;
  CDeviceFolder& operator=(const CDeviceFolder&) = delete;

  // Makes the folder and its files for a display of `model`. False with the
  // reason; what was made stays until Remove.
  bool Make(const DisplayModel& model, std::string& error);
  // Unmaps the display and removes the folder with all it holds.
  void Remove();

  // The folder on the host, empty before Make.
  const std::string& Path() const { return iPath; }
  // The display memory, nullptr before Make maps it.
  uint8_t* Display() const { return iDisplay; }
  std::string TouchFifo() const { return iPath + "/ts"; }
  std::string RemoteFifo() const { return iPath + "/remote"; }
  std::string RunFolder() const { return iPath + "/run"; }
  // Writes `text` to the file `name` in the folder, readable by the program;
  // its path, or empty when it cannot be written.
  std::string WriteFile(const std::string& name, const std::string& text) const;
  // {host, inside} for each of the device's places.
  std::vector<std::pair<std::string, std::string>> SandboxBinds() const;

 private:
  std::string iPath;
  uint8_t* iDisplay = nullptr;
  size_t iDisplayBytes = 0;
};
