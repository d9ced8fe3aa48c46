#pragma once
// Where the game's messages go: stderr on a device, a list in tests.

#include <cstddef>
#include <string>
#include <vector>

namespace hs {

/// How many faults of one file go to the console; the rest are counted.
constexpr std::size_t kFaultsShown = 20;

/// The line as a terminal may show it: control characters (C0, DEL, C1) and bytes
/// that are not UTF-8 become \xNN, so text from a file cannot move the cursor,
/// retitle the window or clear the screen. A backslash stays as it is.
std::string escapeControls(const std::string& line);

class Console {
 public:
  virtual ~Console() = default;
  virtual void print(const std::string& line) = 0;
};

/// Prints each line escaped (escapeControls), after "hammerstone: ".
class StderrConsole : public Console {
 public:
  void print(const std::string& line) override;
};

class CapturingConsole : public Console {
 public:
  void print(const std::string& line) override { lines.push_back(line); }
  bool contains(const std::string& part) const;
  std::vector<std::string> lines;
};

}  // namespace hs
