#pragma once
// A fingerprint of a card folder, to prove that a run left the card as it
// found it: every entry's path, kind, mode and size, a link's target, and a
// regular file's bytes. Links are never followed and FIFOs never opened.
// A file's holes are skipped by their place (SEEK_DATA/SEEK_HOLE), so a
// 2 GiB sparse file costs what its data costs, not 2 GiB of reading; data
// written into a hole moves the extents and so changes the fingerprint.
// Host tools only.

#include <cstdint>
#include <string>

struct CardChecksum {
  uint64_t hash = 0;
  uint64_t entries = 0;  // the folder itself included
};

// False, with the reason in `why`, when `folder` cannot be opened as a
// folder. An entry inside that cannot be read counts by its kind and the
// reason, so the fingerprint stays the same from run to run.
bool ComputeCardChecksum(const std::string& folder, CardChecksum& sum, std::string& why);
