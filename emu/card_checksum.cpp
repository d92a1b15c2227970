/*
 * Walks a card folder without following links and folds every entry into one FNV-1a hash through
 * CFingerprint, which each helper feeds in a fixed order. ComputeCardChecksum opens the root and
 * hashes its mode; HashFolder then lists each folder, sorts the names, and for every entry records
 * its path and mode, then a regular file's size and data extents (HashContents, HashExtent), a
 * link's target, or a folder's own entries by recursion. An entry that fails adds a tag instead of
 * stopping the walk, and still counts in the entries total.
 */
#include "emu/card_checksum.h"

#include "emu/fnv1a.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

class CFingerprint {
 public:
  void Bytes(const void* data, size_t size) { hash = Fnv1a(hash, data, size); }
  void Number(uint64_t value) { Bytes(&value, sizeof value); }
  // Length first, so that no two field sequences run together alike.
  void Text(const char* text, size_t size) {
    Number(size);
    Bytes(text, size);
  }
  // What stands for an entry that could not be read.
  void Tag(const char* tag) { Text(tag, std::strlen(tag)); }
  uint64_t hash = kFnv1aSeed;
};

// One data extent's bytes, read in pieces.
bool HashExtent(int fd, off_t from, off_t to, CFingerprint& print) {
  // One 64 KiB buffer for every call, kept off the stack and shared by all extents.
  static char piece[1 << 16];
  while (from < to) {
    const size_t want = static_cast<size_t>(std::min<off_t>(to - from, sizeof piece));
    const ssize_t n = pread(fd, piece, want, from);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before the extent did, for instance because it shrank since it was
    // listed; the caller then tags the print "cut".
    if (n <= 0) return false;
    print.Bytes(piece, static_cast<size_t>(n));
    from += n;
  }
  return true;
}

// A regular file's data extents, each with its place; holes are what lies
// between them.
void HashContents(int dirFd, const char* name, off_t size, CFingerprint& print) {
  // O_NOFOLLOW refuses a link put at the name since fstatat, and O_NONBLOCK keeps open from
  // waiting if the name now names a FIFO.
  const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    print.Tag("unreadable");
    // The errno value goes into the hash, so the same failure gives the same fingerprint on every
    // run.
    print.Number(static_cast<uint64_t>(errno));
    return;
  }
  off_t at = 0;
  while (at < size) {
    // For a 10-byte file with data in 0..4 and a hole after it: SEEK_DATA from 0 gives 0,
    // SEEK_HOLE gives 4, so (0, 4) and four bytes are hashed; then SEEK_DATA from 4 fails with
    // ENXIO and the loop ends.
    off_t data = lseek(fd, at, SEEK_DATA);
    off_t hole = size;
    if (data >= 0) {
      // Clamped to the stat size in case the file grew; a failed SEEK_HOLE gives -1, which the min
      // keeps and the next line turns into size.
      hole = std::min(size, lseek(fd, data, SEEK_HOLE));
      if (hole < 0) hole = size;
    } else if (errno == ENXIO) {
      break;  // only a hole is left
    } else {
      data = at;  // a file system without hole lookups: every byte is data
    }
    print.Number(static_cast<uint64_t>(data));
    print.Number(static_cast<uint64_t>(hole - data));
    if (!HashExtent(fd, data, hole, print)) {
      print.Tag("cut");
      break;
    }
    at = hole;
  }
  close(fd);
}

// dirFd belongs to this call: fdopendir hands it to the DIR that closedir closes, and on failure
// it is closed here.
void HashFolder(int dirFd, const std::string& path, CFingerprint& print, uint64_t& entries) {
  DIR* dir = fdopendir(dirFd);
  if (dir == nullptr) {
    close(dirFd);
    print.Tag("unlisted");
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  // Sorted, so the hash does not depend on the order readdir returns.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string inner = path + "/" + name;
    // Counted before the stat, so an entry that vanished still counts.
    ++entries;
    // Paths start at the root's ".", as in "./skin/a.png".
    print.Text(inner.data(), inner.size());
    struct stat st;
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      print.Tag("gone");
      continue;
    }
    print.Number(st.st_mode);
    if (S_ISREG(st.st_mode)) {
      print.Number(static_cast<uint64_t>(st.st_size));
      HashContents(dirfd(dir), name.c_str(), st.st_size, print);
    } else if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = readlinkat(dirfd(dir), name.c_str(), target, sizeof target);
      // A target longer than the buffer is cut at 4096 bytes; a failed read hashes as an empty
      // target.
      print.Text(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISDIR(st.st_mode)) {
      // FIFOs, devices and sockets reach no branch: only their path and mode are hashed.
      const int inner_fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner_fd < 0) {
        print.Tag("unopened");
      } else {
        HashFolder(inner_fd, inner, print, entries);
      }
    }
  }
  closedir(dir);
}

}  // namespace

bool ComputeCardChecksum(const std::string& folder, CardChecksum& sum, std::string& why) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = folder + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  CFingerprint print;
  if (fstat(fd, &st) == 0) print.Number(st.st_mode);
  // Starts at 1 for the folder itself.
  sum.entries = 1;
  HashFolder(fd, ".", print, sum.entries);
  sum.hash = print.hash;
  return true;
}
