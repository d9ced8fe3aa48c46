// The soak: a seeded random player (keys, touches, taps, suspends, and through
// them the menus) on every level, headless, for many ticks. After every tick it
// checks that the scene holds no more objects than start-up made and, each time
// the game comes back to a screen, as many as the first time it was there; that
// no object's place, size or turn is NaN or infinite; and, at the end, that the
// resident memory has stayed flat since the warm-up.
//   soak [--ticks N] [--seed S] [--level N] [--levels DIR] [--rss-slack-kb K]
// Exit status 0 when every level held, 1 at the first fault (named), 2 for bad arguments.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/startup.h"
#include "game/game.h"
#include "menus/screens.h"
#include "world/loader.h"

namespace {

using namespace hs;

long residentKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long size = 0, resident = 0;
  if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The random player: what it holds down, where its fingers are.
class Player {
 public:
  explicit Player(std::uint64_t seed) : rng_(seed) {}

  /// `playing`: in a level and not paused. Menus see taps often, play rarely,
  /// so most ticks are spent playing and every screen is still visited.
  std::vector<InputEvent> next(bool playing) {
    std::vector<InputEvent> out;
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); };
    auto anywhere = [&](double& x, double& y) {
      x = std::uniform_real_distribution<double>(-20, 500)(rng_);
      y = std::uniform_real_distribution<double>(-20, 340)(rng_);
    };
    static const char* const kKeys[] = {"left", "right", "l", "v",       "k",       "p",      "a",
                                        "d",    "q",     "c", "buttonX", "buttonY", "buttonZ"};
    if (chance(0.12)) {
      const std::string key = kKeys[pick(13)];
      const bool down = !held_.count(key);
      out.push_back(InputEvent::keyEvent(key, down ? "down" : "up"));
      if (down)
        held_.insert(key);
      else
        held_.erase(key);
    }
    if (chance(playing ? 0.0005 : 0.004)) out.push_back(InputEvent::keyEvent("back", chance(0.5) ? "down" : "up"));
    for (int f = 1; f <= 3; ++f) {
      auto it = fingers_.find(f);
      if (it == fingers_.end()) {
        if (chance(0.03)) {
          // Mostly on the controls at the bottom corners, sometimes anywhere.
          double x, y;
          if (chance(0.7)) {
            x = chance(0.5) ? 20 + pick(140) : 330 + pick(140);
            y = 250 + pick(70);
          } else {
            anywhere(x, y);
          }
          fingers_[f] = {x, y};
          out.push_back(InputEvent::touch("began", x, y, f));
        }
      } else if (chance(0.05)) {
        out.push_back(InputEvent::touch("ended", it->second.first, it->second.second, f));
        fingers_.erase(it);
      } else if (chance(0.2)) {
        it->second.first += pick(21) - 10;
        it->second.second += pick(21) - 10;
        out.push_back(InputEvent::touch("moved", it->second.first, it->second.second, f));
      }
    }
    if (chance(playing ? 0.001 : 0.05)) {
      // Taps on the buttons the menus use, or anywhere.
      static const std::vector<ButtonPlace> kPlaces = [] {
        std::vector<ButtonPlace> p = {playButtonPlace(),  creditButtonPlace(),   backButtonPlace(),
                                      pauseButtonPlace(), resumeButtonPlace(),   controlButtonPlace(),
                                      menuButtonPlace(),  moreGamesButtonPlace()};
        for (int w = 1; w <= 3; ++w) p.push_back(worldButtonPlace(w));
        for (int k = 1; k <= 10; ++k) p.push_back(levelButtonPlace(k));
        return p;
      }();
      double x, y;
      if (chance(0.8)) {
        const ButtonPlace& b = kPlaces[pick(static_cast<int>(kPlaces.size()))];
        x = b.x, y = b.y;
      } else {
        anywhere(x, y);
      }
      out.push_back(InputEvent::tap(x, y));
    }
    if (chance(0.0005)) out.push_back(InputEvent::suspend());
    return out;
  }

 private:
  std::mt19937_64 rng_;
  std::set<std::string> held_;
  std::map<int, std::pair<double, double>> fingers_;
};

struct Figures {
  int level = 0;
  long ticks = 0, ticksInLevel = 0;
  double seconds = 0, worstTickUs = 0;
  std::size_t startObjects = 0, fewestObjects = 0, mostObjects = 0;
  long warmKb = 0, peakKb = 0, endKb = 0;
  std::set<int> levelsPlayed;
  std::set<int> screens;
};

// One level's soak; an empty string when it held, else the first fault.
std::string soakLevel(int level, long ticks, std::uint64_t seed, const std::string& levelsDir, Figures& fig) {
  HeadlessGame h(everyLevelOpen());  // as for a player who has seen them all
  Game& g = h.game;
  Scene& scene = h.scene;
  readLevels(g, levelsDir);
  if (!g.levelReady[level]) return "level " + std::to_string(level) + " cannot be played: " + g.levelFault[level];
  startUp(g);
  fig.level = level;
  fig.startObjects = fig.fewestObjects = fig.mostObjects = scene.liveCount();

  startLevelDirectly(g, level);  // as --level does

  Player player(seed * 1000003 + static_cast<std::uint64_t>(level));
  std::map<std::pair<int, int>, std::size_t> objectsOnScreen;  // (state, level running) -> count
  const long warmUp = std::min(ticks / 10, 5000L);
  const auto begin = std::chrono::steady_clock::now();
  for (long t = 1; t <= ticks; ++t) {
    const auto tickBegin = std::chrono::steady_clock::now();
    h.runner.tick(player.next(g.levelRunning && g.gameState == kPlaying));
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - tickBegin).count();
    if (t > warmUp) fig.worstTickUs = std::max(fig.worstTickUs, us);

    const std::size_t objects = scene.liveCount();
    fig.fewestObjects = std::min(fig.fewestObjects, objects);
    fig.mostObjects = std::max(fig.mostObjects, objects);
    if (objects > fig.startObjects)
      return "tick " + std::to_string(t) + ": " + std::to_string(objects) + " objects, start-up made " +
             std::to_string(fig.startObjects);
    auto [it, first] = objectsOnScreen.try_emplace({g.gameState, g.levelRunning}, objects);
    if (!first && it->second != objects)
      return "tick " + std::to_string(t) + ": " + std::to_string(objects) + " objects in state " +
             std::to_string(g.gameState) + ", " + std::to_string(it->second) + " the first time there";
    std::string bad;
    scene.forEach([&](const Node& n, int) {
      if (bad.empty() && !(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.width) &&
                           std::isfinite(n.height) && std::isfinite(n.rotation)))
        bad = n.name.empty() ? "an unnamed object" : n.name;
    });
    if (!bad.empty()) return "tick " + std::to_string(t) + ": " + bad + " has a NaN or infinite place, size or turn";
    if (g.levelRunning) fig.levelsPlayed.insert(g.currentLevel);
    if (g.levelRunning && g.gameState == kPlaying) ++fig.ticksInLevel;
    fig.screens.insert(g.gameState);

    if (t == warmUp) fig.warmKb = residentKb();
    if (t > warmUp && t % 1000 == 0) fig.peakKb = std::max(fig.peakKb, residentKb());
  }
  fig.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  fig.ticks = ticks;
  fig.endKb = residentKb();
  fig.peakKb = std::max(fig.peakKb, fig.endKb);
  if (fig.warmKb == 0) fig.warmKb = fig.endKb;
  return {};
}

bool number(const char* s, long lo, long hi, long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(s, &end, 10);
  return errno == 0 && end != s && *end == '\0' && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  long ticks = 100000, seed = 1, only = 0, slackKb = 1024;
  std::string levelsDir = std::string(HS_SOURCE_DIR) + "/levels";
  for (int i = 1; i < argc; i += 2) {  // every option takes a value
    const std::string arg = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = v != nullptr;
    if (ok && arg == "--ticks")
      ok = number(v, 1, 100000000, ticks);
    else if (ok && arg == "--seed")
      ok = number(v, 0, 1L << 40, seed);
    else if (ok && arg == "--level")
      ok = number(v, 1, kLevelCount, only);
    else if (ok && arg == "--rss-slack-kb")
      ok = number(v, 0, 1L << 30, slackKb);
    else if (ok && arg == "--levels")
      levelsDir = v;
    else
      ok = false;
    if (!ok) {
      std::fprintf(stderr,
                   "usage: soak [--ticks N] [--seed S] [--level N] [--levels DIR] [--rss-slack-kb K]\n"
                   "bad or missing value after %s\n",
                   arg.c_str());
      return 2;
    }
  }
  std::printf("soak: %ld ticks a level, seed %ld, memory may grow %ld KiB after the warm-up\n", ticks, seed, slackKb);
  std::printf(
      "level   ticks  playing      s  us/tick  worst us  objects: start fewest most  RSS KiB: warm  peak  grew  levels "
      "played  game states\n");
  int failed = 0;
  double total = 0;
  for (int n = 1; n <= kLevelCount; ++n) {
    if (only && n != only) continue;
    Figures f;
    const std::string fault = soakLevel(n, ticks, static_cast<std::uint64_t>(seed), levelsDir, f);
    if (!fault.empty()) {
      std::printf("level %02d: FAULT: %s\n", n, fault.c_str());
      ++failed;
      continue;
    }
    total += f.seconds;
    std::string screens;
    // Appended piece by piece: GCC 12 warns falsely on chains of string +.
    for (int s : f.screens) screens.append(screens.empty() ? "" : ",").append(std::to_string(s));
    const long grew = f.peakKb - f.warmKb;
    std::printf("%5d %7ld %7.0f%% %6.2f %8.1f %9.0f  %14zu %6zu %4zu  %13ld %5ld %+5ld  %13zu  %s\n", n, f.ticks,
                100.0 * static_cast<double>(f.ticksInLevel) / static_cast<double>(f.ticks), f.seconds,
                f.seconds * 1e6 / static_cast<double>(f.ticks), f.worstTickUs, f.startObjects, f.fewestObjects,
                f.mostObjects, f.warmKb, f.peakKb, grew, f.levelsPlayed.size(), screens.c_str());
    std::fflush(stdout);
    if (grew > slackKb) {
      std::printf("level %02d: FAULT: resident memory grew %ld KiB after the warm-up (at most %ld)\n", n, grew,
                  slackKb);
      ++failed;
    }
  }
  std::printf("soak: %s in %.1f s\n", failed ? "FAILED" : "every level held", total);
  return failed ? 1 : 0;
}
