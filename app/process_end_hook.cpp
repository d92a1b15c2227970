/*
 * Ends the process with std::exit unless a hook is set; then the hook runs and EndProcess returns.
 */
#include <cstdlib>

#include "app/process_end.h"

namespace {
ProcessEndHook gHook = nullptr;
}  // namespace

void SetProcessEndForTesting(ProcessEndHook hook) { gHook = hook; }

void EndProcess(int32_t status) {
  if (gHook == nullptr) std::exit(status);
  gHook(status);
}
