/*
 * Loads and saves the window's size and fullscreen flag as a small JSON object. Loading starts
 * from a default WindowChoice and overwrites a field only when its value passes the checks, so
 * whatever goes wrong the caller gets a usable choice. Saving first makes the missing folders,
 * then replaces the file in one step.
 */
#include "platform/window_choice.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/store.h"

namespace hs {
namespace {

// Smaller than the logical screen is unreadable; larger than any display is a typo.
constexpr int kMinSide = 160, kMaxSide = 16384;

// Makes each folder that ends at a slash, outermost first: "/a/b/window.json" makes "/a" and then
// "/a/b", never the last part. Starting at 1 skips a leading slash, and a folder that already
// exists is no error.
bool makeParents(const std::string& path, std::string& error) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      error = "cannot make " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace

WindowChoice loadWindowChoice(const std::string& path, Console& console) {
  WindowChoice c;
  // As every file the game reads: regular files only, and small.
  FileRead file = readSmallFile(path, 1 << 16);
  if (file.status == FileRead::Status::Missing) return c;
  if (file.status != FileRead::Status::Read) {
    console.print("window settings " + path + ": cannot be read (" + file.error + "); using the default window");
    return c;
  }
  nlohmann::json doc = nlohmann::json::parse(file.text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    console.print("window settings " + path + ": not a JSON object; using the default window");
    return c;
  }
  auto side = [&](const char* key, int& into) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    // The type is tested first, so 800.0 and "800" are refused. The range is checked on the JSON
    // value, before get<int> could cut a huge number down to an int.
    if (!it->is_number_integer() || *it < kMinSide || *it > kMaxSide) {
      console.print("window settings " + path + ": \"" + key + "\" is not a whole number from " +
                    std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) + "; ignored");
      return;
    }
    into = it->get<int>();
  };
  // A width of 800 beside a height of 100 ends as 0 by 0: the height is ignored and the width is
  // then dropped with it.
  side("width", c.width);
  side("height", c.height);
  if (c.width == 0 || c.height == 0) c.width = c.height = 0;  // one side alone is no size
  // Read apart from the size, so a bad width or height does not lose the fullscreen choice.
  if (auto it = doc.find("fullscreen"); it != doc.end()) {
    if (it->is_boolean())
      c.fullscreen = it->get<bool>();
    else
      console.print("window settings " + path + ": \"fullscreen\" must be true or false; ignored");
  }
  return c;
}

bool saveWindowChoice(const std::string& path, const WindowChoice& choice, Console& console) {
  nlohmann::json doc = {{"width", choice.width}, {"height", choice.height}, {"fullscreen", choice.fullscreen}};
  std::string error;
  // If a folder cannot be made the write is not tried, and error holds the reason from whichever
  // step failed.
  if (!makeParents(path, error) || !writeFileAtomically(path, doc.dump(2) + "\n", error)) {
    console.print("window settings not kept: " + error);
    return false;
  }
  return true;
}

}  // namespace hs
