#include <cstdlib>

#include "app/process_end.h"

// The exit handlers destroy the process's objects.
void EndProcess(int32_t status) { std::exit(status); }
