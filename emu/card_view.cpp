/*
 * Builds the steps of the card view as SandboxMount entries. CViewComposer first checks each lent
 * entry, then adds a tmpfs at kCardMount with the card root's mode, walks the card in
 * ComposeFolder binding each own entry read-only or making its link again, and descends into
 * folders on the way to a lent path. After that, MakeFoldersTo makes the missing folders and each
 * lent entry is bound, and a last step remounts the view read-only. Add counts entries and bytes
 * against the limits, and ComposeCardView leaves the view empty on any failure.
 */
#include "emu/card_view.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// "a/b/c": no empty, "." or ".." part, not absolute.
bool PlainRelativePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return false;
  size_t start = 0;
  // Running to size includes an empty last part, so "a/" fails like "a//b", while "a/b" gives the
  // parts "a" and "b".
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

class CViewComposer {
 public:
  CViewComposer(const std::string& card, const std::vector<LentEntry>& lent, std::vector<SandboxMount>& view)
      : iCard(card), iLent(lent), iView(view) {}

  bool Compose(std::string& error) {
    for (const LentEntry& l : iLent) {
      if (!PlainRelativePath(l.second)) {
        error = "a lent path must be a plain path below the card, not \"" + l.second + "\"";
        return false;
      }
      struct stat st;
      // stat follows links; the lent host path only has to exist, as any kind.
      if (stat(l.first.c_str(), &st) != 0) {
        error = "cannot lend " + l.first + ": " + std::strerror(errno);
        return false;
      }
    }
    struct stat root;
    if (stat(iCard.c_str(), &root) != 0 || !S_ISDIR(root.st_mode)) {
      error = "the card folder " + iCard + " is not a folder";
      return false;
    }
    // The masked mode keeps the permission, setuid, setgid and sticky bits of the card root.
    if (!Add({SandboxMount::Kind::kTmpfs, "", kCardMount, root.st_mode & 07777u}, error)) return false;
    if (!ComposeFolder("", error)) return false;
    for (const LentEntry& l : iLent) {
      if (!MakeFoldersTo(l.second, error)) return false;
      // Bound after the card's own entries, once the folders leading to it are in the view.
      if (!Add({SandboxMount::Kind::kReadOnlyBind, l.first, Inside(l.second)}, error)) return false;
    }
    // Last, so that every step before can still make entries in the tmpfs.
    return Add({SandboxMount::Kind::kRemountReadOnly, "", kCardMount}, error);
  }

 private:
  static std::string Inside(const std::string& below) { return std::string(kCardMount) + "/" + below; }

  bool Lent(const std::string& below) const {
    for (const LentEntry& l : iLent) {
      if (l.second == below) return true;
    }
    return false;
  }
  bool OnTheWay(const std::string& below) const {
    // The slash keeps "skin" from counting as on the way to "skins/x".
    const std::string prefix = below + "/";
    for (const LentEntry& l : iLent) {
      if (l.second.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
  }

  bool Add(SandboxMount m, std::string& error) {
    // Each entry adds its two paths and a fixed 16 bytes to the running total.
    iBytes += m.source.size() + m.dest.size() + 16;
    // Checked before the push, so the view never holds more than kMaxCardViewEntries entries.
    if (iView.size() >= kMaxCardViewEntries || iBytes > kMaxCardViewBytes) {
      error = "the card " + iCard + " holds too many entries to lend files over it; put them on the card, or on a copy";
      return false;
    }
    iView.push_back(std::move(m));
    return true;
  }

  bool ReadNames(const std::string& folder, std::vector<std::string>& names, std::string& error) {
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) {
      error = "cannot read the card folder " + folder + ": " + std::strerror(errno);
      return false;
    }
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      names.emplace_back(e->d_name);
      if (names.size() > kMaxCardViewEntries) break;  // Add refuses the view
    }
    closedir(d);
    // Sorted, so the steps come in the same order for the same card.
    std::sort(names.begin(), names.end());
    return true;
  }

  // The card's own entries of `below` ("" for the root), which the caller has made.
  bool ComposeFolder(const std::string& below, std::string& error) {
    std::vector<std::string> names;
    const std::string host = below.empty() ? iCard : iCard + "/" + below;
    if (!ReadNames(host, names, error)) return false;
    for (const std::string& name : names) {
      const std::string entry = Join(below, name), hostEntry = host + "/" + name;
      // A lent entry takes this name; its bind is added later.
      if (Lent(entry)) continue;
      struct stat st;
      // lstat, so a link is seen as a link and not followed.
      if (lstat(hostEntry.c_str(), &st) != 0) continue;  // gone since it was listed
      if (OnTheWay(entry)) {
        // Only a folder keeps its own entries beside the lent ones; anything else makes way.
        if (!S_ISDIR(st.st_mode)) continue;
        if (!Add({SandboxMount::Kind::kDir, "", Inside(entry), st.st_mode & 07777u}, error)) return false;
        // Recorded so that MakeFoldersTo does not make this folder again.
        iMade.push_back(entry);
        if (!ComposeFolder(entry, error)) return false;
      } else if (S_ISLNK(st.st_mode)) {
        char target[4096];
        // One byte is kept back, so a target is at most 4095 bytes; a link that cannot be read is
        // left out.
        const ssize_t n = readlink(hostEntry.c_str(), target, sizeof target - 1);
        if (n < 0) continue;
        if (!Add({SandboxMount::Kind::kSymlink, std::string(target, static_cast<size_t>(n)), Inside(entry)}, error)) {
          return false;
        }
      } else if (!Add({SandboxMount::Kind::kReadOnlyBind, hostEntry, Inside(entry)}, error)) {
        return false;
      }
    }
    return true;
  }

  // The folders that lead to `below` and that the card does not have.
  bool MakeFoldersTo(const std::string& below, std::string& error) {
    // Parents come first: for "a/b/c" it makes "a", then "a/b".
    for (size_t slash = below.find('/'); slash != std::string::npos; slash = below.find('/', slash + 1)) {
      const std::string folder = below.substr(0, slash);
      if (std::find(iMade.begin(), iMade.end(), folder) != iMade.end()) continue;
      if (!Add({SandboxMount::Kind::kDir, "", Inside(folder)}, error)) return false;
      iMade.push_back(folder);
    }
    return true;
  }

  // References to the caller's objects, which must outlive the composer; ComposeCardView keeps
  // them alive for the whole run.
  const std::string& iCard;
  const std::vector<LentEntry>& iLent;
  std::vector<SandboxMount>& iView;
  std::vector<std::string> iMade;  // folders of the view below the card
  size_t iBytes = 0;
};

}  // namespace

bool ComposeCardView(const std::string& card, const std::vector<LentEntry>& lent, std::vector<SandboxMount>& view,
                     std::string& error) {
  view.clear();
  CViewComposer composer(card, lent, view);
  if (composer.Compose(error)) return true;
  view.clear();
  return false;
}
