// CPU time of every tick of every level's recorded play-through, headless, as
// `hammerstone --headless --level N --replay levels/replays/levelNN.replay` plays
// it: one line a level with the median, the 99th percentile and the worst tick.
//   replay_ticks [LEVELS_DIR] [REPEATS]
// A level is played REPEATS times (default 5) and each tick keeps its fastest
// time, so a scheduler hiccup on a shared machine does not read as the game's cost.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/replay.h"
#include "app/startup.h"
#include "game/game.h"
#include "world/loader.h"

namespace {

using namespace hs;

// One play-through; the time of each tick in microseconds, and whether it
// completed its level as the replay test demands.
bool play(int n, const std::string& levelsDir, const Replay& replay, std::vector<double>& us) {
  HeadlessGame h;
  Game& g = h.game;
  readLevels(g, levelsDir);
  startUp(g);
  startLevelDirectly(g, n);

  ReplayFeed feed(replay.events, replay.endTick);
  us.assign(static_cast<std::size_t>(replay.endTick), 0);
  while (!feed.over()) {
    const std::vector<InputEvent>& due = feed.next();
    const auto begin = std::chrono::steady_clock::now();
    h.runner.frame(due);
    feed.finish(h.runner);
    us[static_cast<std::size_t>(feed.tick() - 1)] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
  }
  return g.maxlevel > n;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string levelsDir = argc > 1 ? argv[1] : std::string(HS_SOURCE_DIR) + "/levels";
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::printf("level  ticks  median us  p99 us  worst us  at tick  total ms  (fastest of %d runs per tick)\n", repeats);
  std::vector<double> all;
  int failed = 0;
  for (int n = 1; n <= kLevelCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/replays/level%02d.replay", n);
    ReplayRead r = readReplayFile(levelsDir + name);
    if (!r.faults.empty() || r.replay.endTick < 1) {
      std::printf("%5d  no replay (%s)\n", n, r.faults.empty() ? "no end line" : r.faults[0].c_str());
      ++failed;
      continue;
    }
    std::vector<double> best, us;
    bool completed = true;
    for (int k = 0; k < repeats; ++k) {
      completed = play(n, levelsDir, r.replay, us) && completed;
      if (best.empty())
        best = us;
      else
        for (std::size_t i = 0; i < us.size(); ++i) best[i] = std::min(best[i], us[i]);
    }
    double total = 0;
    for (double v : best) total += v;
    all.insert(all.end(), best.begin(), best.end());
    std::vector<double> sorted = best;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
      return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
    };
    const auto worstAt = std::max_element(best.begin(), best.end()) - best.begin() + 1;
    std::printf("%5d  %5zu  %9.1f  %6.1f  %8.1f  %8ld  %8.1f%s\n", n, sorted.size(), at(0.5), at(0.99), sorted.back(),
                static_cast<long>(worstAt), total / 1000, completed ? "" : "  (did not complete its level)");
    if (!completed) ++failed;
  }
  std::sort(all.begin(), all.end());
  if (!all.empty())
    std::printf("all    %5zu  %9.1f  %6.1f  %8.1f\n", all.size(), all[all.size() / 2],
                all[static_cast<std::size_t>(0.99 * static_cast<double>(all.size() - 1))], all.back());
  return failed ? 1 : 0;
}
