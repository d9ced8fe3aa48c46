// The level selects' lock images and locked buttons.

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"
#include "support/menus_fixtures.h"

namespace hs::test {
namespace {

std::string numberImage(int k) { return "images/level" + std::to_string(k) + "button.png"; }

struct LockCase {
  double stored;
  int world;
  int open;  // buttons 1..open show their numbers, the rest the lock
};
std::ostream& operator<<(std::ostream& o, const LockCase& c) {
  return o << "stored " << c.stored << " world " << c.world;
}

class Locks : public ::testing::TestWithParam<LockCase> {};

TEST_P(Locks, ButtonsShowTheStoredProgress) {
  const LockCase c = GetParam();
  Harness h({{"a", c.stored}});
  walkTo(h, kLevelSelect1 + 1 - c.world, c.world);
  Game& g = h.g();
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(testing::Message() << "button " << k);
    const Node& b = h.obj(g.levelButtons[k - 1]);
    EXPECT_TRUE(b.visible);
    EXPECT_EQ(b.image, k <= c.open ? numberImage(k) : "images/levellockbutton.png");
  }
  if (c.open < 10) {
    h.audio.clear();
    tapWidget(h, g.levelButtons[c.open]);  // the first locked one
    EXPECT_EQ(g.gameState, kLevelSelect1 + 1 - c.world) << "a locked button does nothing";
    EXPECT_TRUE(h.scene.alive(g.levelButtons[0]));
    EXPECT_TRUE(h.played().empty());
  }
  if (c.open > 0) {
    tapWidget(h, g.levelButtons[c.open - 1]);  // the last open one
    EXPECT_EQ(g.gameState, kPlaying);
    EXPECT_EQ(g.currentLevel, 10 * (c.world - 1) + c.open);
  }
}

INSTANTIATE_TEST_SUITE_P(Progress, Locks,
                         ::testing::Values(LockCase{1, 1, 1}, LockCase{13, 1, 10}, LockCase{13, 2, 3},
                                           LockCase{13, 3, 0}, LockCase{10, 2, 0}, LockCase{11, 2, 1},
                                           LockCase{20, 3, 0}, LockCase{21, 3, 1}, LockCase{31, 3, 10}),
                         PrintedName());

// maxlevel is read from the store every frame and at every tap, never kept.
TEST(Locks, ReadFromTheStoreEveryTime) {
  Harness h({{"a", 2}});
  walkTo(h, kLevelSelect1);
  Game& g = h.g();
  EXPECT_EQ(h.obj(g.levelButtons[2]).image, "images/levellockbutton.png");
  h.store.values["a"] = 3;
  h.tick();
  EXPECT_EQ(h.obj(g.levelButtons[2]).image, numberImage(3));
  h.store.values["a"] = 2;
  g.maxlevel = 30;  // a stale copy must not open the button
  tapWidget(h, g.levelButtons[2]);
  EXPECT_EQ(g.gameState, kLevelSelect1);
}

}  // namespace
}  // namespace hs::test
