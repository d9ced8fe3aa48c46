/*
 * Turns the program's arguments into a CommandLine and holds the texts for usage, help and
 * version. The parser walks the arguments once, left to right, and two small lambdas fetch and
 * check the values that options take. It prints nothing and never exits: the first bad argument is
 * described in the error field and ends the walk, while help and version are only flags. A caller
 * must therefore look at the error before using the options, which may be half filled.
 */
#include "app/cli.h"

#include "app/replay.h"

#include <charconv>
#include <cstring>

namespace hs {
namespace {

// The whole string must be the number: "12x" stops before the x and " 12" fails at once, as does a
// value too large for long. A number that parses but is out of range has already been written to
// out when false comes back.
bool wholeNumber(const std::string& s, long lo, long hi, long& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && out >= lo && out <= hi;
}

}  // namespace

std::string usage() {
  return "usage: hammerstone [--headless] [--level N] [--frames N] [--replay FILE] [--record FILE]\n"
         "                   [--save-dir DIR] [--assets DIR] [--screenshot FILE] [--overview FILE]\n"
         "                   [--print-state] [--dump FILE] [--audio-log FILE] [--window-scale K]\n"
         "                   [--help] [--version]\n";
}

// The ranges and key names here are plain text. The limits that count are in parseCommandLine, so
// a change to one of them, such as 1 to 30 for the level, has to be made in both places.
std::string helpText() {
  return usage() +
         "\n"
         "A side-scrolling platform game: a caveman runs, jumps, swims and throws stone\n"
         "hammers through 30 levels in three worlds. Without options it opens a window\n"
         "at the title screen.\n"
         "\n"
         "Options:\n"
         "  --headless          no window and no sound; ticks run back to back\n"
         "  --level N           start straight in level N (1 to 30)\n"
         "  --frames N          stop after N ticks (30 ticks are one second)\n"
         "  --replay FILE       play the input events recorded in FILE\n"
         "  --record FILE       record the input events into FILE\n"
         "  --save-dir DIR      keep the saved progress in DIR\n"
         "  --assets DIR        load images, sounds, music and levels from DIR\n"
         "  --screenshot FILE   write the last frame as a PNG\n"
         "  --overview FILE     with --level N: the whole level in one PNG\n"
         "  --print-state       print one JSON line of game state on exit\n"
         "  --dump FILE         write the whole game state as JSON on exit\n"
         "  --audio-log FILE    write one line per sound call\n"
         "  --window-scale K    a window K times 480 x 320 (1 to 8)\n"
         "  -h, --help          show this help and exit\n"
         "  --version           show the version and exit\n"
         "\n"
         "Controls: arrows run (up or Space jumps), l jumps, k throws, Escape pauses\n"
         "and goes back; in the menus the arrows choose and Enter or Space presses.\n"
         "Gamepad: d-pad or stick, A jumps and presses, X throws, B back, Start pauses.\n"
         "F11 or Alt+Enter toggles fullscreen.\n"
         "\n"
         "Files: progress in $XDG_DATA_HOME/hammerstone/hammerstone/progress.json,\n"
         "settings and the window in $XDG_CONFIG_HOME/hammerstone/ (see hammerstone(6)).\n"
         "Exit status: 0 on a normal end, 2 for bad arguments or a fault at start-up.\n";
}

std::string versionText() {
  // HS_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
  return "hammerstone " HS_VERSION
         "\n"
         "Code under the MIT licence; art, sound, music and levels under CC BY-SA 4.0.\n";
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine cl;
  Options& o = cl.options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it as an option. It
    // is taken whatever it looks like: "--replay --headless" names a file called "--headless".
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        cl.error = arg + " needs a value";
        return false;
      }
      into = argv[++i];
      if (into.empty()) {
        cl.error = arg + " needs a non-empty value";
        return false;
      }
      return true;
    };
    // Fetches the text through value first, so a missing or empty number gets that message and the
    // range message is kept for text that is really there.
    auto number = [&](long lo, long hi, long& into) {
      std::string v;
      if (!value(v)) return false;
      if (!wholeNumber(v, lo, hi, into)) {
        cl.error = arg + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" +
                   v + "'";
        return false;
      }
      return true;
    };
    long n = 0;
    bool ok = true;
    // Names must match exactly and values are separate arguments, so "--level=3" is an unknown
    // option. A repeated option overwrites its earlier value.
    if (arg == "--headless")
      o.headless = true;
    else if (arg == "--print-state")
      o.printState = true;
    else if (arg == "--help" || arg == "-h")
      o.help = true;
    else if (arg == "--version")
      o.version = true;
    else if (arg == "--level") {
      // The result is stored before ok is tested: "--level 31" leaves 31 in the options along with
      // the error.
      ok = number(1, 30, n);
      o.level = static_cast<int>(n);
    } else if (arg == "--frames") {
      ok = number(0, kMostTicks, n);
      o.frames = n;
    } else if (arg == "--window-scale") {
      ok = number(1, 8, n);
      o.windowScale = static_cast<int>(n);
    } else if (arg == "--replay")
      ok = value(o.replay);
    else if (arg == "--record")
      ok = value(o.record);
    else if (arg == "--save-dir")
      ok = value(o.saveDir);
    else if (arg == "--assets")
      ok = value(o.assets);
    else if (arg == "--screenshot")
      ok = value(o.screenshot);
    else if (arg == "--overview")
      ok = value(o.overview);
    else if (arg == "--dump")
      ok = value(o.dump);
    else if (arg == "--audio-log")
      ok = value(o.audioLog);
    else {
      cl.error = "unknown option '" + arg + "'";
      ok = false;
    }
    if (!ok) return cl;
  }
  // Checked after the loop so that the two options may come in either order. Level 0 can only mean
  // that none was given, as the range above starts at 1.
  if (!o.overview.empty() && o.level == 0) cl.error = "--overview needs --level N";
  return cl;
}

}  // namespace hs
