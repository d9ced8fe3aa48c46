#include "platform/console.h"

#include <cstdio>

namespace hs {

void StderrConsole::print(const std::string& line) {
  std::fprintf(stderr, "hammerstone: %s\n", line.c_str());
  std::fflush(stderr);
}

bool CapturingConsole::contains(const std::string& part) const {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace hs
