#pragma once
// The emulated device's input as the program is fed it: touch and remote
// records queued into their FIFOs, what the program has not read yet, and
// how long each touch took to change the display (the program's latency).
// The paced sends, which wait for the program to take a record, tick the
// whole device and are CEmuDevice's.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "emu/input_writer.h"

class CInputFeed {
 public:
  using Clock = std::chrono::steady_clock;

  bool Open(const std::string& touchFifo, const std::string& remoteFifo) {
    return iWriter.Open(touchFifo, remoteFifo);
  }
  // Queued at once; false when the FIFO is full.
  bool Touch(int16_t pressure, int16_t x, int16_t y, Clock::time_point now);
  bool Key(int32_t code) { return iWriter.Key(code); }
  // Bytes queued and not yet read by the program.
  size_t Pending() const { return iWriter.Pending(); }

  // Latencies kept: a scenario's figures need far fewer, and a long window
  // session must not grow the list without end.
  static constexpr size_t kMaxLatencies = 65536;

  // The display changed at `now`: the first change after a touch ends that
  // touch's latency, kept while there is room.
  void DisplayChanged(Clock::time_point now);
  const std::vector<Clock::duration>& TouchLatencies() const { return iLatencies; }

 private:
  CInputWriter iWriter;
  Clock::time_point iTouchWritten{};
  bool iTouchAwaitingChange = false;
  std::vector<Clock::duration> iLatencies;
};
