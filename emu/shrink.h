#pragma once
// Shrinks a failing run of events to fewer events that still fail: first
// halves, quarters and smaller runs of neighbours removed, then single events
// one by one, each candidate kept when it still fails. Every try is a fresh
// run, so the number of tries is capped. Pure: the caller's predicate runs
// the candidates.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// Runs `candidate` (indices of the original events, in order) and tells
// whether it still fails; when it does, at which position of the candidate
// the failure showed, so that the events after it are dropped too (the
// candidate's size or more: after its last event, on the way out).
using ShrinkPredicate = std::function<std::optional<size_t>(const std::vector<size_t>& candidate)>;

struct ShrinkResult {
  std::vector<size_t> kept;  // the smallest failing candidate found
  int tries = 0;
  bool capped = false;  // stopped at the cap on tries, not at a fixed point
};

// `count` events failed at position `failedAt` (`count` or more: after the
// last); at most `maxTries` runs. The empty candidate is tried too.
ShrinkResult ShrinkEvents(size_t count, size_t failedAt, const ShrinkPredicate& fails, int maxTries);
