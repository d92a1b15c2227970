#include "emu/shrink.h"

namespace {

// The candidate without [from, from + n).
std::vector<size_t> Without(const std::vector<size_t>& events, size_t from, size_t n) {
  std::vector<size_t> out(events.begin(), events.begin() + static_cast<long>(from));
  out.insert(out.end(), events.begin() + static_cast<long>(from + n), events.end());
  return out;
}

}  // namespace

ShrinkResult ShrinkEvents(size_t count, size_t failedAt, const ShrinkPredicate& fails, int maxTries) {
  ShrinkResult r;
  // Nothing after the failing event can have caused it.
  const size_t end = failedAt < count ? failedAt + 1 : count;
  for (size_t i = 0; i < end; ++i) r.kept.push_back(i);
  // Tries one candidate; on a failure it becomes the kept one, cut after where it failed.
  auto attempt = [&](const std::vector<size_t>& candidate) {
    if (r.tries >= maxTries) {
      r.capped = true;
      return false;
    }
    ++r.tries;
    const std::optional<size_t> at = fails(candidate);
    if (!at) return false;
    r.kept.assign(candidate.begin(), candidate.begin() + static_cast<long>(*at < candidate.size() ? *at + 1 : candidate.size()));
    return true;
  };
  // Runs of neighbours, from half the events down to two.
  for (size_t chunk = r.kept.size() / 2; chunk >= 2 && !r.capped; chunk /= 2) {
    size_t from = 0;
    while (from < r.kept.size() && !r.capped) {
      const size_t n = from + chunk <= r.kept.size() ? chunk : r.kept.size() - from;
      if (!attempt(Without(r.kept, from, n))) from += n;
    }
  }
  // Then one by one, until a whole pass removes none.
  bool removed = true;
  while (removed && !r.capped) {
    removed = false;
    size_t i = 0;
    while (i < r.kept.size() && !r.capped) {
      if (attempt(Without(r.kept, i, 1)))
        removed = true;
      else
        ++i;
    }
  }
  return r;
}
