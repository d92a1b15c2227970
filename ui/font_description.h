#pragma once
// A skin's font description file, <name>Font.txt: its first line names a
// face and a pixel size ("DejaVuSans 18"); the control font's second line
// holds red, green and blue for the dark colour. The parser reads lines from
// any source, so a file and a buffer in memory give the same description.

#include <cstddef>
#include <cstdint>

#include "gfx/color_scheme.h"
#include "sysutil/bounded_string.h"

class CFileStream;

// Lines as CFileStream::ReadLine gives them: at most size - 1 bytes up to and
// with a line feed, NUL-terminated; the count, or -1 at the end.
class MLineSource {
 public:
  virtual ~MLineSource() = default;
  virtual int32_t ReadLine(char* buffer, int32_t size) = 0;
};

class CStreamLines : public MLineSource {
 public:
  explicit CStreamLines(CFileStream& stream) : iStream(stream) {}
  int32_t ReadLine(char* buffer, int32_t size) override;

 private:
  CFileStream& iStream;
};

class CMemoryLines : public MLineSource {
 public:
  CMemoryLines(const uint8_t* data, size_t size) : iData(data), iSize(size) {}
  int32_t ReadLine(char* buffer, int32_t size) override;

 private:
  const uint8_t* iData;
  size_t iSize;
  size_t iPosition = 0;
};

struct CFontDescription {
  // Bytes of a line that are kept: room for a face as long as a path. A word
  // cut at their end is dropped, as it would name another face.
  static constexpr int32_t kLineKeptBytes = 256;
  // Bytes of the first line that are read to find its end; past them the
  // colour line counts as missing, so a huge file without line feeds is not
  // read to its end.
  static constexpr int32_t kMaxLineBytes = 16384;

  TBoundedBuffer<kLineKeptBytes + 1> face;
  bool faceUsable = true;  // false for a word that no face name can be (it holds a NUL)
  int32_t size = 0;        // 0 when missing; any other number as written
  // The dark colour of the second line, missing numbers 0; only with readColor.
  Color dark = 0;
};

// Reads a description; with readColor the second line gives `dark`.
void ParseFontDescription(MLineSource& lines, bool readColor, CFontDescription& out);
