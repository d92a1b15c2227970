/*
 * Builds and checks the dotted names of link files. FormatLinkName writes the five-part name
 * through FormatString, and HasLinkSuffix tests its ending. CMarkerName::Split cuts a marker name
 * back into sender, addressee and two numbers, and accepts it only when formatting those values
 * again gives the same bytes.
 */
#include "navlink/link_names.h"

#include <cstring>

#include "sysutil/format.h"

namespace {

const char* Suffix(LinkFileKind kind) { return kind == LinkFileKind::kMarker ? ".finished" : ".message"; }

}  // namespace

void FormatLinkName(CBoundedString& name, LinkFileKind kind, const char* writer, const char* addressee,
                    uint32_t processId, uint32_t id) {
  FormatString(name, "%s.%s.%u.%u%s", writer, addressee, processId, id, Suffix(kind));
}

bool HasLinkSuffix(const CBoundedString& name, LinkFileKind kind) {
  const char* suffix = Suffix(kind);
  const int32_t n = static_cast<int32_t>(std::strlen(suffix));
  // The length test comes first, so a name shorter than the suffix never makes memcmp read before
  // its start.
  return name.Length() >= n && std::memcmp(name.Data() + name.Length() - n, suffix, static_cast<size_t>(n)) == 0;
}

bool CMarkerName::Split(const CBoundedString& name) {
  if (!HasLinkSuffix(name, LinkFileKind::kMarker) || name.Length() >= kPathCapacity) return false;
  name.CopyOut(text, sizeof(text));
  char* parts[5];
  parts[0] = text;
  for (int i = 1; i < 5; ++i) {
    char* dot = std::strchr(parts[i - 1], '.');
    if (!dot) return false;
    *dot = '\0';
    parts[i] = dot + 1;
  }
  sender = parts[0];
  addressee = parts[1];
  processId = static_cast<uint32_t>(CBoundedString(parts[2]).ParseInteger());
  id = static_cast<uint32_t>(CBoundedString(parts[3]).ParseInteger());

  // Round trip: "a.b.007.1.finished" parses processId 7 and reformats as "a.b.7.1.finished". The
  // lengths differ, so it is refused.
  CPathBuffer canonical;
  FormatLinkName(canonical, LinkFileKind::kMarker, sender, addressee, processId, id);
  return canonical.Length() == name.Length() &&
         std::memcmp(canonical.Data(), name.Data(), static_cast<size_t>(name.Length())) == 0;
}
