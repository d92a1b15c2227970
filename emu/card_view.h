#pragma once
// The card with host files lent over it, for a run that must not write the
// card: /mnt/sdcard becomes a read-only folder mount that holds each of the
// card's own entries bound at its name (a link made again with its target),
// except where a lent file or folder takes the place. A folder on the way to
// a lent one is composed the same way, so its other entries stay. Binding the
// lent file over the card folder itself would need a mount point in the card
// where it has none; here nothing is made or changed in the card folder.
// The entries are those the card holds when the view is composed.

#include <string>
#include <utility>
#include <vector>

#include "emu/sandbox.h"

// Where the card is inside the sandbox.
constexpr const char* kCardMount = "/mnt/sdcard";

// The most entries a view holds, and the most bytes of their paths: each is
// a mount made at start and an argument of the sandbox's command line.
constexpr size_t kMaxCardViewEntries = 10000;
constexpr size_t kMaxCardViewBytes = 1u << 20;

// {host path, path below the card ("kestrel/config.txt")} of one lent file or folder.
using LentEntry = std::pair<std::string, std::string>;

// The steps that make the view of `card` with `lent` over it. False with the
// reason: a card folder that cannot be read, a lent path that is not there or
// not a plain relative path, a view past the bounds above.
bool ComposeCardView(const std::string& card, const std::vector<LentEntry>& lent, std::vector<SandboxMount>& view,
                     std::string& error);
