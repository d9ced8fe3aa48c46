// Level 1 played to the cave by a simple bot: its replay is the bot's run. The
// level's settings and fairness are in catalogue_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "world/level_file.h"

namespace hs::test {
namespace {

LevelDescription levelOne() {
  LevelReadResult r = readLevelFile(std::string(HS_SOURCE_DIR) + "/levels/level01.tmj");
  for (const std::string& f : r.faults) ADD_FAILURE() << f;
  return r.level;
}

// A simple player: runs right, jumps at gaps and steps, throws at walkers ahead
// and waits for them to fall, and never jumps under the pterodactyl.
class Bot {
 public:
  explicit Bot(Harness& h) : h_(h) {}

  std::vector<InputEvent> decide() {
    std::vector<InputEvent> out;
    Game& g = h_.g();
    const Node& man = h_.obj(g.player.obj);
    const double feet = man.y + 19.5;
    const Vec2 v = h_.physics.velocity(g.player.obj);
    const bool grounded = std::abs(v.y) < 1;

    // Ground ahead: the block he stands on and the next surface to the right.
    const Node* on = nullptr;
    const Node* next = nullptr;
    for (NodeId id : g.groundBlocks) {
      const Node& b = h_.obj(id);
      if (b.width <= 0) continue;
      const double left = b.x - b.width / 2, right = b.x + b.width / 2, t = b.y - b.height / 2;
      if (man.x >= left - 1 && man.x <= right + 1 && std::abs(t - feet) < 4) on = &b;
    }
    if (on) {
      const double edge = on->x + on->width / 2;
      for (NodeId id : g.groundBlocks) {
        const Node& b = h_.obj(id);
        if (b.width <= 0 || &b == on) continue;
        const double left = b.x - b.width / 2;
        if (left >= edge - 1 && (!next || left < next->x - next->width / 2)) next = &b;
      }
    }

    bool wantJump = false, wantRun = true, wantThrow = false;
    if (on && next && grounded) {
      const double edge = on->x + on->width / 2;
      const double gap = (next->x - next->width / 2) - edge;
      const double stepUp = (on->y - on->height / 2) - (next->y - next->height / 2);
      if ((gap > 1 && edge - man.x < 30) || (stepUp > 5 && edge - man.x < 35)) wantJump = true;
    }
    for (const Enemy& e : g.enemies) {
      const Node& n = h_.obj(e.obj);
      if (e.health <= 0 || n.x < -100 || n.x > 700 || n.y > 400) continue;
      const double ahead = n.x - man.x;
      if (e.fly == 1) {
        // Never jump into it: wait short of a jump until it has flown over.
        if (ahead > -60 && ahead < 160 && on && nearEdge(*on, man)) wantRun = false, wantJump = false;
        continue;
      }
      if (ahead > -40 && ahead < 260 && std::abs(n.y - man.y) < 60) {
        wantThrow = true;
        if (ahead < 150) wantRun = false;
      }
    }

    key(out, "right", wantRun, running_);
    key(out, "buttonZ", wantJump || (jumping_ && !grounded), jumping_);
    key(out, "buttonX", wantThrow && !throwing_, throwing_);
    return out;
  }

 private:
  static bool nearEdge(const Node& on, const Node& man) { return on.x + on.width / 2 - man.x < 60; }

  static void key(std::vector<InputEvent>& out, const char* name, bool want, bool& held) {
    if (want == held) return;
    out.push_back(InputEvent::keyEvent(name, want ? "down" : "up"));
    held = want;
  }

  Harness& h_;
  bool running_ = false, jumping_ = false, throwing_ = false;
};

TEST(LevelOne, CanBePlayedToTheCave) {
  Harness h;
  h.start();
  h.setLevel(1, levelOne());
  h.enterLevel(1);
  h.tick();  // the level start
  Bot bot(h);
  std::vector<std::string> replay;
  int deaths = 0;
  for (int t = 0; t < 30 * 90 && h.g().gameState == kPlaying; ++t) {
    const int before = h.g().levelRunning;
    std::vector<InputEvent> events = bot.decide();
    for (const InputEvent& e : events)
      replay.push_back(std::to_string(h.g().tick + 1) + " key " + e.phase + " " + e.key);
    h.tick(events);
    if (before == 1 && h.g().levelRunning == 0) ++deaths;
  }
  EXPECT_EQ(h.g().gameState, kStageComplete)
      << "at x " << h.obj(h.g().player.obj).x << " after " << deaths << " deaths";
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(h.g().maxlevel, 2);

  // HS_RECORD_LEVEL01=FILE writes the run as a replay for the binary.
  if (const char* file = std::getenv("HS_RECORD_LEVEL01")) {
    std::ofstream out(file);
    out << "# Level 1 played to the cave by the test bot of tests/world/level01_test.cpp\n";
    for (const std::string& l : replay) out << l << '\n';
    out << h.g().tick + 10 << " end\n";
  }
}

}  // namespace
}  // namespace hs::test
