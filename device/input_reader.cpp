#include "device/input_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "device/device_seams.h"
#include "device/frame_buffer.h"
#include "device/process_registry.h"

namespace {

constexpr size_t kRecordSize = 8;
// Samples within this many pixels of the last delivered one, at the same
// pressure, are repeats.
constexpr int32_t kRepeatDistance = 4;

// The last delivered touch sample, shared by every reader of the process;
// it starts as an all-zero sample.
InputEvent gLastTouch = {0, 0, 0};

std::unique_ptr<MInputReader> gOwned;
MInputReader* gReader = nullptr;

// Signed 16-bit little-endian field of a record.
int32_t Field(const uint8_t* record, int index) {
  uint16_t u = static_cast<uint16_t>(record[2 * index] | (record[2 * index + 1] << 8));
  return static_cast<int16_t>(u);
}

int32_t Distance(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

bool ReadRecord(int fd, uint8_t (&record)[kRecordSize]) {
  if (fd < 0) return false;
  return read(fd, record, kRecordSize) == static_cast<ssize_t>(kRecordSize);
}

}  // namespace

bool PassTouchRepeatFilter(const InputEvent& sample) {
  // A dropped repeat leaves the reference where it was.
  if (sample.pressure == gLastTouch.pressure && Distance(sample.x, gLastTouch.x) <= kRepeatDistance &&
      Distance(sample.y, gLastTouch.y) <= kRepeatDistance)
    return false;
  gLastTouch = sample;
  return true;
}

int32_t RemoteKeyCode(uint8_t raw) {
  // Indexed by the raw number.
  static const int32_t kCodes[] = {0,
                                   kRemotePageDown,
                                   kRemoteKeyboard,
                                   kRemoteUp,
                                   kRemoteFocusForward,
                                   kRemoteCapital,
                                   kRemotePageUp,
                                   kRemoteFocusBack,
                                   kRemoteDown,
                                   kRemoteSmall,
                                   kRemoteOk};
  return raw < sizeof kCodes / sizeof kCodes[0] ? kCodes[raw] : 0;
}

CNoxInputReader::CNoxInputReader(const char* touchPath, const char* remotePath) : iTouch(-1), iRemote(-1) {
  // The display exists before any input is read: a touch is a point on that
  // screen, and the handler of the first sample may draw at once.
  GetFrameBuffer();
  iTouch = open(touchPath, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (iTouch < 0) iTouch = open(touchPath, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  iRemote = open(remotePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

CNoxInputReader::~CNoxInputReader() {
  if (iTouch >= 0) close(iTouch);
  if (iRemote >= 0) close(iRemote);
}

bool CNoxInputReader::ReadTouch(InputEvent& event) {
  if (!IsActiveProcess(true)) return false;
  uint8_t record[kRecordSize];
  if (!ReadRecord(iTouch, record)) return false;
  const InputEvent sample = {Field(record, 1), Field(record, 2), Field(record, 0)};
  if (!PassTouchRepeatFilter(sample)) return false;
  event = sample;
  return true;
}

bool CNoxInputReader::ReadKey(int32_t& key) {
  key = 0;
  if (!IsActiveProcess(true)) return false;
  uint8_t record[kRecordSize];
  if (!ReadRecord(iRemote, record)) return false;
  key = RemoteKeyCode(record[5]);
  return true;
}

MInputReader* GetInputReader() {
  if (gReader == nullptr) {
    gOwned.reset(CreateInputReader());
    gReader = gOwned.get();
  }
  return gReader;
}

void SetInputReaderForTesting(MInputReader* reader) {
  gOwned.reset();
  gReader = reader;
}

void device_reset::InputReader() {
  SetInputReaderForTesting(nullptr);
  gLastTouch = InputEvent{0, 0, 0};
}
