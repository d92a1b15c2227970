/*
 * Builds the emulated device's files on the host: Make creates a fresh temporary folder, the run
 * and corvina folders, the two FIFOs, the model file and the display file, which it maps shared.
 * SandboxBinds pairs each host path with its place inside the sandbox, and Remove unmaps the
 * display and deletes the tree. All paths derive from iPath, so they are meaningful only after
 * Make.
 */
#include "emu/device_folder.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "emu/sandbox.h"

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

void RemoveTree(const std::string& path) {
  // FTW_DEPTH removes the entries before their folder, and FTW_PHYS removes links themselves
  // rather than their targets.
  if (!path.empty()) nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool WriteText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  bool ok = std::fputs(text.c_str(), f) >= 0;
  // fclose runs even when fputs failed, and both must succeed.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace

bool CDeviceFolder::Make(const DisplayModel& model, std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  // Only an absolute TMPDIR is used; anything else falls back to /tmp.
  std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/kestrel-emu.XXXXXX";
  // mkdtemp replaces the Xs inside pattern itself, which then holds the folder's name.
  if (mkdtemp(&pattern[0]) == nullptr) {
    error = "cannot make the device's folder " + pattern + ": " + std::strerror(errno);
    return false;
  }
  iPath = pattern;
  // Readable and writable for the program, which runs under another uid.
  chmod(iPath.c_str(), 0755);
  const std::string run = RunFolder(), corvina = iPath + "/corvina";
  if (mkdir(run.c_str(), 0777) != 0 || mkdir(corvina.c_str(), 0755) != 0 ||
      mkfifo(TouchFifo().c_str(), 0666) != 0 || mkfifo(RemoteFifo().c_str(), 0666) != 0) {
    error = "cannot make the device's files in " + iPath + ": " + std::strerror(errno);
    return false;
  }
  // mkdir's mode is masked by the umask: with 022 the 0777 becomes 0755, so it is set again here.
  chmod(run.c_str(), 0777);
  // Model 144 writes "144\n".
  if (!WriteText(corvina + "/modelid", std::to_string(model.model) + "\n")) {
    error = "cannot write " + corvina + "/modelid";
    return false;
  }
  // The display memory, all black, as the program maps it.
  const std::string fb = iPath + "/fb";
  const int fd = open(fb.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // ftruncate fills the file with zero bytes up to the display's size, which is the all-black
  // display.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(model.Bytes())) != 0) {
    if (fd >= 0) close(fd);
    error = "cannot make the display file " + fb;
    return false;
  }
  fchmod(fd, 0666);
  void* p = mmap(nullptr, model.Bytes(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid after the descriptor is closed.
  close(fd);
  if (p == MAP_FAILED) {
    error = "cannot map the display file " + fb;
    return false;
  }
  iDisplay = static_cast<uint8_t*>(p);
  // Kept for munmap, which needs the mapped length.
  iDisplayBytes = model.Bytes();
  return true;
}

std::string CDeviceFolder::WriteFile(const std::string& name, const std::string& text) const {
  const std::string path = iPath + "/" + name;
  // Empty before Make, since iPath is empty then.
  if (iPath.empty() || !WriteText(path, text) || chmod(path.c_str(), 0644) != 0) return std::string();
  return path;
}

std::vector<std::pair<std::string, std::string>> CDeviceFolder::SandboxBinds() const {
  return {{iPath + "/fb", "/dev/fb"},
          {TouchFifo(), "/dev/ts"},
          {RemoteFifo(), "/dev/remote"},
          {RunFolder(), SandboxRunDir()},
          {iPath + "/corvina", "/proc/corvina"}};
}

void CDeviceFolder::Remove() {
  if (iDisplay != nullptr) {
    // Unmapped before the tree goes, which removes the display file.
    munmap(iDisplay, iDisplayBytes);
    iDisplay = nullptr;
  }
  RemoveTree(iPath);
  iPath.clear();
}
