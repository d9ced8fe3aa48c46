#pragma once
// A test's body run in a child process, for what must not touch the test itself: a
// read that may block for ever, a permission check that needs root dropped.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace hs {

// Runs `body` in a child process, as the unprivileged user `nobody` when asked
// (root reads any file, so a permission test must drop root to mean anything).
// The child is stopped after 10 s: a reader that blocks fails rather than hangs.
// Returns what the body returned, or why the child did not finish.
inline std::string inChild(bool asNobody, const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    ::alarm(10);
    std::string said;
    if (asNobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) said = "cannot drop root";
    if (said.empty()) said = body();
    if (!said.empty() && ::write(out[1], said.data(), said.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "the child was stopped by signal " + std::to_string(WTERMSIG(status));
  return said;
}

}  // namespace hs
