#pragma once
// Where the game's messages go: stderr on a device, a list in tests.

#include <string>
#include <vector>

namespace hs {

class Console {
 public:
  virtual ~Console() = default;
  virtual void print(const std::string& line) = 0;
};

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
