// Every picture the creature steps can show is one the art build makes: a wrong
// name would only show up as a placeholder on screen.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "creatures/enemies.h"
#include "creatures/energy.h"
#include "creatures/hammers.h"
#include "support/creature_fixtures.h"

namespace hs::test {
namespace {

// Each name gets the "images/" prefix so it can be compared directly with a node's image. A file
// that can't be opened gives an empty set, which the test refuses before it compares anything.
std::set<std::string> artList() {
  std::set<std::string> names;
  std::ifstream in(std::string(HS_SOURCE_DIR) + "/art/images.txt");
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') names.insert("images/" + line);
  return names;
}

TEST(Pictures, EveryCreaturePictureIsInTheArtList) {
  const std::set<std::string> art = artList();
  ASSERT_FALSE(art.empty()) << "art/images.txt is missing";

  CreatureLevel L;
  L.load();
  Game& g = L.g();
  std::set<std::string> shown;
  const int looks[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14};
  for (int look : looks) {
    for (int k = 1; k <= 20; ++k) {
      g.enemies[k - 1].look = look;
      g.enemies[k - 1].health = 1;
      L.enemyObj(k).x = 300;
      L.enemyObj(k).y = 100;
    }
    // The counter is set by hand before each step, so all 17 values are tried for a look whatever
    // the step itself does to it. Only enemy 1's picture is read.
    for (int f = 0; f < 17; ++f) {
      g.enemy1animator = f;
      updateenemy1sanimation(g);
      shown.insert(L.enemyObj(1).image);
    }
  }
  for (int steps = 1; steps <= 15; ++steps) shown.insert(energyBarImage(steps));
  g.bloodSplats[0].count = 1;
  for (int f = 0; f < 5; ++f) {
    updateExplode1s(g);
    shown.insert(L.obj(g.bloodSplats[0].obj).image);
  }
  // The hammer picture is collected for both facings, right and left being 1 and -1 in wasrun.
  for (int facing : {1, -1}) {
    g.player.wasrun = facing;
    g.player.attackon = 2;
    checkWeapons(g);
    shown.insert(L.hammerObj(1).image);
  }

  // EXPECT rather than ASSERT, so one run lists every missing picture.
  for (const std::string& s : shown) EXPECT_TRUE(art.count(s)) << s;
}

}  // namespace
}  // namespace hs::test
