#pragma once
// How the program ends once its state machine has taken the exit step.
// Each program names the piece it links (app/CMakeLists.txt): the programs
// and benchmarks link app_exit, which ends the process; tests and the
// whole-program fuzzer link app_end_hook, which hands the end to a hook so
// that one process can run the program again and again.

#include <cstdint>

// Ends the process with `status`. With app_end_hook and a hook set it calls
// the hook instead and returns; the caller then lets the pass finish.
void EndProcess(int32_t status);

// app_end_hook only: `hook` is called in place of the process end (null:
// the process ends). A program linked with app_exit has no such symbol.
using ProcessEndHook = void (*)(int32_t status);
void SetProcessEndForTesting(ProcessEndHook hook);
