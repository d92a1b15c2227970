/*
 * Turns key map text into a CKeyMap, and evdev key events into remote keys. LoadKeyMapFile reads a
 * bounded regular file and passes its bytes to ParseKeyMap. ParseKeyMap splits them into lines for
 * ParseLine, which cuts comments, takes two fields, resolves them through KeyCode and ActionKey
 * and calls Set. CKeyMap is a table indexed by key code, and KeyFor consults it per event value.
 */
#include "device/key_map.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "device/input_reader.h"

namespace {

// A spelling of an action in a key map file and the remote key it stands for; ActionKey scans
// kActions in order.
struct Action {
  const char* name;
  int32_t key;
};
constexpr Action kActions[] = {
    {"up", kRemoteUp},           {"down", kRemoteDown},         {"back", kRemoteFocusBack},
    {"forward", kRemoteFocusForward}, {"keyboard", kRemoteKeyboard}, {"ok", kRemoteOk},
    {"page-up", kRemotePageUp},  {"page-down", kRemotePageDown}, {"capital", kRemoteCapital},
    {"small", kRemoteSmall},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool Equals(const char* text, size_t length, const char* word) {
  return std::strlen(word) == length && std::memcmp(text, word, length) == 0;
}

// A decimal number of at most six digits (enough for every key code), or -1.
int32_t SmallNumber(const char* text, size_t length) {
  // Six digits keep v below 10^6, so the sum cannot overflow int32_t; "1234567" gives -1, which
  // KeyCode reports as out of range.
  if (length == 0 || length > 6) return -1;
  int32_t v = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

bool AllDigits(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// A field of the file quoted for a message: printable ASCII only, cut short.
std::string Quoted(const char* text, size_t length) {
  constexpr size_t kShown = 40;
  std::string out = "\"";
  for (size_t i = 0; i < length && i < kShown; ++i) {
    const char c = text[i];
    out += c >= 0x20 && c < 0x7f ? c : '?';
  }
  if (length > kShown) out += "...";
  return out + "\"";
}

// The key code of a field, or a reason in `why`.
int32_t KeyCode(const char* text, size_t length, std::string& why) {
  // Digits are read as a code before any name lookup, so "28" is code 28 and never a name.
  if (AllDigits(text, length)) {
    const int32_t code = SmallNumber(text, length);
    if (code >= 1 && code <= KEY_MAX) return code;
    why = "key code " + Quoted(text, length) + " out of range (1 to " + std::to_string(KEY_MAX) + ")";
    return -1;
  }
  // The length-taking lookup needs no NUL after the field in the file text; any result outside 1
  // to KEY_MAX counts as an unknown name.
  const int code = libevdev_event_code_from_name_n(EV_KEY, text, length);
  if (code >= 1 && code <= KEY_MAX) return code;
  why = "unknown key name " + Quoted(text, length);
  return -1;
}

int32_t ActionKey(const char* text, size_t length, std::string& why) {
  for (const Action& a : kActions) {
    if (Equals(text, length, a.name)) return a.key;
  }
  // Names are tried first; a number then selects a RemoteKey directly, "6" being ok.
  if (AllDigits(text, length)) {
    const int32_t key = SmallNumber(text, length);
    if (key >= kRemoteUp && key <= kRemoteSmall) return key;
    why = "action " + Quoted(text, length) + " out of range (1 to 10)";
    return -1;
  }
  why = "unknown action " + Quoted(text, length) +
        " (up, down, back, forward, keyboard, ok, page-up, page-down, capital, small or 1 to 10)";
  return -1;
}

// One line's mapping into map, or a reason in `why`; blank and comment lines
// give nothing.
bool ParseLine(const char* line, size_t length, CKeyMap& map, std::string& why) {
  // The length bound is checked before the comment is cut, so a long line fails even when most of
  // it is comment.
  if (length > kMaxKeyMapLineLength) {
    why = "longer than " + std::to_string(kMaxKeyMapLineLength) + " characters";
    return false;
  }
  const char* hash = static_cast<const char*>(std::memchr(line, '#', length));
  if (hash != nullptr) length = static_cast<size_t>(hash - line);
  const char* fields[3];
  size_t lengths[3];
  size_t count = 0;
  size_t i = 0;
  // At most three fields are collected, and a third is gathered only to reject the line; a stray
  // '\r' from CRLF text separates like a blank, so "KEY_UP up\r" has two fields.
  while (count < 3) {
    while (i < length && (IsBlank(line[i]) || line[i] == '\r')) ++i;
    if (i == length) break;
    const size_t start = i;
    while (i < length && !IsBlank(line[i]) && line[i] != '\r') ++i;
    fields[count] = line + start;
    lengths[count] = i - start;
    ++count;
  }
  // An empty line, or one that is blank up to its '#', maps nothing and is not a problem.
  if (count == 0) return true;
  if (count == 1) {
    why = "no action after " + Quoted(fields[0], lengths[0]);
    return false;
  }
  if (count == 3) {
    why = "more than a key and an action";
    return false;
  }
  const int32_t code = KeyCode(fields[0], lengths[0], why);
  if (code < 0) return false;
  const int32_t key = ActionKey(fields[1], lengths[1], why);
  if (key < 0) return false;
  map.Set(static_cast<uint32_t>(code), key);
  return true;
}

}  // namespace

CKeyMap::CKeyMap() {
  std::memset(iKeys, 0, sizeof iKeys);
  // The emulator window's keys.
  Set(KEY_UP, kRemoteUp);
  Set(KEY_DOWN, kRemoteDown);
  Set(KEY_LEFT, kRemoteFocusBack);
  Set(KEY_RIGHT, kRemoteFocusForward);
  Set(KEY_TAB, kRemoteKeyboard);
  Set(KEY_ENTER, kRemoteOk);
  Set(KEY_KPENTER, kRemoteOk);
  Set(KEY_PAGEUP, kRemotePageUp);
  Set(KEY_PAGEDOWN, kRemotePageDown);
  Set(KEY_C, kRemoteCapital);
  Set(KEY_S, kRemoteSmall);
  // Remote controls.
  Set(KEY_OK, kRemoteOk);
  Set(KEY_SELECT, kRemoteOk);
  Set(KEY_BACK, kRemoteFocusBack);
  Set(KEY_PREVIOUS, kRemoteFocusBack);
  Set(KEY_NEXT, kRemoteFocusForward);
  Set(KEY_MENU, kRemoteKeyboard);
  Set(KEY_KEYBOARD, kRemoteKeyboard);
  Set(KEY_CHANNELUP, kRemotePageUp);
  Set(KEY_CHANNELDOWN, kRemotePageDown);
}

CKeyMap CKeyMap::Empty() {
  CKeyMap map;
  // The default constructor filled in the built-in keys; clearing them leaves no mapping at all.
  std::memset(map.iKeys, 0, sizeof map.iKeys);
  return map;
}

void CKeyMap::Set(uint32_t code, int32_t remoteKey) {
  if (code > KEY_MAX) return;
  // A remote key outside kRemoteUp to kRemoteSmall, 0 included, clears the code, so every stored
  // value fits a uint8_t.
  iKeys[code] = remoteKey >= kRemoteUp && remoteKey <= kRemoteSmall ? static_cast<uint8_t>(remoteKey) : 0;
}

int32_t CKeyMap::Lookup(uint32_t code) const { return code <= KEY_MAX ? iKeys[code] : 0; }

int32_t CKeyMap::KeyFor(uint32_t code, int32_t value) const {
  const int32_t key = Lookup(code);
  // Value 0 is a release, and any value other than 1 or 2 also gives nothing; repeats pass only
  // for the four movement keys.
  if (value == 1) return key;
  if (value == 2 && (key == kRemoteUp || key == kRemoteDown || key == kRemotePageUp || key == kRemotePageDown))
    return key;
  return 0;
}

void ParseKeyMap(const char* text, size_t size, CKeyMap& map, std::vector<std::string>& problems) {
  // Lines go into a fresh empty map, and map is replaced only at the end, so the built-in keys
  // never survive a parse: a file of only bad lines leaves map empty.
  CKeyMap parsed = CKeyMap::Empty();
  size_t bad = 0;
  uint32_t number = 0;
  size_t at = 0;
  while (at < size) {
    ++number;
    const char* line = text + at;
    const char* newline = static_cast<const char*>(std::memchr(line, '\n', size - at));
    // The last line may lack a newline; a final newline ends the loop rather than making an empty
    // extra line.
    const size_t length = newline != nullptr ? static_cast<size_t>(newline - line) : size - at;
    at += length + (newline != nullptr ? 1 : 0);
    std::string why;
    if (ParseLine(line, length, parsed, why)) continue;
    // Bad lines are numbered from 1 and still counted past the cap: 25 bad lines list 20, then
    // "and 5 more bad lines".
    if (++bad <= kMaxKeyMapProblems) problems.push_back("line " + std::to_string(number) + ": " + why + "; skipped");
  }
  if (bad > kMaxKeyMapProblems)
    problems.push_back("and " + std::to_string(bad - kMaxKeyMapProblems) + " more bad lines, skipped");
  map = parsed;
}

bool LoadKeyMapFile(const char* path, CKeyMap& map, std::vector<std::string>& problems) {
  // Not blocking on a FIFO or a device named by mistake.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    problems.push_back(std::string("cannot open: ") + std::strerror(errno));
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    problems.push_back("not a regular file");
    return false;
  }
  // One byte more than allowed tells a file that grew past the bound.
  std::vector<char> text(kMaxKeyMapFileBytes + 1);
  size_t got = 0;
  int error = 0;
  // Reads until end of file, an error or one byte past the bound; EINTR retries the read.
  while (got < text.size()) {
    const ssize_t n = read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (error != 0) {
    problems.push_back(std::string("cannot read: ") + std::strerror(error));
    return false;
  }
  if (got > kMaxKeyMapFileBytes) {
    problems.push_back("larger than " + std::to_string(kMaxKeyMapFileBytes / 1024) + " KiB");
    return false;
  }
  // Any readable file within the bound replaces map and returns true, even when all its lines were
  // skipped.
  ParseKeyMap(text.data(), got, map, problems);
  return true;
}
