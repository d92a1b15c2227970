#include "ui/skin.h"

#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>

#include "gfx/cached_free_type_font.h"
#include "gfx/courier_font.h"
#include "sysutil/bounded_string.h"
#include "sysutil/file_stream.h"
#include "sysutil/format.h"
#include "sysutil/regular_file.h"
#include "ui/default_images.h"
#include "ui/font_description.h"

namespace {

constexpr const char* kSkinSubfolder = "skin";
constexpr const char* kFallbackFace = "Arial";
// The fixed font is drawn at scale 2 up to this size, at scale 3 above.
constexpr int32_t kLargestScaleTwoSize = 20;

// The files of pictures 0-15.
constexpr const char* kImageNames[CDefaultSkin::kImageCount] = {
    "Back",        "CheckOn",      "CheckOff",      "CheckOnDis",   "CheckOffDis",   "RadioOn",
    "RadioOff",    "RadioOnDis",   "RadioOffDis",   "SliderHor",    "SliderHorDis",  "SliderVer",
    "SliderVerDis", "BlueLabirinth", "RedLabirinth", "GreenLabirinth"};
// Pictures from this number on are loaded on each request, not with the skin.
constexpr int32_t kFirstFreshImage = 13;

// How each of pictures 0-12 is loaded, in load order: the disabled pictures
// fall back to their enabled picture, so those are loaded first.
constexpr int32_t kOwnFallback = -1;  // the built-in picture, transparent
constexpr int32_t kOpaque = -2;       // no fallback, no transparent colour
constexpr struct {
  int32_t number;
  int32_t fallback;  // a picture number, or kOwnFallback or kOpaque
} kLoadOrder[] = {
    {0, kOpaque}, {1, kOwnFallback}, {2, kOwnFallback}, {5, kOwnFallback}, {6, kOwnFallback},
    {3, 1},       {4, 2},            {7, 5},            {8, 6},            {9, kOwnFallback},
    {10, 9},      {11, kOwnFallback}, {12, 11}};

// Formats a path; false when it does not fit: a cut path names another file.
// A path that fills the buffer may have been cut, so it counts as cut.
__attribute__((format(printf, 2, 3))) bool FormatPath(CPathBuffer& path, const char* format, ...) {
  va_list values;
  va_start(values, format);
  const int32_t length = VFormatString(path, format, values);
  va_end(values);
  return length < path.Capacity() - 1;
}

// A ".." step would leave the skin folder.
bool HasParentStep(const char* face) {
  for (const char* step = face; step != nullptr;) {
    const char* slash = std::strchr(step, PathSeparator());
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - step) : std::strlen(step);
    if (length == 2 && step[0] == '.' && step[1] == '.') return true;
    step = slash != nullptr ? slash + 1 : nullptr;
  }
  return false;
}

// Reads <folder>/skin/<name>Font.txt; false when it cannot be opened (the
// stream opens only regular files, whose open cannot block).
bool ReadDescription(const char* folder, const char* name, bool readColor, CFontDescription& out) {
  CPathBuffer path;
  CFileStream stream;
  if (!FormatPath(path, "%s/%s/%s%s.%s", folder, kSkinSubfolder, name, "Font", "txt") ||
      stream.OpenRead(path, nullptr) != 0)
    return false;
  CStreamLines lines(stream);
  ParseFontDescription(lines, readColor, out);
  // The control font's description carries the skin's dark colour. Every
  // scheme answers that one colour, and the skin is loaded once per process,
  // so its colour is the process's: later screens and schemes draw with it.
  if (readColor) SetDarkColor(out.dark);
  return true;
}

MImage* BuiltInPicture(int32_t number) {
  switch (number) {
    case 1: return new (std::nothrow) CDefaultCheckOn;
    case 5: return new (std::nothrow) CDefaultRadioOn;
    case 2:
    case 6:
    case 9:
    case 11: return new (std::nothrow) CDefaultImage;
    default: return nullptr;
  }
}

// Copies at most kFolderCapacity - 1 characters of a folder.
void CopyFolder(char* to, const char* from) {
  CBoundedString(to, 0, CDefaultSkin::kFolderCapacity).Set(from != nullptr ? from : "");
}

char gSkinFolder[CDefaultSkin::kFolderCapacity] = "./";
// Destroyed at exit; the fonts it holds release FreeType through a manager
// that is never destroyed, so the order of exit steps does not matter.
std::unique_ptr<CDefaultSkin> gSkin;

}  // namespace

CDefaultSkin::CDefaultSkin(const char* folder) {
  CopyFolder(iFolder, folder);
  iControl.font = LoadFont(iFolder, "Control", 16, true, &iControl.builtIn);
  iButton.font = LoadFont(iFolder, "Button", 20, false, &iButton.builtIn);
  iBig.font = LoadFont(iFolder, "Big", 24, false, &iBig.builtIn);
  for (const auto& step : kLoadOrder) {
    const char* name = kImageNames[step.number];
    MImage*& image = iImages[step.number];
    if (step.fallback == kOpaque)
      image = LoadBitmap(iFolder, name, nullptr, false);
    else if (step.fallback == kOwnFallback)
      image = LoadImage(iFolder, name, step.number);
    else
      image = LoadBitmap(iFolder, name, iImages[step.fallback], true);
  }
}

CDefaultSkin::~CDefaultSkin() {
  for (Font* font : {&iControl, &iButton, &iBig})
    if (!font->builtIn) delete font->font;
  // A disabled picture may be its enabled picture: destroy each object once.
  for (int32_t i = 0; i < kImageCount; ++i) {
    if (iImages[i] == nullptr) continue;
    for (int32_t j = i + 1; j < kImageCount; ++j)
      if (iImages[j] == iImages[i]) iImages[j] = nullptr;
    delete iImages[i];
    iImages[i] = nullptr;
  }
}

MColorScheme* CDefaultSkin::GetColors() { return GetColorSchemeManager()->GetSchemeObject(iScheme); }

CDefaultSkin::Font* CDefaultSkin::FontOf(int32_t number) {
  switch (number) {
    case 0: return &iControl;
    case 1:
    case 2:
    case 3: return &iButton;
    case 4: return &iBig;
    default: return nullptr;
  }
}

MFont* CDefaultSkin::GetFont(int32_t number) {
  Font* font = FontOf(number);
  return font != nullptr ? font->font : nullptr;
}

bool CDefaultSkin::IsBuiltInFont(int32_t number) {
  Font* font = FontOf(number);
  return font != nullptr && font->builtIn;
}

MImage* CDefaultSkin::GetImage(int32_t number) {
  if (number >= kFirstFreshImage && number < kImageCount) return LoadBitmap(iFolder, kImageNames[number], nullptr, false);
  if (number >= 0 && number < kFirstFreshImage) return iImages[number];
  return nullptr;
}

MFont* CDefaultSkin::LoadFont(const char* folder, const char* name, int32_t defaultSize, bool readColor,
                              bool* builtIn) {
  CFontDescription description;
  if (!ReadDescription(folder, name, readColor, description)) description.face.Set(kFallbackFace);
  int32_t size = defaultSize;
  if (description.face.Length() > 0 && description.size >= 1 && description.size <= kMaxFontSize)
    size = description.size;
  bool fixed = true;
  MFont* font = description.faceUsable ? LoadFace(folder, description.face.CStr(), size, &fixed) : nullptr;
  if (font == nullptr || fixed) font = LoadFace(folder, kFallbackFace, size, &fixed);
  *builtIn = fixed;
  return font;
}

MFont* CDefaultSkin::LoadFace(const char* folder, const char* face, int32_t size, bool* builtIn) {
  CPathBuffer path;
  MFont* font = nullptr;
  // The font opens only a regular file: a FIFO or device node would block.
  if (face != nullptr && !HasParentStep(face) && FormatPath(path, "%s/%s/%s.%s", folder, kSkinSubfolder, face, "ttf"))
    font = CreateCachedFont(path.CStr(), size);
  *builtIn = font == nullptr;
  if (font == nullptr) font = GetFixedFont(size <= kLargestScaleTwoSize ? 2 : 3);
  return font;
}

MImage* CDefaultSkin::LoadImage(const char* folder, const char* name, int32_t number) {
  MImage* fallback = BuiltInPicture(number);
  MImage* image = LoadBitmap(folder, name, fallback, true);
  if (image != fallback) delete fallback;
  return image;
}

MImage* CDefaultSkin::LoadBitmap(const char* folder, const char* name, MImage* fallback, bool transparent) {
  CPathBuffer path;
  if (!FormatPath(path, "%s/%s/%s.%s", folder, kSkinSubfolder, name, "bmp")) return fallback;
  const int fd = OpenRegularFile(path.CStr());
  if (fd == kNotRegularFile) return nullptr;
  if (fd < 0) return fallback;
  return transparent ? LoadBmpImage(fd, 255, 0, 0) : LoadBmpImage(fd, -1, 0, 0);
}

void SetSkinFolder(const char* path) {
  CopyFolder(gSkinFolder, path);
  gSkin.reset();
}

const char* GetSkinFolder() { return gSkinFolder; }

MUISkin* GetSkin() {
  if (gSkin == nullptr) gSkin.reset(new (std::nothrow) CDefaultSkin(gSkinFolder));
  return gSkin.get();
}

void ResetSkinForTesting() {
  gSkin.reset();
  CopyFolder(gSkinFolder, "./");
  SetDarkColor(colorBlack);
}
