// What a wide or tall window shows beside the 480 x 320 screen while a level
// plays must obey the rules as the screen does: every recorded play-through is
// walked tick by tick, and nothing may appear, vanish, jump or stand frozen with
// its centre in the part of the shown area that lies outside the screen. Inside
// the screen whatever happens is the rules' own (a kill, a pickup, a hit, a
// throw, a hammer coming to rest); beyond it, only the window made it visible.
// The backdrops must cover the shown area, and level 30's caveman must stay out
// of it until he drops onto block 6.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay.h"
#include "app/startup.h"
#include "platform/sdl/window_frame.h"
#include "support/harness.h"
#include "world/level_file.h"

namespace hs::test {
namespace {

namespace fs = std::filesystem;

struct Area {
  const char* shape;
  int w, h;  // window pixels
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool holds(double x, double y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
  // Inside the shown area but off the 480 x 320 screen.
  bool beside(double x, double y) const { return holds(x, y) && !(x > 0 && x < 480 && y > 0 && y < 320); }
};

// The area the renderer shows while a level plays, in screen units.
Area shown(const char* shape, int w, int h) {
  Area a{shape, w, h};
  const View v = windowView(w, h);
  const SDL_Rect r = shownPixels(v, true);
  a.x0 = v.originX + r.x / v.scale, a.x1 = v.originX + (r.x + r.w) / v.scale;
  a.y0 = v.originY + r.y / v.scale, a.y1 = v.originY + (r.y + r.h) / v.scale;
  return a;
}

std::vector<Area> shapes() {
  return {shown("21:9", 2520, 1080), shown("4:3", 1024, 768), shown("1:1", 900, 900)};
}

struct Sample {
  bool shown = false, alive = false;
  double x = 0, y = 0, rx = 0, ry = 0;  // rx, ry: against the cave, which every scroll moves
  double xScale = 1;
  double speed = 0;  // units a second, of a body
  std::string image;
};

struct Tracked {
  std::string name;
  NodeId id;
  std::deque<Sample> past;  // the last kFrozen samples, newest last
};

constexpr std::size_t kFrozen = 16;  // one whole animation cycle
constexpr double kJump = 40;         // farther in one tick than anything moves

bool shownInTree(const Scene& s, NodeId id) {
  for (; id.valid(); id = s[id].parent)
    if (!s.alive(id) || !s[id].visible) return false;
  return true;
}

class Walk {
 public:
  Walk(Harness& h, std::string replay) : h_(h), replay_(std::move(replay)) {
    Game& g = h.g();
    add("player", g.player.obj);
    for (std::size_t k = 0; k < g.enemies.size(); ++k) add("enemies[" + std::to_string(k + 1) + "]", g.enemies[k].obj);
    for (std::size_t k = 0; k < g.hammers.size(); ++k) add("hammers[" + std::to_string(k + 1) + "]", g.hammers[k].obj);
    for (std::size_t k = 0; k < g.enemyShots.size(); ++k)
      add("enemyShots[" + std::to_string(k + 1) + "]", g.enemyShots[k].obj);
    for (std::size_t k = 0; k < g.items.size(); ++k) add("items[" + std::to_string(k + 1) + "]", g.items[k].obj);
    for (std::size_t k = 0; k < g.platforms.size(); ++k)
      add("platforms[" + std::to_string(k + 1) + "]", g.platforms[k].obj);
  }

  /// After each tick: every fault seen at any shape, once per object and kind.
  void look(long tick, bool loaded) {
    Game& g = h_.g();
    const Node& cave = h_.obj(g.caveExit);
    for (std::size_t i = 0; i < tracked_.size(); ++i) {
      Tracked& t = tracked_[i];
      const Node& n = h_.obj(t.id);
      Sample s;
      s.shown = shownInTree(g.scene, t.id) && n.alpha > 0 && n.width != 0 && n.height != 0 && !n.image.empty();
      s.x = n.x, s.y = n.y, s.rx = n.x - cave.x, s.ry = n.y - cave.y, s.xScale = n.xScale, s.image = n.image;
      if (g.physics.hasBody(t.id)) {
        const Vec2 v = g.physics.velocity(t.id);
        s.speed = std::max(std::abs(v.x), std::abs(v.y));
      }
      s.alive = i >= 1 && i <= g.enemies.size() && g.enemies[i - 1].health > 0;
      if (!loaded && !t.past.empty()) judge(tick, i, t, t.past.back(), s);
      if (loaded) t.past.clear();
      t.past.push_back(s);
      if (t.past.size() > kFrozen) t.past.pop_front();
      if (t.past.size() == kFrozen && s.alive) frozen(tick, t);
    }
    backdrops(tick);
    if (g.currentLevel == 30) story(tick);
  }

  std::vector<std::string> faults;

 private:
  void add(std::string name, NodeId id) { tracked_.push_back({std::move(name), id, {}}); }

  // One report per shape and kind of fault (`key`), at its first tick.
  void fault(long tick, const Area& a, const std::string& kind, const std::string& what) {
    const std::string key = std::string(a.shape) + kind;
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return;
    seen_.push_back(key);
    std::ostringstream out;
    out << replay_ << " at " << a.shape << ", tick " << tick << ": " << what;
    faults.push_back(out.str());
  }

  // What excuses a change: the rules' own events wherever they happen.
  bool excused(std::size_t i, const Sample& before, const Sample& was, const Sample& now) const {
    const Game& g = h_.g();
    const Node& man = h_.obj(g.player.obj);
    const std::size_t enemies = g.enemies.size(), hammers = g.hammers.size(), shots = g.enemyShots.size();
    if (i >= 1 + enemies && i < 1 + enemies + hammers) {
      const Hammer& hm = g.hammers[i - 1 - enemies];
      const bool hit = hm.health < 1;
      const bool thrown = now.shown && std::hypot(now.x - man.x, now.y - man.y) < 40;  // 25 off, then a step
      const bool pickedUp = std::abs(was.x - man.x) < 30 && was.y > man.y - 5;
      const bool atRest = was.speed < 0.3 || std::hypot(was.rx - before.rx, was.ry - before.ry) < 0.1;
      return hit || thrown || pickedUp || atRest;
    }
    if (i >= 1 + enemies + hammers && i < 1 + enemies + hammers + shots && now.shown && !was.shown) {
      // A shot is fired from its shooter's centre and takes its first step at once.
      for (const Enemy& e : g.enemies) {
        const Node& n = h_.obj(e.obj);
        if (e.shoots > 0 && std::abs(n.x - now.x) < n.width / 2 + 10 && std::abs(n.y - now.y) < n.height / 2 + 10)
          return true;
      }
    }
    return false;
  }

  // A change is judged where the rule that made it saw the object: its new place
  // when it comes; when it goes, its old place carried along by this tick's
  // scroll, and (as parking keeps x) the x it was parked from.
  void judge(long tick, std::size_t i, const Tracked& t, const Sample& was, const Sample& now) {
    const Node& cave = h_.obj(h_.g().caveExit);
    const double ax = was.rx + cave.x, ay = was.ry + cave.y;
    const bool jumped = std::hypot(now.rx - was.rx, now.ry - was.ry) > kJump;
    if (!jumped && was.shown == now.shown) return;
    const Sample& before = t.past.size() >= 2 ? t.past[t.past.size() - 2] : was;
    if (excused(i, before, was, now)) return;
    for (const Area& a : areas_) {
      const bool goes = was.shown && (jumped || !now.shown) && a.beside(ax, ay) && a.beside(now.x, ay);
      const bool comes = now.shown && (jumped || !was.shown) && a.beside(now.x, now.y);
      const auto at = [](double x, double y) { return " at (" + std::to_string(x) + ", " + std::to_string(y) + ")"; };
      if (goes) fault(tick, a, t.name + "-", t.name + (now.shown ? " jumps away from" : " vanishes") + at(ax, ay) + " to" + at(now.x, now.y));
      if (comes) fault(tick, a, t.name + "+", t.name + (was.shown ? " jumps in to" : " appears") + at(now.x, now.y));
    }
  }

  // A live enemy that neither moves, turns nor changes its picture for a whole
  // animation cycle beside the screen has been stopped by a window of the rules.
  void frozen(long tick, const Tracked& t) {
    const Sample& first = t.past.front();
    const bool still = std::all_of(t.past.begin(), t.past.end(), [&](const Sample& s) {
      return s.alive && s.shown && s.rx == first.rx && s.ry == first.ry && s.xScale == first.xScale &&
             s.image == first.image;
    });
    if (!still) return;
    for (const Area& a : areas_)
      if (std::all_of(t.past.begin(), t.past.end(), [&](const Sample& s) { return a.beside(s.x, s.y); }))
        fault(tick, a, t.name + "=", t.name + " stands frozen at (" + std::to_string(first.x) + ", " + std::to_string(first.y) + ")");
  }

  void backdrops(long tick) {
    const Game& g = h_.g();
    const Node& b1 = h_.obj(g.backdrop1);
    const Node& b2 = h_.obj(g.backdrop2);
    const Node& l = b1.x < b2.x ? b1 : b2;
    const Node& r = b1.x < b2.x ? b2 : b1;
    const double left = l.x - l.width / 2, gap = r.x - r.width / 2 - (l.x + l.width / 2), right = r.x + r.width / 2;
    for (const Area& a : areas_) {
      const bool covered = left <= a.x0 && right >= a.x1 && gap <= 1e-6 && l.y - l.height / 2 <= a.y0 &&
                           l.y + l.height / 2 >= a.y1;
      if (!covered)
        fault(tick, a, "backdrops", "the backdrops span x " + std::to_string(left) + " to " + std::to_string(right) + ", not all of x " +
                           std::to_string(a.x0) + " to " + std::to_string(a.x1));
    }
  }

  // The ending: he walks the pictures' top edges out of sight until he drops
  // onto block 6.
  void story(long tick) {
    const Game& g = h_.g();
    const Node& man = h_.obj(g.player.obj);
    const Node& b6 = h_.obj(g.groundBlocks[5]);
    if (man.x + 10 >= b6.x - b6.width / 2) return;
    for (const Area& a : areas_) {
      const bool inSight = man.x + 10 > a.x0 && man.x - 10 < a.x1 && man.y + 19.5 > a.y0 && man.y - 19.5 < a.y1;
      if (inSight) fault(tick, a, "story", "the caveman is in sight at (" + std::to_string(man.x) + ", " + std::to_string(man.y) + ")");
    }
  }

  Harness& h_;
  std::string replay_;
  std::vector<Area> areas_ = shapes();
  std::vector<Tracked> tracked_;
  std::vector<std::string> seen_;
};

struct Played {
  std::vector<std::string> faults;
  bool completed = false;
};

// Plays one replay as `--level N --replay FILE` does, looking after every tick.
Played walk(int level, const fs::path& file) {
  Harness h;
  for (int n = 1; n <= kLevelCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/levels/level%02d.tmj", n);
    LevelReadResult r = readLevelFile(std::string(HS_SOURCE_DIR) + name);
    EXPECT_TRUE(r.faults.empty()) << name;
    h.setLevel(n, r.level);
  }
  h.start();
  startLevelDirectly(h.g(), level);
  ReplayRead rr = readReplayFile(file.string());
  EXPECT_TRUE(rr.faults.empty()) << file;
  Walk w(h, file.filename().string());
  std::size_t next = 0;
  const long end = rr.replay.endTick < 0 ? 9000 : rr.replay.endTick;
  Played out;
  for (long t = 1; t <= end; ++t) {
    std::vector<InputEvent> due;
    while (next < rr.replay.events.size() && rr.replay.events[next].tick <= t)
      due.push_back(rr.replay.events[next++].event);
    const bool loading = h.g().levelRunning == 0;
    h.tick(due);
    const bool reset = loading || h.g().levelRunning == 0;  // a load, or a death that brings one
    if (h.g().gameState == kStageComplete) {
      out.completed = true;
      break;
    }
    if (h.g().gameState != kPlaying) continue;
    w.look(t, reset);
  }
  out.faults = w.faults;
  return out;
}

std::vector<fs::path> replays() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(HS_SOURCE_DIR) / "levels" / "replays"))
    if (e.path().extension() == ".replay") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ShownArea, StopsWhereTheRulesStop) {
  // The shapes the test walks: the widest phone and the tallest windows.
  for (const Area& a : shapes()) {
    EXPECT_GE(a.x0, -44) << a.shape;
    EXPECT_LE(a.x1, 524) << a.shape;
    EXPECT_GE(a.y0, 0) << a.shape;
    EXPECT_LE(a.y1, 320) << a.shape;
  }
  // Cut at the pixel inside the limits.
  const Area wide = shapes()[0];
  const double pixel = 320.0 / wide.h;
  EXPECT_NEAR(wide.x0, -44, pixel) << "a 21:9 window shows the layout-1 controls whole";
  EXPECT_NEAR(wide.x1, 524, pixel);
}

TEST(ShownArea, EveryReplayKeepsTheRulesInSight) {
  const std::vector<fs::path> files = replays();
  ASSERT_EQ(files.size(), 33u);
  for (const fs::path& file : files) {
    std::smatch m;
    const std::string name = file.filename().string();
    ASSERT_TRUE(std::regex_search(name, m, std::regex(R"(level(\d\d))"))) << name;
    const Played p = walk(std::stoi(m[1]), file);
    const bool lost = name.find("lost") != std::string::npos;
    if (!lost) {
      EXPECT_TRUE(p.completed) << name << " does not complete its level";
    }
    for (const std::string& f : p.faults) ADD_FAILURE() << f;
  }
}

}  // namespace
}  // namespace hs::test
