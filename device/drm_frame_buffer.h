#pragma once
// CDrmFrameBuffer: the board's display through DRM/KMS. Drawing goes to the
// logical screen in ordinary memory (the board options' size, 16 bits, the
// column layout); Present draws it, scaled and centred on black, into a dumb
// buffer that the connector's CRTC scans out. The CRTC as it was found is
// put back at destruction, and on SIGTERM or SIGINT before the signal ends
// the process.

#include <cstddef>
#include <cstdint>
#include <memory>

#include <xf86drmMode.h>

#include "device/frame_buffer.h"
#include "device/scaled_blit.h"

// What the display holds on the device, and what putting the CRTC back
// needs: plain numbers, so that a signal handler can use a copy.
struct DrmDisplayState {
  int fd = -1;
  uint32_t connectorId = 0;
  uint32_t crtcId = 0;
  uint32_t fbId = 0;
  uint32_t dumbHandle = 0;
  bool haveDumb = false;
  // The CRTC before ours was set: its framebuffer, position and mode.
  bool crtcSet = false;
  uint32_t savedFb = 0;
  uint32_t savedX = 0;
  uint32_t savedY = 0;
  bool savedModeValid = false;
  drmModeModeInfo savedMode = {};
};

class CDrmFrameBuffer : public MFrameBuffer {
 public:
  // Opens `device` (empty: the first /dev/dri/card0..card15 with a connected
  // connector that has a mode) for a width x height logical screen. On any
  // failure prints one line naming the device and the reason, and has zero
  // geometry and a null buffer.
  CDrmFrameBuffer(const char* device, uint32_t width, uint32_t height);
  ~CDrmFrameBuffer() override;
  CDrmFrameBuffer(const CDrmFrameBuffer&) = delete;
  CDrmFrameBuffer& operator=(const CDrmFrameBuffer&) = delete;

  uint8_t* GetBuffer() override { return iPixels.get(); }
  uint32_t GetWidth() override { return iPixels ? iWidth : 0; }
  uint32_t GetHeight() override { return iPixels ? iHeight : 0; }
  uint32_t GetBitsPerPixel() override { return iPixels ? 16 : 0; }
  int32_t GetPixelOffset(int32_t x, int32_t y) override { return ColumnLayoutOffset(x, y, GetHeight(), 2); }
  void Present() override;

 private:
  // Sets the display up on an opened device; false with `why` filled.
  bool Start(const char* path, char* why, size_t whySize);
  bool MakeScanout(uint32_t modeWidth, uint32_t modeHeight, uint32_t bpp, char* why, size_t whySize);
  void Release();

  uint32_t iWidth;
  uint32_t iHeight;
  std::unique_ptr<uint8_t[]> iPixels;
  DrmDisplayState iState;
  uint8_t* iMap = nullptr;
  size_t iMapBytes = 0;
  RowBuffer iTarget;
  ScaledPlacement iPlacement;
  CScaledBlit iBlit;
  // Cleared when the driver answers that it has no dirty-rectangle call.
  bool iTellDirty = true;
};
