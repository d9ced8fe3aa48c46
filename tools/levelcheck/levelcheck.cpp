// Checks level files the way the game reads them, for level authors and CI:
//   levelcheck levels/level01.tmj ...   or   levelcheck levels/
// Prints every fault (file, object, field) and a summary line per good file.
// Exit status: 0 all good, 1 a file has faults, 2 bad arguments.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "world/level_file.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: levelcheck FILE.tmj... | DIR\n");
    return 2;
  }
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (fs::is_directory(argv[i], ec)) {
      std::vector<std::string> found;
      for (const auto& e : fs::directory_iterator(argv[i], ec))
        if (e.path().extension() == ".tmj") found.push_back(e.path().string());
      std::sort(found.begin(), found.end());
      if (found.empty()) std::fprintf(stderr, "%s: no .tmj files\n", hs::escapeControls(argv[i]).c_str());
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(argv[i]);
    }
  }
  int bad = 0;
  for (const std::string& file : files) {
    const hs::LevelReadResult r = hs::readLevelFile(file);
    // Level text is printed as the game prints it: a control character in a name
    // must not retitle or clear the terminal.
    for (const std::string& f : r.faults) std::printf("%s\n", hs::escapeControls(f).c_str());
    if (!r.ok()) {
      ++bad;
      continue;
    }
    const hs::LevelDescription& d = r.level;
    int placed = 0;
    for (const hs::EnemySlot& e : d.enemySlots) placed += e.placement ? 1 : 0;
    std::printf("%s: ok: %zu ground blocks, %zu water, %zu platforms, %zu meat, %d enemies placed%s\n",
                hs::escapeControls(file).c_str(), d.groundLayout.size(), d.waterLayout.size(), d.platformLayout.size(),
                d.itemLayout.size(), placed,
                d.enemySlotsGiven ? "" : " (the enemy slots keep the last level's values)");
  }
  return bad == 0 && !files.empty() ? 0 : 1;
}
