/*
 * Decides what the emulator lends a card: LookAtCard checks on the host whether the card holds the
 * config file and the skin folder, and PlanCardLending combines that with the options into the
 * flags, the lent config text and the notes for the user.
 */
#include "emu/card_lending.h"

#include <sys/stat.h>

namespace {

bool Is(const std::string& path, mode_t kind) {
  struct stat st;
  // stat follows links, so a link to a regular file counts as the file.
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

std::string Describe(const std::vector<std::string>& filters) {
  if (filters.size() == 1 && filters[0].empty()) return "the empty filter, which every name passes";
  std::string text = filters.size() == 1 ? "the filter " : "the filters ";
  for (size_t i = 0; i < filters.size(); ++i) {
    // For {"a", "b", "c"} this gives the filters "a", "b" and "c".
    if (i > 0) text += i + 1 == filters.size() ? " and " : ", ";
    text += "\"" + filters[i] + "\"";
  }
  return text;
}

constexpr const char* kNotWritten = ", read-only; the card itself is not written";

}  // namespace

CardHolds LookAtCard(const std::string& card) {
  CardHolds h;
  h.config = Is(card + "/" + kConfigBelowCard, S_IFREG);
  h.skin = Is(card + "/" + kSkinBelowCard, S_IFDIR);
  return h;
}

CardLending PlanCardLending(const EmuOptions& o, const CardHolds& holds) {
  CardLending plan;
  // A writable card is the user's to change: nothing is lent over it.
  const bool lendMissing = o.lendMissing && !o.writableCard;
  std::vector<std::string> filters = o.filters;
  // No filters given on a read-only card that lacks the config: one empty filter is lent, which
  // gives an empty config text.
  if (filters.empty() && lendMissing && !holds.config) filters = {""};
  if (!filters.empty()) {
    plan.config = true;
    // One filter per line with no newline after the last: {"a", "b"} gives "a\nb".
    for (size_t i = 0; i < filters.size(); ++i) plan.configText += (i > 0 ? "\n" : "") + filters[i];
    plan.notes.push_back(std::string("lending ") + kConfigBelowCard + " with " + Describe(filters) + kNotWritten);
  } else if (!holds.config) {
    plan.notes.push_back(std::string("the card has no ") + kConfigBelowCard + ", so the program lists no names: " +
                         (o.writableCard ? "put one filter per line in it (an empty file lets every name through)"
                                         : "--filter TEXT lends it a filter line (repeatable), --filter '' lets "
                                           "every name through"));
  }
  // demoSkin lends the skin even over a writable card or one that has its own skin.
  plan.skin = o.demoSkin || (lendMissing && !holds.skin);
  if (plan.skin) {
    plan.notes.push_back(std::string("lending the demo's ") + kSkinBelowCard + " folder" + kNotWritten);
  } else if (!holds.skin) {
    plan.notes.push_back(std::string("the card has no ") + kSkinBelowCard +
                         " folder, so the program draws with its built-in font: " +
                         (o.writableCard ? "copy a skin folder onto it" : "--demo-skin lends it the demo's skin"));
  }
  return plan;
}
