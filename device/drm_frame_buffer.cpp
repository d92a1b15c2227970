// The board display piece (library device_kms): everything that talks to
// DRM/KMS is in this file. What it can do without a device (the scale, the
// conversion) is in scaled_blit.cpp.
#include "device/drm_frame_buffer.h"

#include <drm.h>
#include <drm_mode.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xf86drm.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "device/board_options.h"

namespace {

// The kernel's numbers are not trusted: only this many of each are looked
// at, and larger modes and buffers are refused.
constexpr int kMaxConnectors = 32;
constexpr int kMaxModes = 128;
constexpr int kMaxEncoders = 32;
constexpr int kMaxCrtcs = 32;
constexpr uint32_t kCards = 16;
constexpr uint32_t kMaxModeSide = 8192;
constexpr uint64_t kMaxScanoutBytes = uint64_t{256} << 20;

// The copy that the signal handlers put back; written before they are armed.
DrmDisplayState gRestore;
pid_t gRestoreOwner = 0;
volatile sig_atomic_t gArmed = 0;
struct sigaction gPreviousTerm;
struct sigaction gPreviousInt;

// Puts the CRTC back and lets the device go. Only ioctls and close: the
// signal handlers call it.
void PutBack(const DrmDisplayState& s) {
  if (s.fd < 0) return;
  if (s.crtcSet) {
    uint32_t connector = s.connectorId;
    drmModeModeInfo mode = s.savedMode;
    if (s.savedModeValid && s.savedFb != 0) {
      drmModeSetCrtc(s.fd, s.crtcId, s.savedFb, s.savedX, s.savedY, &connector, 1, &mode);
    } else {
      drmModeSetCrtc(s.fd, s.crtcId, 0, 0, 0, nullptr, 0, nullptr);
    }
    drmDropMaster(s.fd);
  }
  if (s.fbId != 0) drmModeRmFB(s.fd, s.fbId);
  if (s.haveDumb) {
    drm_mode_destroy_dumb destroy{};
    destroy.handle = s.dumbHandle;
    drmIoctl(s.fd, DRM_IOCTL_MODE_DESTROY_DUMB, &destroy);
  }
  close(s.fd);
}

void OnTerminate(int sig) {
  const int savedErrno = errno;
  // A forked child never touches its parent's display.
  if (gArmed != 0 && getpid() == gRestoreOwner) {
    gArmed = 0;
    PutBack(gRestore);
  }
  // The default action, so the process ends by the signal as it would have.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
  errno = savedErrno;
}

void TerminationSignals(sigset_t& set) {
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
}

// A signal the process ignores stays ignored.
void Catch(int sig, struct sigaction& previous) {
  struct sigaction act {};
  sigaction(sig, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;
  act.sa_handler = OnTerminate;
  TerminationSignals(act.sa_mask);
  sigaction(sig, &act, nullptr);
}

void Arm(const DrmDisplayState& state) {
  if (gArmed != 0) return;  // one display per process
  gRestore = state;
  gRestoreOwner = getpid();
  gArmed = 1;
  Catch(SIGTERM, gPreviousTerm);
  Catch(SIGINT, gPreviousInt);
}

// Disarms with the signals held, so that one arriving meanwhile finds the
// display put back and then takes its previous action.
void Disarm(sigset_t& held) {
  sigset_t set;
  TerminationSignals(set);
  sigprocmask(SIG_BLOCK, &set, &held);
  if (gArmed != 0) {
    gArmed = 0;
    sigaction(SIGTERM, &gPreviousTerm, nullptr);
    sigaction(SIGINT, &gPreviousInt, nullptr);
  }
}

const char* Reason(char* why, size_t size, const char* what, int error) {
  std::snprintf(why, size, "%s: %s", what, std::strerror(error));
  return why;
}

// The mode the connector prefers, else its first, among the first
// kMaxModes; null when it has none of a size we can use.
const drmModeModeInfo* ChooseMode(const drmModeConnector& c) {
  const drmModeModeInfo* first = nullptr;
  const int n = c.count_modes < kMaxModes ? c.count_modes : kMaxModes;
  for (int i = 0; i < n; ++i) {
    const drmModeModeInfo& m = c.modes[i];
    if (m.hdisplay == 0 || m.vdisplay == 0 || m.hdisplay > kMaxModeSide || m.vdisplay > kMaxModeSide) continue;
    if ((m.type & DRM_MODE_TYPE_PREFERRED) != 0) return &m;
    if (first == nullptr) first = &m;
  }
  return first;
}

// The CRTC the connector's encoder drives now, else the first one an
// encoder of the connector can drive; 0 for none.
uint32_t ChooseCrtc(int fd, const drmModeRes& res, const drmModeConnector& c) {
  if (c.encoder_id != 0) {
    if (drmModeEncoder* e = drmModeGetEncoder(fd, c.encoder_id)) {
      const uint32_t crtc = e->crtc_id;
      drmModeFreeEncoder(e);
      if (crtc != 0) return crtc;
    }
  }
  const int encoders = c.count_encoders < kMaxEncoders ? c.count_encoders : kMaxEncoders;
  const int crtcs = res.count_crtcs < kMaxCrtcs ? res.count_crtcs : kMaxCrtcs;
  for (int i = 0; i < encoders; ++i) {
    drmModeEncoder* e = drmModeGetEncoder(fd, c.encoders[i]);
    if (e == nullptr) continue;
    const uint32_t possible = e->possible_crtcs;
    drmModeFreeEncoder(e);
    for (int k = 0; k < crtcs; ++k)
      if ((possible & (1u << k)) != 0 && res.crtcs[k] != 0) return res.crtcs[k];
  }
  return 0;
}

// The first connected connector with a usable mode, its mode and a CRTC for
// it. False with `why` filled.
struct Output {
  uint32_t connectorId = 0;
  drmModeModeInfo mode{};
  uint32_t crtcId = 0;
};
bool FindOutput(int fd, Output& out, char* why, size_t whySize) {
  drmModeRes* res = drmModeGetResources(fd);
  if (res == nullptr) {
    Reason(why, whySize, "not a KMS device", errno);
    return false;
  }
  bool connected = false;
  bool found = false;
  const int n = res->count_connectors < kMaxConnectors ? res->count_connectors : kMaxConnectors;
  for (int i = 0; i < n && !found; ++i) {
    drmModeConnector* c = drmModeGetConnector(fd, res->connectors[i]);
    if (c == nullptr) continue;
    if (c->connection == DRM_MODE_CONNECTED) {
      connected = true;
      if (const drmModeModeInfo* mode = ChooseMode(*c)) {
        found = true;
        out.connectorId = c->connector_id;
        out.mode = *mode;
        out.crtcId = ChooseCrtc(fd, *res, *c);
      }
    }
    drmModeFreeConnector(c);
  }
  drmModeFreeResources(res);
  if (!found) {
    std::snprintf(why, whySize, "%s", connected ? "no connected connector has a mode" : "no connected connector");
  } else if (out.crtcId == 0) {
    std::snprintf(why, whySize, "no CRTC can drive connector %u", out.connectorId);
    return false;
  }
  return found;
}

int OpenDevice(const char* path) { return open(path, O_RDWR | O_CLOEXEC); }

}  // namespace

CDrmFrameBuffer::CDrmFrameBuffer(const char* device, uint32_t width, uint32_t height)
    : iWidth(width), iHeight(height) {
  char why[192] = "";
  char card[32];
  const char* shown = device;
  bool ok = false;
  if (device != nullptr && *device != '\0') {
    iState.fd = OpenDevice(device);
    if (iState.fd < 0) {
      Reason(why, sizeof why, "cannot open it", errno);
    } else {
      ok = Start(device, why, sizeof why);
    }
  } else {
    shown = "/dev/dri/card0..card15";
    std::snprintf(why, sizeof why, "no device with a connected connector that has a mode");
    for (uint32_t i = 0; i < kCards && iState.fd < 0; ++i) {
      std::snprintf(card, sizeof card, "/dev/dri/card%u", i);
      const int fd = OpenDevice(card);
      if (fd < 0) continue;
      Output probe;
      char skip[192];
      if (FindOutput(fd, probe, skip, sizeof skip)) {
        iState.fd = fd;
        shown = card;
        ok = Start(card, why, sizeof why);
      } else {
        close(fd);
      }
    }
  }
  if (!ok) {
    Release();
    std::printf("kestrel-kms: %s: %s; nothing is drawn\n", shown, why);
  }
  std::fflush(stdout);
}

bool CDrmFrameBuffer::Start(const char* path, char* why, size_t whySize) {
  Output out;
  if (!FindOutput(iState.fd, out, why, whySize)) return false;
  iState.connectorId = out.connectorId;
  iState.crtcId = out.crtcId;
  const uint32_t modeWidth = out.mode.hdisplay, modeHeight = out.mode.vdisplay;
  if (!ChooseScaledPlacement(modeWidth, modeHeight, iWidth, iHeight, iPlacement)) {
    std::snprintf(why, whySize, "connector %u: mode %ux%u is smaller than the %ux%u screen", out.connectorId,
                  modeWidth, modeHeight, iWidth, iHeight);
    return false;
  }
  uint64_t dumb = 0;
  if (drmGetCap(iState.fd, DRM_CAP_DUMB_BUFFER, &dumb) != 0 || dumb == 0) {
    std::snprintf(why, whySize, "no dumb buffers");
    return false;
  }
  uint64_t depth = 0;
  const bool prefer16 = drmGetCap(iState.fd, DRM_CAP_DUMB_PREFERRED_DEPTH, &depth) == 0 && depth == 16;
  const uint32_t first = prefer16 ? 16 : 32, second = prefer16 ? 32 : 16;
  if (!MakeScanout(modeWidth, modeHeight, first, why, whySize) &&
      !MakeScanout(modeWidth, modeHeight, second, why, whySize)) {
    return false;
  }
  // The mode as found, to be put back.
  if (drmModeCrtc* crtc = drmModeGetCrtc(iState.fd, iState.crtcId)) {
    iState.savedFb = crtc->buffer_id;
    iState.savedX = crtc->x;
    iState.savedY = crtc->y;
    iState.savedModeValid = crtc->mode_valid != 0;
    iState.savedMode = crtc->mode;
    drmModeFreeCrtc(crtc);
  }
  // Master already when the device was opened first; otherwise asked for now.
  // Setting the mode tells whether we have it.
  drmSetMaster(iState.fd);
  uint32_t connector = iState.connectorId;
  if (drmModeSetCrtc(iState.fd, iState.crtcId, iState.fbId, 0, 0, &connector, 1, &out.mode) != 0) {
    const int error = errno;
    std::snprintf(why, whySize, "connector %u: cannot set mode %ux%u: %s%s", out.connectorId, modeWidth,
                  modeHeight, std::strerror(error),
                  error == EACCES || error == EPERM ? " (another program is the DRM master)" : "");
    return false;
  }
  iState.crtcSet = true;
  iPixels.reset(new uint8_t[size_t{iWidth} * iHeight * 2]());
  // A touch panel spans the whole mode, border included.
  BoardPanel panel;
  panel.width = modeWidth;
  panel.height = modeHeight;
  panel.left = iPlacement.left;
  panel.top = iPlacement.top;
  panel.scale = iPlacement.scale;
  SetBoardPanel(panel);
  Arm(iState);
  std::printf("kestrel-kms: %s connector %u, mode %ux%u, %u bpp: the %ux%u screen scaled %u\n", path,
              out.connectorId, modeWidth, modeHeight, iTarget.bitsPerPixel, iWidth, iHeight, iPlacement.scale);
  return true;
}

bool CDrmFrameBuffer::MakeScanout(uint32_t modeWidth, uint32_t modeHeight, uint32_t bpp, char* why,
                                  size_t whySize) {
  const int fd = iState.fd;
  drm_mode_create_dumb create{};
  create.width = modeWidth;
  create.height = modeHeight;
  create.bpp = bpp;
  if (drmIoctl(fd, DRM_IOCTL_MODE_CREATE_DUMB, &create) != 0) {
    Reason(why, whySize, bpp == 16 ? "no 16 bpp dumb buffer" : "no 32 bpp dumb buffer", errno);
    return false;
  }
  iState.dumbHandle = create.handle;
  iState.haveDumb = true;
  RowBuffer target;
  target.width = modeWidth;
  target.height = modeHeight;
  target.pitch = create.pitch;
  target.bitsPerPixel = bpp;
  drm_mode_map_dumb map{};
  map.handle = create.handle;
  void* p = MAP_FAILED;
  if (create.size == 0 || create.size > kMaxScanoutBytes) {
    std::snprintf(why, whySize, "a %u bpp dumb buffer of %llu bytes", bpp, static_cast<unsigned long long>(create.size));
  } else if (drmModeAddFB(fd, modeWidth, modeHeight, bpp == 16 ? 16 : 24, static_cast<uint8_t>(bpp), create.pitch,
                          create.handle, &iState.fbId) != 0) {
    Reason(why, whySize, bpp == 16 ? "no 16 bpp framebuffer" : "no 32 bpp framebuffer", errno);
    iState.fbId = 0;
  } else if (drmIoctl(fd, DRM_IOCTL_MODE_MAP_DUMB, &map) != 0 ||
             (p = mmap(nullptr, static_cast<size_t>(create.size), PROT_READ | PROT_WRITE, MAP_SHARED, fd,
                       static_cast<off_t>(map.offset))) == MAP_FAILED) {
    Reason(why, whySize, "cannot map the dumb buffer", errno);
  } else {
    target.pixels = static_cast<uint8_t*>(p);
    target.bytes = static_cast<size_t>(create.size);
    // The rows the kernel describes must lie in the bytes it gave.
    if (PlacementFits(target, iWidth, iHeight, iPlacement)) {
      iMap = target.pixels;
      iMapBytes = target.bytes;
      std::memset(iMap, 0, iMapBytes);  // the border stays this black
      iTarget = target;
      return true;
    }
    std::snprintf(why, whySize, "a %u bpp dumb buffer of pitch %u in %llu bytes for mode %ux%u", bpp, create.pitch,
                  static_cast<unsigned long long>(create.size), modeWidth, modeHeight);
    munmap(p, target.bytes);
  }
  // Undone, so that the other depth can be tried.
  if (iState.fbId != 0) drmModeRmFB(fd, iState.fbId);
  iState.fbId = 0;
  drm_mode_destroy_dumb destroy{};
  destroy.handle = create.handle;
  drmIoctl(fd, DRM_IOCTL_MODE_DESTROY_DUMB, &destroy);
  iState.haveDumb = false;
  return false;
}

void CDrmFrameBuffer::Release() {
  if (iPixels) SetBoardPanel(BoardPanel());
  iPixels.reset();
  if (iMap != nullptr) munmap(iMap, iMapBytes);
  iMap = nullptr;
  iTarget = RowBuffer();
  PutBack(iState);
  iState = DrmDisplayState();
}

CDrmFrameBuffer::~CDrmFrameBuffer() {
  sigset_t held;
  Disarm(held);
  Release();
  sigprocmask(SIG_SETMASK, &held, nullptr);
}

void CDrmFrameBuffer::Present() {
  if (!iPixels || !iBlit.Draw(iPixels.get(), iWidth, iHeight, iTarget, iPlacement) || !iTellDirty) return;
  // Drivers that scan the buffer out directly have no such call.
  drmModeClip clip{};
  clip.x1 = static_cast<uint16_t>(iPlacement.left);
  clip.y1 = static_cast<uint16_t>(iPlacement.top);
  clip.x2 = static_cast<uint16_t>(iPlacement.left + iWidth * iPlacement.scale);
  clip.y2 = static_cast<uint16_t>(iPlacement.top + iHeight * iPlacement.scale);
  const int r = drmModeDirtyFB(iState.fd, iState.fbId, &clip, 1);
  if (r == -ENOSYS || r == -EINVAL || r == -EOPNOTSUPP) iTellDirty = false;
}

MFrameBuffer* CreateDisplayFrameBuffer(const char*) {
  const BoardOptions& options = GetBoardOptions();
  return new CDrmFrameBuffer(options.drmDevice.c_str(), options.width, options.height);
}
