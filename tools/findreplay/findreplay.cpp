// findreplay: finds a play-through of one level by playing the headless game.
//
// The search is an archive of places: a cell of the caveman's position in the
// world, whether he stands, and the hits dealt (on a boss level, the boss's
// health). For every cell the archive keeps the best plan that reached it (most
// hunger left, else fewest ticks). Each run picks a cell, leaning to those least
// tried and nearest the goal (along the ways he could go: round the walls, and
// up only within a jump of something to stand on; see way.h), plays its plan
// again from a fresh game (a game cannot be copied, so a checkpoint is the input
// that leads to it) and goes on with a few random moves, filing every cell it
// reaches, and with more while they get on. The first plan that completes the
// level is written at once; the rest of the time goes to shorter ones, and then
// every move that can go is dropped.
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/headless.h"
#include "app/replay.h"
#include "app/startup.h"
#include "findreplay/way.h"
#include "game/game.h"
#include "platform/console.h"
#include "platform/files.h"
#include "world/level_file.h"

namespace hs {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCellWidth = 32;
constexpr int kCellHeight = 24;
constexpr int kTries = 20;  // picks of a cell among the nearest before it counts as a dead end
constexpr int kRounds = 6;  // most batches of random moves one replay of a plan goes on with

struct Options {
  int level = 0;
  std::string levelFile;  // empty: assets/levels/levelNN.tmj
  std::string assets;
  std::string out;
  int jobs = 0;
  double timeLimit = 900;
  double polish = -1;  // -1: half the time the first find took, at least 5 s
  long maxTicks = 9000;
  unsigned seed = 1;
  bool trace = false;
};

const char* kUsage =
    "usage: findreplay LEVEL [options]\n"
    "  LEVEL            a level number 1..30 (read from ASSETS/levels/levelNN.tmj)\n"
    "                   or the path of a .tmj file (its number from its name, or --level)\n"
    "  -o FILE          where to write the replay (default levelNN.replay)\n"
    "  --assets DIR     the game's assets (default: assets beside this program)\n"
    "  --level N        the level number a .tmj file is played as\n"
    "  --jobs N         threads (default: every core this process may use)\n"
    "  --time-limit S   give up after S seconds (default 900)\n"
    "  --polish S       after the first find, look S seconds for a shorter one\n"
    "                   (default half the time the first find took, at least 5)\n"
    "  --max-ticks N    longest play-through tried (default 9000, 5 minutes)\n"
    "  --seed N         seed of the random moves (default 1)\n"
    "  --trace          with every progress line, the places nearest the goal\n";

std::string exeDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<std::size_t>(n));
  auto slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

int coresAvailable() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

bool bossLevel(int n) { return n == 5 || n == 10 || n == 23 || n == 29; }

/// One move of the plan: run one way (or stand) for `len` ticks, maybe throwing
/// (once at its start, or a volley all through it), maybe jumping at its start
/// and letting go after `hold` ticks.
struct Move {
  std::int8_t dir = 0;  // -1 left, 0 none, 1 right
  std::uint8_t hold = 0;
  std::uint8_t thr = 0;  // 0 none, 1 one hammer, 2 a volley
  std::uint8_t len = 1;
};
using Plan = std::vector<Move>;

/// The key presses of a plan, and the tick each move ends on. The level loads on
/// tick 1 and releases every control, so the first move starts on tick 2.
struct Timeline {
  std::vector<ReplayEvent> events;
  std::vector<long> moveEnd;
};

Timeline compile(const Plan& plan) {
  Timeline t;
  long tick = 2;
  int held = 0;
  auto key = [&](long at, const char* phase, const char* name) {
    t.events.push_back({at, InputEvent::keyEvent(name, phase)});
  };
  auto dirKey = [](int d) { return d < 0 ? "left" : "right"; };
  for (const Move& m : plan) {
    if (m.dir != held) {
      if (held != 0) key(tick, "up", dirKey(held));
      if (m.dir != 0) key(tick, "down", dirKey(m.dir));
      held = m.dir;
    }
    if (m.hold) key(tick, "down", "buttonZ");
    // A press throws one hammer; a volley presses again every other tick.
    for (long at = tick; m.thr && at + 1 < tick + m.len; at += 2) {
      key(at, "down", "buttonX");
      key(at + 1, "up", "buttonX");
      if (m.thr == 1) break;
    }
    if (m.hold) key(tick + m.hold, "up", "buttonZ");
    tick += m.len;
    t.moveEnd.push_back(tick - 1);
  }
  std::stable_sort(t.events.begin(), t.events.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.tick < b.tick; });
  return t;
}

/// What the search looks at after a move.
struct Look {
  double x = 0, y = 0;    // the caveman in the level's own coordinates
  double distance = 0;    // to the cave: as the crow flies, then along the way
  double bossHealth = 0;  // slot 1's health on a boss level
  double energy = 0;      // ticks before he starves (0 when the bar is off)
  double damage = 0;      // hits taken by the enemies that can be killed
  bool standing = false;  // not rising or falling: a safe place to go on from
  long tick = 0;
};

/// A fresh game on the headless platform, entered into the level the way
/// --level does, so that what it plays is what the game plays.
class Sim {
 public:
  Sim(const LevelDescription& d, int n) : level_(n), cave0_(d.cavePosition) {
    for (std::size_t k = 0; k < d.enemySlots.size(); ++k) {
      const EnemySlot& e = d.enemySlots[k];
      // Hazards of 1000 and more are not worth the hammers.
      health0_[k] = e.placement && e.health > 0 && e.health < 1000 ? e.health : 0;
    }
    Game& g = h_.game;
    g.levels[n] = d;
    g.levelReady[n] = true;
    startUp(g);
    startLevelDirectly(g, n);
  }

  enum class Step { Alive, Dead, Won };

  /// The next tick of `feed`: its events and the frame, then (unless the frame
  /// ended the run or it was the feed's last) the physics step.
  Step tick(ReplayFeed& feed) {
    Game& g = h_.game;
    h_.runner.frame(feed.next());
    if (g.gameState == kStageComplete) return Step::Won;
    if (g.player.health < 1 || g.levelRunning == 0 || g.obj(g.player.obj).y > 500) return Step::Dead;
    feed.finish(h_.runner);
    return Step::Alive;
  }
  /// The first tick, which loads the level.
  void load() {
    ReplayFeed nothing;
    tick(nothing);
  }

  Look look() {
    Game& g = h_.game;
    const Node& man = g.obj(g.player.obj);
    const Node& cave = g.obj(g.caveExit);
    Look l;
    l.x = man.x - (cave.x - cave0_.x);
    l.y = man.y - (cave.y - cave0_.y);
    l.distance = std::hypot(man.x - cave.x, man.y - cave.y);
    if (bossLevel(level_)) l.bossHealth = g.enemies[0].health;
    // Ticks until the bar runs out: the timer counts down through 0, then takes a step.
    if (g.energyBar.on) l.energy = (g.energyBar.health - 1) * 51.0 + g.energyBar.timer + 1;
    for (std::size_t k = 0; k < g.enemies.size(); ++k)
      if (health0_[k] > 0) l.damage += health0_[k] - std::max(0.0, g.enemies[k].health);
    l.standing = std::abs(g.physics.velocity(g.player.obj).y) < 1;
    l.tick = g.tick;
    return l;
  }

 private:
  int level_;
  Point cave0_;
  std::array<double, kEnemySlots> health0_{};
  HeadlessGame h_;
};

struct RunResult {
  std::vector<std::pair<std::size_t, Look>> reached;  // plan length, what it saw
  long wonAt = -1;                                    // tick the level was completed
  std::size_t wonMoves = 0;
};

/// A game that plays a plan and can go on with a longer one: what a run has
/// played need not be played again to try more moves after it.
class Playback {
 public:
  Playback(const LevelDescription& d, int n) : sim_(d, n) {}

  /// Plays `plan` (which begins with every move played so far) on to its end or
  /// `maxTicks`; looks after every move from `from` on.
  RunResult extend(const Plan& plan, std::size_t from, long maxTicks) {
    RunResult r;
    if (over_) return r;
    // What is played so far is the same in any plan that begins with it.
    // The run goes on in the next call: no tick here is the last.
    Timeline t = compile(plan);
    ReplayFeed feed(t.events, -1, tick_);
    const long last = t.moveEnd.empty() ? 1 : std::min(t.moveEnd.back(), maxTicks);
    while (tick_ < last) {
      Sim::Step s = sim_.tick(feed);
      const long tick = tick_ = feed.tick();
      if (s == Sim::Step::Won) {
        r.wonAt = tick;
        while (move_ < t.moveEnd.size() && t.moveEnd[move_] < tick) ++move_;
        r.wonMoves = move_ + 1;
        over_ = true;
        return r;
      }
      if (s == Sim::Step::Dead) {
        over_ = true;
        return r;
      }
      while (move_ < t.moveEnd.size() && t.moveEnd[move_] == tick) {
        ++move_;
        if (move_ >= from) r.reached.push_back({move_, sim_.look()});
      }
    }
    // Cut short by maxTicks: the moves after it were not played.
    if (move_ < plan.size()) over_ = true;
    return r;
  }
  /// Dead, won, or out of time: nothing more can be played.
  bool over() const { return over_; }

 private:
  Sim sim_;
  long tick_ = 0;
  std::size_t move_ = 0;
  bool over_ = false;
};

/// Plays the plan from a fresh game; looks after every move from `from` on.
RunResult play(const LevelDescription& d, int n, const Plan& plan, std::size_t from, long maxTicks) {
  Playback p(d, n);
  return p.extend(plan, from, maxTicks);
}

/// What the caveman can do, as the game plays it from where he starts: how far
/// a full jump lifts him, and how far he runs in a tick at full speed.
struct Reach {
  double rise = 0, speed = 0;
};

Reach measure(const LevelDescription& d, int n) {
  Reach r;
  {
    Sim sim(d, n);
    const std::vector<ReplayEvent> jump = {{2, InputEvent::keyEvent("buttonZ", "down")},
                                           {2 + 22, InputEvent::keyEvent("buttonZ", "up")}};
    ReplayFeed feed(jump);
    sim.tick(feed);
    const double y0 = sim.look().y;
    double top = y0;
    while (feed.tick() < 59) {
      if (sim.tick(feed) != Sim::Step::Alive) break;
      top = std::min(top, sim.look().y);
    }
    r.rise = y0 - top;
  }
  for (const char* key : {"left", "right"}) {
    Sim sim(d, n);
    const std::vector<ReplayEvent> run = {{2, InputEvent::keyEvent(key, "down")}};
    ReplayFeed feed(run);
    sim.tick(feed);
    double x = 0;
    while (feed.tick() < 60) {
      if (sim.tick(feed) != Sim::Step::Alive) break;
      // The last 15 ticks, when he is up to speed.
      if (feed.tick() == 45) x = sim.look().x;
      if (feed.tick() == 60) r.speed = std::max(r.speed, std::abs(sim.look().x - x) / 15);
    }
  }
  return r;
}

std::string replayText(const Plan& plan, long endTick, int n, const std::string& how) {
  Timeline t = compile(plan);
  std::string out = "# Level " + std::to_string(n) + " " +
                    (bossLevel(n) ? "won against the boss" : "played to the cave") + " by tools/findreplay (" + how +
                    ")\n";
  for (const ReplayEvent& e : t.events)
    if (e.tick <= endTick) out += replayLine(e.tick, e.event) + "\n";
  out += std::to_string(endTick) + " end\n";
  return out;
}

/// Written as the game writes its saves: a unique temporary beside it, renamed
/// over it, and only over a regular file or a new name.
bool writeReplayFile(const std::string& path, const std::string& text) {
  std::string error;
  if (!replaceRegularFile(path, text, error)) {
    std::fprintf(stderr, "findreplay: %s\n", escapeControls(error).c_str());
    return false;
  }
  return true;
}

struct Cell {
  Plan plan;
  Look look;
  int chosen = 0;
};

class Search {
 public:
  Search(const Options& o, const LevelDescription& d, const Reach& reach)
      : o_(o), d_(d), boss_(bossLevel(o.level)), speed_(reach.speed), way_(d, reach.rise) {}

  int run();

 private:
  using Key = std::uint64_t;

  Key keyOf(const Look& l) const {
    const auto cx = static_cast<std::int64_t>(std::floor(l.x / kCellWidth)) & 0xFFFFF;
    const auto cy = static_cast<std::int64_t>(std::floor(l.y / kCellHeight)) & 0xFFFFF;
    // The boss's health, or the hits dealt to the enemies in the way.
    const double hits = boss_ ? std::max(0.0, std::ceil(l.bossHealth)) : std::min(4095.0, std::round(l.damage));
    const auto hp = static_cast<std::int64_t>(hits) & 0xFFFF;
    return (static_cast<Key>(l.standing) << 56) | (static_cast<Key>(hp) << 40) | (static_cast<Key>(cy) << 20) |
           static_cast<Key>(cx);
  }
  /// Higher is nearer the goal.
  double progress(const Look& l) const {
    if (boss_) return -std::max(0.0, l.bossHealth) * 1000 - l.tick * 0.01;
    // A hit is worth some way: an enemy in the way may have to be worn down.
    // Time counts too: a frame is worth a quarter of a frame's run (on a hungry
    // level as the hunger left), so a slow way to a place ranks below a quick
    // one. Where the hunger left would not last to the cave at a run, the way it
    // falls short counts again: a place reached slowly on a hungry level is no
    // nearer than where it could have got.
    if (!d_.energyBarOn) return -l.distance + 20 * l.damage - 2 * static_cast<double>(l.tick);
    const double shortfall = std::max(0.0, l.distance - speed_ * l.energy);
    return -l.distance + 20 * l.damage + 2 * l.energy - shortfall;
  }
  /// Within one cell, higher is the better way to have got there.
  static double worth(const Look& l) { return l.energy > 0 ? l.energy : -static_cast<double>(l.tick); }

  void worker(unsigned seed);
  Plan randomMoves(std::mt19937& rng, int lastDir);
  bool pick(std::mt19937& rng, Plan& plan, double& rank);
  double file(const Plan& full, const RunResult& r);
  void prune();
  bool write(const std::string& how);
  void progressLine(bool final);
  double elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

  const Options& o_;
  const LevelDescription& d_;
  bool boss_;
  double speed_;
  Way way_;
  std::mutex m_;
  std::unordered_map<Key, Cell> cells_;
  std::vector<Key> order_;  // keys in the order they were found, for picking
  Plan best_;
  std::atomic<long> bestTick_{-1};
  double firstFound_ = -1;
  double nearest_ = 1e18;
  Look nearestLook_;
  std::atomic<long> runs_{0};
  std::atomic<bool> stop_{false};
  Clock::time_point start_ = Clock::now();
};

Plan Search::randomMoves(std::mt19937& rng, int lastDir) {
  static constexpr int kLens[] = {2, 4, 6, 10, 15, 24};
  static constexpr int kHolds[] = {1, 3, 6, 10, 15, 22};
  std::uniform_int_distribution<int> count(2, 10), lens(0, 5), holds(0, 5), dirs(-1, 1);
  std::uniform_real_distribution<double> u(0, 1);
  // Hammers cost nothing, and most enemies in the way must go.
  const double onceOdds = boss_ ? 0.2 : 0.1, volleyOdds = boss_ ? 0.5 : 0.4;
  Plan out(static_cast<std::size_t>(count(rng)));
  int dir = lastDir;
  for (Move& m : out) {
    if (u(rng) < 0.45) dir = dirs(rng);
    m.dir = static_cast<std::int8_t>(dir);
    int len = kLens[lens(rng)];
    if (u(rng) < 0.4) {
      m.hold = static_cast<std::uint8_t>(kHolds[holds(rng)]);
      len = std::max(len, m.hold + 1);
    }
    const double t = u(rng);
    m.thr = t < volleyOdds ? 2 : t < volleyOdds + onceOdds ? 1 : 0;
    m.len = static_cast<std::uint8_t>(std::max(len, 2));
  }
  return out;
}

bool Search::pick(std::mt19937& rng, Plan& plan, double& rank) {
  std::lock_guard<std::mutex> lock(m_);
  // While polishing, a cell no sooner than the best find leads nowhere new.
  auto useful = [&](const Cell& c) { return bestTick_ < 0 || c.look.tick < bestTick_; };
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<Key> pool;
  if (u(rng) < 0.5) {
    // The few cells nearest the goal that have not been tried to exhaustion: a
    // place from which every way on fails is left behind.
    std::vector<std::pair<double, Key>> near;
    for (Key k : order_) {
      const Cell& c = cells_[k];
      if (useful(c) && c.chosen < kTries) near.push_back({progress(c.look), k});
    }
    const std::size_t top = std::min<std::size_t>(near.size(), 12);
    std::partial_sort(near.begin(), near.begin() + static_cast<long>(top), near.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < top; ++i) pool.push_back(near[i].second);
  } else {
    for (Key k : order_)
      if (useful(cells_[k])) pool.push_back(k);
  }
  if (pool.empty()) return false;
  // The less a cell has been tried, the likelier it is picked.
  std::vector<double> w;
  w.reserve(pool.size());
  for (Key k : pool) w.push_back(1.0 / std::sqrt(1.0 + cells_[k].chosen));
  std::discrete_distribution<std::size_t> which(w.begin(), w.end());
  Cell& c = cells_[pool[which(rng)]];
  ++c.chosen;
  plan = c.plan;
  rank = progress(c.look);
  return true;
}

/// Files what a run saw; gives the rank of the best place it found or found a
/// better way to (minus infinity when none).
double Search::file(const Plan& full, const RunResult& r) {
  std::lock_guard<std::mutex> lock(m_);
  ++runs_;
  double fresh = -HUGE_VAL;
  for (const auto& [len, seen] : r.reached) {
    Look l = seen;
    l.distance = way_.from(l.x, l.y, l.distance);
    const Key k = keyOf(l);
    auto it = cells_.find(k);
    if (it == cells_.end()) {
      cells_[k] = Cell{Plan(full.begin(), full.begin() + static_cast<long>(len)), l, 0};
      order_.push_back(k);
      fresh = std::max(fresh, progress(l));
    } else if (worth(l) > worth(it->second.look)) {
      it->second.plan.assign(full.begin(), full.begin() + static_cast<long>(len));
      it->second.look = l;
      fresh = std::max(fresh, progress(l));
    }
    if (!boss_ && l.distance < nearest_) nearest_ = l.distance, nearestLook_ = l;
    if (boss_ && l.bossHealth < nearest_) nearest_ = l.bossHealth, nearestLook_ = l;
  }
  if (r.wonAt > 0 && (bestTick_ < 0 || r.wonAt < bestTick_)) {
    bestTick_ = r.wonAt;
    best_.assign(full.begin(), full.begin() + static_cast<long>(r.wonMoves));
    if (firstFound_ < 0) firstFound_ = elapsed();
    std::fprintf(stderr, "%sfound: level %d completed at tick %ld after %.1f s\n", isatty(2) ? "\n" : "", o_.level,
                 r.wonAt, elapsed());
    write("searched " + std::to_string(static_cast<long>(elapsed())) + " s");
  }
  return fresh;
}

void Search::worker(unsigned seed) {
  std::mt19937 rng(seed);
  Plan prefix;
  double rank = 0;
  while (!stop_) {
    if (!pick(rng, prefix, rank)) {
      stop_ = true;
      break;
    }
    // The plan is played once and then goes on from its end for as long as the
    // moves keep getting on (to a place ranked above any before): on a long
    // level the replay of the way there is most of a run's cost.
    Playback game(d_, o_.level);
    Plan full = prefix;
    std::size_t from = prefix.size() + 1;
    for (int round = 0; round < kRounds && !stop_ && !game.over(); ++round) {
      const Plan more = randomMoves(rng, full.empty() ? 0 : full.back().dir);
      full.insert(full.end(), more.begin(), more.end());
      const long best = bestTick_;
      const long limit = best > 0 ? std::min(o_.maxTicks, best - 1) : o_.maxTicks;
      const double got = file(full, game.extend(full, from, limit));
      if (got <= rank) break;
      rank = got;
      from = full.size() + 1;
    }
  }
}

void Search::progressLine(bool final) {
  std::lock_guard<std::mutex> lock(m_);
  char what[96];
  if (boss_)
    std::snprintf(what, sizeof what, "boss health down to %.0f", nearest_ > 1e17 ? -1.0 : nearest_);
  else
    std::snprintf(what, sizeof what, "nearest %.0f units from the cave", nearest_);
  char best[64] = "";
  if (bestTick_ > 0) std::snprintf(best, sizeof best, ", best %ld ticks", bestTick_.load());
  std::fprintf(stderr, "%slevel %d: %.0f s, %ld runs, %zu places, %s%s%s", isatty(2) ? "\r" : "", o_.level, elapsed(),
               runs_.load(), cells_.size(), what, best, isatty(2) && !final ? "   " : "\n");
  if (o_.trace) {
    // Where the search stands: the places it ranks highest, and how often each was tried.
    std::vector<std::pair<double, const Cell*>> top;
    for (const auto& [k, c] : cells_) top.push_back({progress(c.look), &c});
    const std::size_t n = std::min<std::size_t>(top.size(), 6);
    std::partial_sort(top.begin(), top.begin() + static_cast<long>(n), top.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < n; ++i) {
      const Look& l = top[i].second->look;
      std::fprintf(stderr, "  at %.0f, %.0f%s: %.0f from the cave, %.0f hits, hunger %.0f, tick %ld, tried %d\n", l.x,
                   l.y, l.standing ? " standing" : "", l.distance, l.damage, l.energy, l.tick, top[i].second->chosen);
    }
  }
  std::fflush(stderr);
}

bool Search::write(const std::string& how) {
  const std::string text = replayText(best_, bestTick_, o_.level, how);
  // What is written is read back and played as the game would play it.
  ReplayRead back = parseReplay(text, o_.out);
  Sim sim(d_, o_.level);
  ReplayFeed feed(back.replay.events, back.replay.endTick);
  bool won = false;
  while (!won && !feed.over()) {
    Sim::Step s = sim.tick(feed);
    won = s == Sim::Step::Won && feed.tick() == back.replay.endTick;
    if (s != Sim::Step::Alive) break;
  }
  if (!won || !back.faults.empty()) {
    std::fprintf(stderr, "findreplay: the replay does not play back as found (a fault in findreplay)\n");
    return false;
  }
  if (!writeReplayFile(o_.out, text)) return false;
  std::fprintf(stderr, "wrote %s: %ld ticks, %zu moves\n", escapeControls(o_.out).c_str(), bestTick_.load(),
               best_.size());
  return true;
}

/// Drops every move whose loss still completes the level no later; tries one
/// candidate per thread at a time.
void Search::prune() {
  const int jobs = std::max(1, o_.jobs);
  std::size_t i = best_.size();
  while (i > 0 && elapsed() < o_.timeLimit) {
    const std::size_t lo = i >= static_cast<std::size_t>(jobs) ? i - jobs : 0;
    std::vector<RunResult> res(i - lo);
    std::vector<std::thread> ts;
    for (std::size_t j = lo; j < i; ++j)
      ts.emplace_back([&, j] {
        Plan p = best_;
        p.erase(p.begin() + static_cast<long>(j));
        res[j - lo] = play(d_, o_.level, p, SIZE_MAX, bestTick_);
      });
    for (std::thread& t : ts) t.join();
    // The highest index that works: the ones below it keep their place.
    std::size_t taken = SIZE_MAX;
    for (std::size_t j = i; j-- > lo;)
      if (res[j - lo].wonAt > 0 && res[j - lo].wonAt <= bestTick_) {
        taken = j;
        break;
      }
    if (taken == SIZE_MAX) {
      i = lo;
      continue;
    }
    best_.erase(best_.begin() + static_cast<long>(taken));
    bestTick_ = res[taken - lo].wonAt;
    best_.resize(std::min(best_.size(), res[taken - lo].wonMoves));
    i = std::min(taken, best_.size());
  }
}

int Search::run() {
  {
    Sim sim(d_, o_.level);
    sim.load();
    Look l = sim.look();
    l.distance = way_.from(l.x, l.y, l.distance);
    cells_[keyOf(l)] = Cell{{}, l, 0};
    order_.push_back(keyOf(l));
    nearest_ = boss_ ? l.bossHealth : l.distance;
  }
  std::fprintf(stderr, "findreplay: level %d on %d threads, giving up after %.0f s\n", o_.level, o_.jobs, o_.timeLimit);
  std::vector<std::thread> threads;
  for (int i = 0; i < o_.jobs; ++i)
    threads.emplace_back([this, i] { worker(o_.seed * 7919u + static_cast<unsigned>(i)); });
  double lastLine = 0;
  while (!stop_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double t = elapsed();
    if (t - lastLine >= (isatty(2) ? 1.0 : 10.0)) {
      progressLine(false);
      lastLine = t;
    }
    if (t >= o_.timeLimit) stop_ = true;
    if (firstFound_ >= 0) {
      const double polish = o_.polish >= 0 ? o_.polish : std::max(5.0, firstFound_ / 2);
      if (t >= firstFound_ + polish) stop_ = true;
    }
  }
  for (std::thread& t : threads) t.join();
  progressLine(true);
  if (bestTick_ < 0) {
    if (boss_)
      std::fprintf(stderr,
                   "findreplay: gave up on level %d after %.0f s and %ld runs: the boss was never beaten (its "
                   "health came down to %.0f); no replay written\n",
                   o_.level, elapsed(), runs_.load(), nearest_);
    else
      std::fprintf(stderr,
                   "findreplay: gave up on level %d after %.0f s and %ld runs: the caveman came no nearer the cave "
                   "than %.0f units (at %.0f, %.0f in the level, tick %ld); no replay written\n",
                   o_.level, elapsed(), runs_.load(), nearest_, nearestLook_.x, nearestLook_.y, nearestLook_.tick);
    return 1;
  }
  const long found = bestTick_;
  prune();
  const std::string how = std::to_string(best_.size()) + " moves, searched " +
                          std::to_string(static_cast<long>(std::ceil(elapsed()))) + " s";
  if (!write(how)) return 1;
  std::fprintf(stderr, "findreplay: level %d completed at tick %ld (%ld before dropping idle moves) in %.1f s\n",
               o_.level, bestTick_.load(), found, elapsed());
  return 0;
}

/// A whole number from `lo` to `hi`, the whole argument and nothing else.
bool wholeNumber(const char* s, long lo, long hi, long& out) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (end == s || *end != 0 || errno == ERANGE || v < lo || v > hi) return false;
  out = v;
  return true;
}

/// A number of seconds above 0 (or from 0, when `zero` is allowed) and at most a year.
bool seconds(const char* s, bool zero, double& out) {
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  if (end == s || *end != 0 || !std::isfinite(v) || v < 0 || (v == 0 && !zero) || v > 365.0 * 86400) return false;
  out = v;
  return true;
}

/// The command line; a status to exit with when the run stops here.
std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  const int cores = coresAvailable();
  std::string levelArg;
  auto refuse = [](const std::string& what) {
    std::fprintf(stderr, "findreplay: %s\n%s", escapeControls(what).c_str(), kUsage);
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    auto whole = [&](long lo, long hi, const std::string& rule, long& out) {
      if (!next || !wholeNumber(next, lo, hi, out))
        return std::optional<int>(refuse(a + " takes " + rule + (next ? ", not '" + std::string(next) + "'" : "")));
      ++i;
      return std::optional<int>();
    };
    auto time = [&](bool zero, double& out) {
      if (!next || !seconds(next, zero, out))
        return std::optional<int>(refuse(a + " takes seconds, " + (zero ? "from 0" : "more than 0") +
                                         " and at most a year" + (next ? ", not '" + std::string(next) + "'" : "")));
      ++i;
      return std::optional<int>();
    };
    std::optional<int> bad;
    long n = 0;
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if ((a == "-o" || a == "--out") && next) {
      o.out = argv[++i];
    } else if (a == "--assets" && next) {
      o.assets = argv[++i];
    } else if (a == "--level") {
      if (!(bad = whole(1, kLevelCount, "a level number from 1 to " + std::to_string(kLevelCount), n)))
        o.level = int(n);
    } else if (a == "--jobs") {
      // More threads than cores only slow each other down.
      if (!(bad = whole(1, cores,
                        "a number of threads from 1 to " + std::to_string(cores) + " (the cores this process may use)",
                        n)))
        o.jobs = int(n);
    } else if (a == "--time-limit") {
      bad = time(false, o.timeLimit);
    } else if (a == "--polish") {
      bad = time(true, o.polish);
    } else if (a == "--max-ticks") {
      if (!(bad = whole(1, kMostTicks, "a number of ticks from 1 to " + std::to_string(kMostTicks), n))) o.maxTicks = n;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--seed") {
      if (!(bad = whole(0, UINT_MAX, "a whole number from 0 to " + std::to_string(UINT_MAX), n)))
        o.seed = static_cast<unsigned>(n);
    } else if (levelArg.empty() && !a.empty() && a[0] != '-') {
      levelArg = a;
    } else {
      return refuse("cannot read '" + a + "'");
    }
    if (bad) return bad;
  }
  if (levelArg.empty()) return refuse("which level?");
  if (levelArg.find_first_not_of("0123456789") == std::string::npos) {
    long n = 0;
    if (!wholeNumber(levelArg.c_str(), 1, kLevelCount, n))
      return refuse("the level must be 1.." + std::to_string(kLevelCount) + ", not " + levelArg);
    o.level = int(n);
  } else {
    o.levelFile = levelArg;
    if (o.level == 0) {
      // levelNN.tmj: the number in the file's name.
      const std::string name = levelArg.substr(levelArg.rfind('/') == std::string::npos ? 0 : levelArg.rfind('/') + 1);
      const auto digit = name.find_first_of("0123456789");
      long n = 0;
      if (digit != std::string::npos &&
          wholeNumber(name.substr(digit, name.find_first_not_of("0123456789", digit) - digit).c_str(), 1, kLevelCount,
                      n))
        o.level = int(n);
    }
  }
  if (o.level < 1 || o.level > kLevelCount) {
    std::fprintf(stderr, "findreplay: the level must be 1..%d (for a file whose name has no number, give --level)\n",
                 kLevelCount);
    return 2;
  }
  if (o.jobs <= 0) o.jobs = coresAvailable();
  if (o.assets.empty()) o.assets = exeDir() + "/assets";
  char nn[8];
  std::snprintf(nn, sizeof nn, "%02d", o.level);
  if (o.levelFile.empty()) o.levelFile = o.assets + "/levels/level" + nn + ".tmj";
  if (o.out.empty()) o.out = std::string("level") + nn + ".replay";
  // Said now rather than after the search: only a regular file or a new name is replaced.
  struct stat st {};
  if (::lstat(o.out.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return refuse(o.out + " is not a regular file; it is not replaced");
  return std::nullopt;
}

int main(int argc, char** argv) {
  Options o;
  if (std::optional<int> status = parseOptions(argc, argv, o)) return *status;
  LevelReadResult read = readLevelFile(o.levelFile);
  if (!read.ok()) {
    for (const std::string& f : read.faults) std::fprintf(stderr, "%s\n", escapeControls(f).c_str());
    std::fprintf(stderr, "findreplay: %s cannot be played until it is fixed\n", escapeControls(o.levelFile).c_str());
    return 2;
  }
  std::fprintf(stderr, "findreplay: %s as level %d\n", escapeControls(o.levelFile).c_str(), o.level);
  // A ceiling or a wall by the start may cut the jump or the run short; he does
  // at least this much elsewhere.
  Reach reach = measure(read.level, o.level);
  reach.rise = std::max(reach.rise, 40.0), reach.speed = std::max(reach.speed, 2.0);
  std::fprintf(stderr, "findreplay: a full jump lifts him %.0f units, he runs %.1f units a tick\n", reach.rise,
               reach.speed);
  Search search(o, read.level, reach);
  return search.run();
}

}  // namespace
}  // namespace hs

int main(int argc, char** argv) { return hs::main(argc, argv); }
