// kestrel-card-checksum FOLDER
// Prints the folder's fingerprint (names, kinds, modes, sizes, link targets
// and contents) and its number of entries, for the end-to-end runs that
// check a card unchanged. Exits 1, with the reason, when the folder cannot
// be read.
#include <cinttypes>
#include <cstdio>

#include "emu/card_checksum.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kestrel-card-checksum FOLDER\n", stderr);
    return 2;
  }
  CardChecksum sum;
  std::string why;
  if (!ComputeCardChecksum(argv[1], sum, why)) {
    std::fprintf(stderr, "kestrel-card-checksum: %s\n", why.c_str());
    return 1;
  }
  std::printf("%016" PRIx64 " %" PRIu64 "\n", sum.hash, sum.entries);
  return 0;
}
