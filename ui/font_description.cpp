#include "ui/font_description.h"

#include <algorithm>
#include <cstring>

#include "sysutil/file_stream.h"

int32_t CStreamLines::ReadLine(char* buffer, int32_t size) { return iStream.ReadLine(buffer, size); }

int32_t CMemoryLines::ReadLine(char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return -1;
  int32_t n = 0;
  while (n < size - 1 && iPosition < iSize) {
    const char c = static_cast<char>(iData[iPosition++]);
    buffer[n++] = c;
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n > 0 ? n : -1;
}

namespace {

// The separators of scanf's words and numbers.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One line of a description as far as it is kept: the start of a longer line,
// without a word cut at its end (a cut word names another face, a cut number
// is another size).
struct CDescriptionLine {
  static constexpr int32_t kSize = CFontDescription::kLineKeptBytes + 1;  // and the NUL
  char text[kSize];
  int32_t length = 0;
  int32_t position = 0;

  // The next word: its start and length; false when the line holds no more.
  bool NextWord(const char** word, int32_t* wordLength) {
    while (position < length && IsSpace(text[position])) ++position;
    const int32_t start = position;
    while (position < length && !IsSpace(text[position])) ++position;
    *word = text + start;
    *wordLength = position - start;
    return position > start;
  }
  // The next number: blanks, a sign, digits (saturated to 32 bits); false,
  // and nothing used, when no digit follows.
  bool NextInteger(int32_t* value) {
    while (position < length && IsSpace(text[position])) ++position;
    int32_t digit = position;
    if (digit < length && (text[digit] == '-' || text[digit] == '+')) ++digit;
    if (digit >= length || text[digit] < '0' || text[digit] > '9') return false;
    const int32_t rest = length - position;
    int32_t used = 0;
    *value = CBoundedString(text + position, rest, rest).ParseInteger(&used);
    position += used;
    return true;
  }
};

// Reads a description line by line. A line longer than the kept part is read
// on to its line feed, so its rest is never taken as the next line; after
// kMaxLineBytes without one the reader gives up on later lines.
class CDescriptionReader {
 public:
  explicit CDescriptionReader(MLineSource& lines) : iLines(lines) {}

  bool Next(CDescriptionLine& line) {
    line.length = 0;
    line.position = 0;
    if (iLost) return false;
    const int32_t n = iLines.ReadLine(line.text, CDescriptionLine::kSize);
    if (n < 0) return false;
    line.length = n;
    if (line.text[n - 1] == '\n' || n < CDescriptionLine::kSize - 1) return true;
    while (line.length > 0 && !IsSpace(line.text[line.length - 1])) --line.length;
    for (int32_t total = n; total < CFontDescription::kMaxLineBytes;) {
      char rest[CDescriptionLine::kSize];
      const int32_t room = std::min(CDescriptionLine::kSize, CFontDescription::kMaxLineBytes - total + 1);
      const int32_t m = iLines.ReadLine(rest, room);
      if (m < 0) return true;  // the end of the file ends the line
      total += m;
      if (rest[m - 1] == '\n') return true;
    }
    iLost = true;
    return true;
  }

 private:
  MLineSource& iLines;
  bool iLost = false;
};

// A colour channel of a description: numbers outside 0-255 are clamped, so a
// stray value gives the nearest colour rather than one masked out of its bits.
int32_t Channel(int32_t value) { return std::clamp(value, 0, 255); }

}  // namespace

void ParseFontDescription(MLineSource& lines, bool readColor, CFontDescription& out) {
  CDescriptionReader reader(lines);
  CDescriptionLine line;
  const char* word = nullptr;
  int32_t wordLength = 0;
  if (reader.Next(line) && line.NextWord(&word, &wordLength)) {
    out.face.Set(word, wordLength);
    out.faceUsable = std::memchr(word, 0, static_cast<size_t>(wordLength)) == nullptr;
    line.NextInteger(&out.size);  // stays 0 when missing
  }
  if (readColor) {
    int32_t rgb[3] = {0, 0, 0};
    if (reader.Next(line))
      for (int32_t& channel : rgb)
        if (!line.NextInteger(&channel)) break;
    const int32_t red = Channel(rgb[0]), green = Channel(rgb[1]), blue = Channel(rgb[2]);
    out.dark = static_cast<Color>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue & 0xF8) >> 3));
  }
}
