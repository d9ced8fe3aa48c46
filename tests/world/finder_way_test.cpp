#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "findreplay/way.h"

namespace hs::test {
namespace {

// A floor whose top is at 250, and a ledge over its left part (x 400 to 800)
// with the cave on it. A full jump lifts him 103 units, as in the game.
constexpr double kRise = 103;

LevelDescription ledgeLevel(double ledgeTop, bool ladder) {
  LevelDescription d;
  d.groundLayout = {{1000, 300, 2000, 100}, {600, ledgeTop + 20, 400, 40}};
  d.cavePosition = {500, ledgeTop - 42};
  // A ladder of platforms right of the ledge, 60 apart, up to a jump below its top.
  if (ladder)
    for (int k = 1; ledgeTop + 60 * k < 240; ++k) d.platformLayout.push_back({k, 850, ledgeTop + 6.5 + 60 * k});
  return d;
}

double along(const Way& w, const LevelDescription& d, double x, double y) {
  return w.from(x, y, std::hypot(x - d.cavePosition.x, y - d.cavePosition.y));
}

struct Case {
  std::string name;
  LevelDescription level;
  Point nearer, farther;  // his middle at two places
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FinderWay : public testing::TestWithParam<Case> {};

TEST_P(FinderWay, RanksThePlacesByTheWayHeCouldGo) {
  const Case& c = GetParam();
  const Way w(c.level, kRise);
  const double a = along(w, c.level, c.nearer.x, c.nearer.y), b = along(w, c.level, c.farther.x, c.farther.y);
  EXPECT_LT(a, b) << "(" << c.nearer.x << ", " << c.nearer.y << ") is " << a << " units from the cave, (" << c.farther.x
                  << ", " << c.farther.y << ") " << b;
}

// Standing on the floor his middle is at 231.
INSTANTIATE_TEST_SUITE_P(
    Ledges, FinderWay,
    testing::Values(
        // Under the ledge's far end the cave is near as the crow flies, but he
        // cannot jump 230 units: the way is up the ladder.
        Case{"TheLadderIsTheWayUpToAHighLedge", ledgeLevel(20, true), {850, 231}, {380, 231}},
        // Nothing to climb: every place on the floor ranks behind every place
        // on the ledge, even right under the cave.
        Case{"WithNothingToClimbTheFloorRanksBehindTheLedge", ledgeLevel(20, false), {780, 1}, {500, 231}},
        // A ledge within a jump is climbed where it is nearest.
        Case{"ALowLedgeIsClimbedFromBelowItsEnd", ledgeLevel(170, true), {380, 231}, {850, 231}},
        // Along the open space: the wall of the ledge is walked round, not through.
        Case{"AWallIsWalkedRound", ledgeLevel(170, true), {380, 231}, {600, 231}}),
    [](const testing::TestParamInfo<Case>& i) { return i.param.name; });

}  // namespace
}  // namespace hs::test
