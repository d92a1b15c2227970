// The board program, kestrel-kms: the same program on a DRM/KMS display and
// evdev input devices (its display and input pieces, chosen when it links).
// Its options are taken before the display is made, as the display piece
// reads them.
#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "device/board_options.h"
#include "device/device_values.h"
#include "device/process_registry.h"
#include "device/virtual_screen.h"

int main(int argc, char** argv) {
  BoardOptions options;
  std::vector<char*> rest;
  std::string error;
  switch (ParseBoardOptions(argc, argv, options, rest, error)) {
    case BoardParse::kHelp:
      std::fputs(BoardOptionsHelp(), stdout);
      return 0;
    case BoardParse::kError:
      std::fprintf(stderr, "kestrel-kms: %s\n", error.c_str());
      return 2;
    case BoardParse::kRun:
      break;
  }
  SetBoardOptions(options);
  if (OpenRegistryWhereItExists()) {
    std::printf("kestrel-kms: /var/run/uipidshm exists: the display and input go to its active UI process\n");
  } else {
    std::printf("kestrel-kms: no /var/run/uipidshm: the only UI process, always active\n");
  }
  std::fflush(stdout);
  // The KMS display converts the shadow as it is, whatever the board's model.
  SetModelId(kPlainLayoutModel);
  GetVirtualScreen();
  rest.push_back(nullptr);
  return KestrelMain(static_cast<int>(rest.size()) - 1, rest.data());
}
