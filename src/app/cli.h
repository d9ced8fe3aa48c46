#pragma once
// The command line.

#include <string>

namespace hs {

struct Options {
  bool headless = false;
  int level = 0;     // 0: start at the title
  long frames = -1;  // -1: no limit (headless without a replay: 1)
  std::string replay, record, saveDir, assets, screenshot, overview, dump, audioLog;
  bool printState = false;
  int windowScale = 0;  // 0: pick one that fits the display
  bool help = false, version = false;
};

struct CommandLine {
  Options options;
  std::string error;  // empty when the line is good
};

CommandLine parseCommandLine(int argc, const char* const* argv);
std::string usage();
/// --help: the usage, every option, the controls and the files.
std::string helpText();
/// --version: the name and version on the first line, then the licences.
std::string versionText();

}  // namespace hs
