// Runs a shell command line for tests that start the game as a separate process.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace kr::test {

struct ShellOutcome {
  int status = -1;  // the exit status, or -1 when the command did not exit (a signal)
  std::string out;  // standard output and standard error, joined
};

inline ShellOutcome shell(const std::string& command) {
  ShellOutcome r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0) r.out.append(buffer.data(), n);
  int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

}  // namespace kr::test
