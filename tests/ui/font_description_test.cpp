/*
 * Checks that a font description parsed from in-memory lines and from the same bytes written to a
 * file and read as a stream gives the same face, face usability, size and dark colour. Each case
 * goes through both readers, and the four fields are compared. The cases cover line lengths around
 * the kept and limit sizes, and embedded NULs.
 */
#include "ui/font_description.h"

#include <gtest/gtest.h>

#include <string>

#include "sysutil/file_stream.h"
#include "tests/support/temp_dir.h"

namespace {

// Holds only the compared fields as plain values, so the two parses can be compared field by
// field.
struct Parsed {
  std::string face;
  bool faceUsable = false;
  int32_t size = 0;
  Color dark = 0;
};

Parsed FromMemory(const std::string& content) {
  CMemoryLines lines(reinterpret_cast<const uint8_t*>(content.data()), content.size());
  CFontDescription d;
  ParseFontDescription(lines, true, d);
  // The face is copied by its Length rather than up to a NUL, so an embedded NUL stays visible to
  // the comparison.
  return {std::string(d.face.Data(), static_cast<size_t>(d.face.Length())), d.faceUsable, d.size, d.dark};
}

Parsed FromFile(const TempDir& dir, const std::string& content) {
  const std::string path = dir.Write("ControlFont.txt", content);
  CFileStream stream;
  CPathBuffer name;
  name.Set(path.c_str());
  EXPECT_EQ(0, stream.OpenRead(name, nullptr)) << path;
  CStreamLines lines(stream);
  CFontDescription d;
  ParseFontDescription(lines, true, d);
  return {std::string(d.face.Data(), static_cast<size_t>(d.face.Length())), d.faceUsable, d.size, d.dark};
}

// The fuzzed parse reads from memory, the skin from a file: both read the same
// lines, also where a line meets the kept part or the read limit.
TEST(FontDescription, MemoryAndFileGiveTheSameDescription) {
  const int32_t kept = CFontDescription::kLineKeptBytes;
  const int32_t limit = CFontDescription::kMaxLineBytes;
  // "Sans 18" is 7 bytes, so limit - 8 spaces end the line at limit - 1 bytes and limit - 7 end it
  // at limit. The NUL case passes its length of 22 explicitly so the NULs are kept.
  const std::string cases[] = {
      "",
      "Sans 18\n0 0 255\n",
      "Sans 18\n0 252 0",
      "\n\n",
      std::string(static_cast<size_t>(kept - 1), 'S') + "\n1 2 3\n",
      std::string(static_cast<size_t>(kept), 'S') + "\n1 2 3\n",
      std::string(static_cast<size_t>(kept + 1), 'S') + " 9\n1 2 3\n",
      "Sans 18" + std::string(static_cast<size_t>(limit - 8), ' ') + "\n0 0 255\n",
      "Sans 18" + std::string(static_cast<size_t>(limit - 7), ' ') + "0 255 0\n0 0 255\n",
      std::string("Sa\0ns 18\n255\0 255 255\n", 22),
  };
  // Each FromFile call writes the same file name in this folder, replacing the previous case's
  // content.
  TempDir dir;
  for (const std::string& content : cases) {
    SCOPED_TRACE(content.substr(0, 20) + " (" + std::to_string(content.size()) + " bytes)");
    const Parsed memory = FromMemory(content);
    const Parsed file = FromFile(dir, content);
    EXPECT_EQ(file.face, memory.face);
    EXPECT_EQ(file.faceUsable, memory.faceUsable);
    EXPECT_EQ(file.size, memory.size);
    EXPECT_EQ(file.dark, memory.dark);
  }
  // Fixed expected values catch both readers failing in the same way, which the loop alone would
  // miss.
  const Parsed described = FromMemory("Sans 18\n0 0 255\n");
  EXPECT_EQ("Sans", described.face);
  EXPECT_EQ(18, described.size);
  EXPECT_EQ(0x001F, described.dark);
}

}  // namespace
