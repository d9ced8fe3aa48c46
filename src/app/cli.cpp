#include "app/cli.h"

#include <charconv>
#include <cstring>

namespace hs {
namespace {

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

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine cl;
  Options& o = cl.options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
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
    if (arg == "--headless")
      o.headless = true;
    else if (arg == "--print-state")
      o.printState = true;
    else if (arg == "--help" || arg == "-h")
      o.help = true;
    else if (arg == "--version")
      o.version = true;
    else if (arg == "--level") {
      ok = number(1, 30, n);
      o.level = static_cast<int>(n);
    } else if (arg == "--frames") {
      ok = number(0, 100000000, n);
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
  if (!o.overview.empty() && o.level == 0) cl.error = "--overview needs --level N";
  return cl;
}

}  // namespace hs
