#pragma once
// FNV-1a, 64 bits: the host tools' hash for telling pictures and cards
// apart from run to run; a fingerprint, not a defence against anyone.

#include <cstddef>
#include <cstdint>

inline constexpr uint64_t kFnv1aSeed = 0xcbf29ce484222325ull;

// `hash` carried on over `size` more bytes.
inline uint64_t Fnv1a(uint64_t hash, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
  return hash;
}
