/*
 * Queues touches through the writer and times each touch until the next display change, keeping at
 * most kMaxLatencies of those times.
 */
#include "emu/input_feed.h"

bool CInputFeed::Touch(int16_t pressure, int16_t x, int16_t y, Clock::time_point now) {
  if (!iWriter.Touch(pressure, x, y)) return false;
  iTouchWritten = now;
  iTouchAwaitingChange = true;
  return true;
}

void CInputFeed::DisplayChanged(Clock::time_point now) {
  if (!iTouchAwaitingChange) return;
  if (iLatencies.size() < kMaxLatencies) iLatencies.push_back(now - iTouchWritten);
  iTouchAwaitingChange = false;
}
