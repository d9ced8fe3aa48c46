#include "platform/window_choice.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/paths.h"
#include "platform/store.h"

namespace hs {
namespace {

bool makeParents(const std::string& path, std::string& error) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (!isSeparator(path[i])) continue;
    std::string part = path.substr(0, i);
    if (!makeFolder(part)) {
      error = "cannot make " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

#ifdef _WIN32
// Windows keeps no such links; its saves name their temporaries as mkostemp
// does, and the file layer sweeps them through the wide calls.
std::string followLinks(std::string path) { return path; }
void removeLeftTemporaries(const std::string& path) { removeStaleTemporaries(path); }
#else
std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A dotfile manager keeps window.json as a link into its own folder: the save
// goes where the link points, or the rename would put a plain file in its place.
// A dangling link still names where the file belongs.
std::string followLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(n));
    path = target[0] == '/' ? target : folderOf(path) + "/" + target;
  }
  return path;
}

// writeFileAtomically's temporaries are ".NAME.XXXXXX"; a run killed between
// making one and renaming it leaves it for ever. Only regular files of exactly
// that shape go.
void removeLeftTemporaries(const std::string& path) {
  const std::string folder = folderOf(path);
  std::string prefix(1, '.');
  prefix.append(path, path.rfind('/') + 1).push_back('.');
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); }))
      continue;
    const std::string full = folder + "/" + name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
  }
  ::closedir(dir);
}
#endif

}  // namespace

WindowChoice loadWindowChoice(const std::string& path, Console& console) {
  WindowChoice c;
  removeLeftTemporaries(followLinks(path));
  // As every file the game reads: regular files only, and small.
  FileRead file = readSmallFile(path, 1 << 16);
  if (file.status == FileRead::Status::Missing) return c;
  if (file.status != FileRead::Status::Read) {
    console.print("window settings " + path + ": cannot be read (" + file.error +
                  "); using the default window, and the file is left as it is");
    c.leftAlone = true;
    return c;
  }
  JsonRead read = parseJson(file.text);
  if (read.status == JsonRead::Status::TooDeep) {
    console.print("window settings " + path + ": cannot be read (" + read.error +
                  "); using the default window, and the file is left as it is");
    c.leftAlone = true;
    return c;
  }
  const nlohmann::json& doc = read.value;
  if (!read.ok() || !doc.is_object()) {
    console.print("window settings " + path + ": not a JSON object; using the default window");
    return c;
  }
  auto side = [&](const char* key, int& into) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_number_integer() || *it < kMinWindowSide || *it > kMaxWindowSide) {
      console.print("window settings " + path + ": \"" + key + "\" is not a whole number from " +
                    std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide) + "; ignored");
      return;
    }
    into = it->get<int>();
  };
  side("width", c.width);
  side("height", c.height);
  if (c.width == 0 || c.height == 0) c.width = c.height = 0;  // one side alone is no size
  if (auto it = doc.find("fullscreen"); it != doc.end()) {
    if (it->is_boolean())
      c.fullscreen = it->get<bool>();
    else
      console.print("window settings " + path + ": \"fullscreen\" must be true or false; ignored");
  }
  return c;
}

bool saveWindowChoice(const std::string& path, const WindowChoice& choice, Console& console) {
  const int width = std::clamp(choice.width, kMinWindowSide, kMaxWindowSide);
  const int height = std::clamp(choice.height, kMinWindowSide, kMaxWindowSide);
  nlohmann::json doc = {{"width", width}, {"height", height}, {"fullscreen", choice.fullscreen}};
  const std::string target = followLinks(path);
  std::string error;
  if (!makeParents(target, error) || !writeFileAtomically(target, doc.dump(2) + "\n", error)) {
    console.print("window settings not kept: " + error);
    return false;
  }
  return true;
}

}  // namespace hs
