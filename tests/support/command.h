#pragma once
// Runs a shell command the way a player's tools run the game: its exit status and
// all it wrote to standard output (a command that wants its errors too ends in 2>&1).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace hs {

struct CommandResult {
  int status = -1;  // the exit status; -1 when it did not exit (killed by a signal)
  std::string out;
};

inline CommandResult runCommand(const std::string& cmd) {
  CommandResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace hs
