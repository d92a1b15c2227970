#pragma once
// The names of the link's files in the run-time directory:
//
//   <writer>.<addressee>.<client pid>.<id>.message
//   <writer>.<addressee>.<client pid>.<id>.finished   (the marker)
//
// One place formats them, checks their suffix and reads a marker's name back.

#include <cstdint>

#include "sysutil/bounded_string.h"
#include "sysutil/locations.h"

enum class LinkFileKind { kMessage, kMarker };

// The name of a link file; cut to the buffer like any formatted string.
void FormatLinkName(CBoundedString& name, LinkFileKind kind, const char* writer, const char* addressee,
                    uint32_t processId, uint32_t id);

// True when the name ends in the kind's suffix. A name cut to its buffer has
// lost it: the message's and the marker's could then be one file.
bool HasLinkSuffix(const CBoundedString& name, LinkFileKind kind);

// A marker's name read back. Valid only when the name is exactly what a layer
// would write for these values: anything else (a sign, leading zeros, an
// out-of-range number, trailing junk) names files that the layer would never
// find, so waiting on them could never end.
struct CMarkerName {
  char text[kPathCapacity + 1];
  const char* sender = nullptr;
  const char* addressee = nullptr;
  uint32_t processId = 0;
  uint32_t id = 0;

  bool Split(const CBoundedString& name);
};
