#pragma once
// What the emulator lends a card that lacks what the program needs to show
// it as a user expects: the name filters (without kestrel/config.txt the
// program lists no names) and a skin (without one it draws with its built-in
// font). Lent files are put in place inside the sandbox only (emu/card_view.h).

#include <string>
#include <vector>

#include "emu/emu_options.h"

// The places below the card.
constexpr const char* kConfigBelowCard = "kestrel/config.txt";
constexpr const char* kSkinBelowCard = "skin";

struct CardHolds {
  bool config = false;  // kestrel/config.txt, a file
  bool skin = false;    // skin, a folder
};

CardHolds LookAtCard(const std::string& card);

struct CardLending {
  bool config = false;
  std::string configText;  // the lent kestrel/config.txt
  bool skin = false;       // the demo's skin folder
  // Lines for the user: why a list will be empty or the font plain, and what is lent.
  std::vector<std::string> notes;
};

CardLending PlanCardLending(const EmuOptions& options, const CardHolds& holds);
