/*
 * Forks the sandbox with the log as its standard output and errors, and /dev/null as input. Look
 * then reaps it without blocking, and until the program is found it searches for it inside,
 * recording its inner id once. Passes and Figures read /proc for the found program. End stops and
 * reaps the sandbox. StatusOf gives an exit code as it is, and a signal as 128 + signal: SIGKILL
 * gives 137.
 */
#include "emu/program_life.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

bool CProgramLife::Start(const SandboxOptions& options, const std::vector<std::string>& command,
                         const std::string& logPath, std::string& error) {
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0) {
    error = "cannot write the program's log " + logPath + ": " + std::strerror(errno);
    return false;
  }
  iStarted = Clock::now();
  iChild = fork();
  if (iChild == 0) {
    // The log was opened close-on-exec, but dup2 clears that flag on 1 and 2, so only these copies
    // reach the program.
    dup2(log, 1);
    dup2(log, 2);
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    SandboxExec(options, command);
    // Reached only when the exec failed.
    _exit(127);
  }
  close(log);
  if (iChild < 0) {
    error = std::string("cannot start the sandbox: ") + std::strerror(errno);
    return false;
  }
  return true;
}

CProgramLife::News CProgramLife::Look() {
  News news;
  if (iChild <= 0) return news;
  if (iExitStatus < 0) {
    int status = 0;
    // WNOHANG keeps Look from blocking; `ended` is true only on the one look that reaps the
    // sandbox.
    if (waitpid(iChild, &status, WNOHANG) == iChild) {
      iExitStatus = StatusOf(status);
      news.ended = true;
    }
  }
  // The search stops once found or ended, so `found` too is reported once.
  if (iExitStatus < 0 && iProgram == 0) {
    iProgram = FindSandboxedProgram(iChild);
    if (iProgram > 0) {
      ProcessFigures f;
      // If the program has just gone, the read fails and InnerId stays 0.
      ReadProcessFigures(iProgram, f);
      iProgramId = f.innerPid;
      news.found = true;
    }
  }
  return news;
}

uint64_t CProgramLife::Passes() const {
  ProcessFigures f;
  return iProgram > 0 && ReadProcessFigures(iProgram, f) ? f.voluntarySwitches : 0;
}

bool CProgramLife::Figures(ProcessFigures& figures) const {
  // False once the sandbox has been reaped, whatever /proc holds for that pid.
  return iProgram > 0 && Running() && ReadProcessFigures(iProgram, figures);
}

void CProgramLife::End(Clock::duration grace, Clock::duration poll) {
  if (iChild > 0 && iExitStatus < 0) {
    kill(iChild, SIGTERM);
    const Clock::time_point end = Clock::now() + grace;
    int status = 0;
    pid_t r;
    while ((r = waitpid(iChild, &status, WNOHANG)) == 0 && Clock::now() < end) std::this_thread::sleep_for(poll);
    // Still running after the grace period: killed, then waited for without a limit.
    if (r == 0) {
      kill(iChild, SIGKILL);
      waitpid(iChild, &status, 0);
    }
    iExitStatus = StatusOf(status);
  }
  // Started and Running turn false and Look does nothing, while ExitStatus keeps its value.
  iChild = -1;
}
