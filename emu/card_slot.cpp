/*
 * Moves a card folder's entries to the aside folder "<card>.pulled" and back; Pull and Insert
 * share MoveEntries and the iPulled flag, which records whether anything may be aside.
 */
#include "emu/card_slot.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Moves every entry of `from` into `to`; false with the reason at the first that fails.
bool MoveEntries(const std::string& from, const std::string& to, std::string& why) {
  DIR* d = opendir(from.c_str());
  if (d == nullptr) {
    why = "cannot read " + from + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> names;
  // All names are read before any rename, so moving entries does not disturb the listing.
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  closedir(d);
  for (const std::string& n : names) {
    if (rename((from + "/" + n).c_str(), (to + "/" + n).c_str()) != 0) {
      why = "cannot move " + from + "/" + n + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace

bool CCardSlot::Pull(std::string& why) {
  if (!iWritable) {
    why = "pull-card needs --writable-card (the card's entries are moved)";
    return false;
  }
  if (iPulled) return true;
  // mkdir fails when the aside folder already exists, so a leftover from an earlier pull stops
  // this one.
  if (mkdir(Aside().c_str(), 0755) != 0) {
    why = "cannot make " + Aside() + ": " + std::strerror(errno);
    return false;
  }
  // Set before the move, so a pull that stops part-way still counts as pulled and Insert brings
  // back what went.
  iPulled = true;
  return MoveEntries(iCard, Aside(), why);
}

bool CCardSlot::Insert(std::string& why) {
  if (!iPulled) return true;
  // On failure iPulled stays true, so Insert can be called again for what is left.
  if (!MoveEntries(Aside(), iCard, why)) return false;
  // Its result is not checked; rmdir only removes the folder when it is empty.
  rmdir(Aside().c_str());
  iPulled = false;
  return true;
}
