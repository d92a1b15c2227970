#pragma once
// The program's life in the emulated device: started in the sandbox with its
// output into a log, found inside it (its host pid, its own pid there), its
// passes and figures read from the host's /proc, its end noticed, and ended
// when the device stops.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "emu/process_info.h"
#include "emu/sandbox.h"

class CProgramLife {
 public:
  using Clock = std::chrono::steady_clock;

  CProgramLife() = default;
  CProgramLife(const CProgramLife&) = delete;
  CProgramLife& operator=(const CProgramLife&) = delete;

  // Starts `command` in a sandbox with `options`, its standard output and
  // errors into a new file at `logPath`. False with the reason.
  bool Start(const SandboxOptions& options, const std::vector<std::string>& command, const std::string& logPath,
             std::string& error);

  // What one look found out.
  struct News {
    bool ended = false;  // the program has just ended
    bool found = false;  // the program has just been found in the sandbox
  };
  // Notices the program's end, or looks for it in the sandbox until found.
  News Look();

  // Ends the program if it still runs: SIGTERM, then SIGKILL after `grace`,
  // looking every `poll`.
  void End(Clock::duration grace, Clock::duration poll);

  bool Started() const { return iChild > 0; }
  bool Running() const { return iChild > 0 && iExitStatus < 0; }
  // The exit status once the program has ended (128 + signal for a signal), -1 before.
  int ExitStatus() const { return iExitStatus; }
  bool Found() const { return iProgram > 0; }
  // The program's own id inside the sandbox, 0 before it is found.
  int32_t InnerId() const { return iProgramId; }
  // The passes the program has made (each sleep is one); 0 before it is found or after it ended.
  uint64_t Passes() const;
  // The program's figures so far (false before it is found or after it ended).
  bool Figures(ProcessFigures& figures) const;
  Clock::time_point StartTime() const { return iStarted; }

 private:
  pid_t iChild = -1;       // the sandbox, as the host sees it
  pid_t iProgram = 0;      // the program, as the host sees it
  int32_t iProgramId = 0;  // the program's own id inside the sandbox
  int iExitStatus = -1;
  Clock::time_point iStarted{};
};
