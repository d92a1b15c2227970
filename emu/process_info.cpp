/*
 * Reads the host's /proc text for one process and fills ProcessFigures. It also walks parent links
 * to find a program inside a sandbox. ProcFile reads at most 4 KiB, and StatusNumbers pulls every
 * number from one keyed line of status. FindSandboxedProgram follows a chain of only children and
 * stops where ReadProcessFigures reports a nested namespace and an inner id other than 1.
 */
#include "emu/process_info.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The text of /proc/<pid>/<name>, at most 4 KiB.
std::string ProcFile(pid_t pid, const char* name) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/%s", static_cast<int>(pid), name);
  std::string text;
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return text;
  char buf[4096];
  // One read: text past 4096 bytes is cut, and a process that is gone gives empty text.
  const size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  text.assign(buf, n);
  return text;
}

// The numbers after "<key>:" on its line of a status text.
std::vector<uint64_t> StatusNumbers(const std::string& status, const char* key) {
  std::vector<uint64_t> values;
  const std::string tag = std::string("\n") + key + ":";
  // The leading "\n" lets the first line match too, and keeps "Pid:" from matching inside "PPid:"
  // or "NSpid:".
  size_t at = ("\n" + status).find(tag);
  if (at == std::string::npos) return values;
  // `at` is the newline's place in the prefixed text, so in `status` it is where the key begins;
  // adding the tag's size less one lands just past the colon.
  const char* p = status.c_str() + at + tag.size() - 1;
  while (*p != '\0' && *p != '\n') {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(p, &end, 10);
    // A character that starts no number, such as the 'k' of "kB", is stepped over: "VmRSS:\t10240
    // kB" gives {10240}, "NSpid:\t4711\t3" gives {4711, 3}.
    if (end == p) {
      ++p;
      continue;
    }
    values.push_back(v);
    p = end;
  }
  return values;
}

}  // namespace

bool ReadProcessFigures(pid_t hostPid, ProcessFigures& f) {
  const std::string status = ProcFile(hostPid, "status");
  if (status.empty()) return false;
  const std::vector<uint64_t> ns = StatusNumbers(status, "NSpid");
  f.nsLevels = static_cast<int>(ns.size());
  // With no NSpid line, the host pid stands in and nsLevels is 0.
  f.innerPid = ns.empty() ? static_cast<int32_t>(hostPid) : static_cast<int32_t>(ns.back());
  const std::vector<uint64_t> sw = StatusNumbers(status, "voluntary_ctxt_switches");
  f.voluntarySwitches = sw.empty() ? 0 : sw.front();
  const std::vector<uint64_t> rss = StatusNumbers(status, "VmRSS");
  f.rssKiB = rss.empty() ? 0 : rss.front();
  const std::vector<uint64_t> hwm = StatusNumbers(status, "VmHWM");
  f.peakRssKiB = hwm.empty() ? 0 : hwm.front();
  // utime and stime are fields 14 and 15 of stat, counted after the name's ')'.
  const std::string stat = ProcFile(hostPid, "stat");
  // The last ')' is used, because the name in parentheses may itself hold ')' or blanks.
  const size_t close = stat.rfind(')');
  f.cpuTicks = 0;
  if (close != std::string::npos) {
    const char* p = stat.c_str() + close + 1;
    for (int field = 3; field <= 15 && *p != '\0'; ++field) {
      while (*p == ' ') ++p;
      char* end = nullptr;
      const unsigned long long v = std::strtoull(p, &end, 10);
      if (field >= 14) f.cpuTicks += v;
      // The state letter in field 3 is no number, so the pointer steps one character and the skip
      // below moves to the next blank.
      p = end != p ? end : p + 1;
      while (*p != '\0' && *p != ' ') ++p;
    }
  }
  return true;
}

namespace {

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  DIR* d = opendir("/proc");
  if (d == nullptr) return children;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    // A process that ends between readdir and this read has no PPid and is left out.
    const std::vector<uint64_t> ppid = StatusNumbers(ProcFile(pid, "status"), "PPid");
    if (!ppid.empty() && static_cast<pid_t>(ppid.front()) == parent) children.push_back(pid);
  }
  closedir(d);
  return children;
}

}  // namespace

pid_t FindSandboxedProgram(pid_t root) {
  pid_t at = root;
  for (int depth = 0; depth < 8; ++depth) {
    const std::vector<pid_t> children = ChildrenOf(at);
    // No child yet, or more than one, ends the walk: only a single chain of at most 8 levels is
    // followed.
    if (children.size() != 1) break;
    at = children.front();
    ProcessFigures f;
    if (ReadProcessFigures(at, f) && f.nsLevels > 1 && f.innerPid != 1) return at;
  }
  // The caller looks again later.
  return 0;
}
