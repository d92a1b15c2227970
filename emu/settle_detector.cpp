/*
 * Decides from reported picture hashes, program passes and times whether the display is busy,
 * settled or blinking. Changed and Stimulus move the baseline from which Check measures quiet, and
 * only Changed adds to the short history that Blinking reads.
 */
#include "emu/settle_detector.h"

void CSettleDetector::Changed(uint64_t hash, uint64_t passes, Clock::time_point now) {
  ++iChanges;
  iLastChange = now;
  iPassesAtChange = passes;
  if (iHistory.size() == kBlinkChanges) iHistory.erase(iHistory.begin());
  iHistory.push_back({hash, passes});
}

void CSettleDetector::Stimulus(uint64_t passes, Clock::time_point now) {
  // iChanges is kept, so a display that changed before the stimulus can settle without changing
  // again.
  iHistory.clear();
  iLastChange = now;
  iPassesAtChange = passes;
}

CSettleDetector::State CSettleDetector::Check(Clock::time_point now, bool programFound, uint64_t passes) const {
  const bool quiet = now - iLastChange >= kSettleTime && (!programFound || passes >= iPassesAtChange + kSettlePasses);
  if (iChanges > 0 && quiet) return State::kSettled;
  return Blinking(programFound, passes) ? State::kBlinking : State::kBusy;
}

bool CSettleDetector::Blinking(bool programFound, uint64_t passes) const {
  if (!programFound || iHistory.size() < kBlinkChanges) return false;
  const size_t n = iHistory.size();
  // Hashes A B A B at passes 10, 13, 16 and 19 count as blinking from pass 20 on; a gap of 2
  // passes, or four equal hashes, does not.
  for (size_t i = 2; i < n; ++i)
    if (iHistory[i].hash != iHistory[i - 2].hash) return false;
  if (iHistory[n - 1].hash == iHistory[n - 2].hash) return false;
  for (size_t i = 1; i < n; ++i)
    if (iHistory[i].passes < iHistory[i - 1].passes + kBlinkMinPasses) return false;
  return passes >= iPassesAtChange + 1;
}

const CRgbPicture& CSettleDetector::BlinkPicture(const CRgbPicture& a, const CRgbPicture& b) {
  return b.rgb < a.rgb ? b : a;
}
