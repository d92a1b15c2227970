#include "emu/card_copy.h"

#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// A card may hold folders its owner cannot write: opened first, so that
// their entries can go.
int OpenFolder(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_D || type == FTW_DNR) chmod(path, 0700);
  return 0;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

}  // namespace

bool CCardCopy::Make(const std::string& card, std::string& why) {
  Remove();
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kestrel-card-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    why = "cannot make a folder for the card's copy (" + pattern + "): " + std::strerror(errno);
    return false;
  }
  iFolder = name.data();
  const std::string copy = iFolder + "/card";
  // No shell: the names go to cp as they are.
  std::vector<std::string> args = {"cp", "-a", "--", card, copy};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ);
  int status = 0;
  if (err != 0) {
    why = std::string("cannot run cp to copy the card: ") + std::strerror(err);
  } else if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "cp could not copy the card " + card + " to " + copy;
  } else {
    iCard = copy;
    return true;
  }
  Remove();
  return false;
}

void CCardCopy::Remove() {
  // Depth first, links not followed: the copy's own entries only.
  if (!iFolder.empty()) {
    nftw(iFolder.c_str(), OpenFolder, 16, FTW_PHYS);
    nftw(iFolder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  iFolder.clear();
  iCard.clear();
}
