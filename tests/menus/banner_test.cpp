// The title banner slides in from wherever the last screen left it.

#include <gtest/gtest.h>

#include <functional>

#include "app/frame.h"
#include "support/menus_fixtures.h"

namespace hs::test {
namespace {

struct Slide {
  const char* name;
  // Leaves the game one input short of the title; returns that input (or none,
  // for start-up, whose first frame is already the title's).
  std::function<std::vector<InputEvent>(Harness&)> reach;
  double from;
  int frames;  // frames in which the banner moves
  double rest;
};

// The banner moves 6 a frame while it is right of 240. From 520 it takes 47 frames and oversteps
// to 238, as it does from 694 in 76; 600 lies a whole number of steps away and lands on 240 after
// 60. After a stage it already stands at 240 and does not move.
const Slide kSlides[] = {
    {"AfterStartUp",
     [](Harness& h) {
       h.start();
       return std::vector<InputEvent>{};
     },
     520, 47, 238},
    {"AfterTheCredits",
     [](Harness& h) {
       walkTo(h, kCredits);
       h.ticks(20);
       return std::vector<InputEvent>{tapOn(h, h.g().backButton)};
     },
     694, 76, 238},
    {"AfterLeavingThroughThePauseMenu",
     [](Harness& h) {
       walkTo(h, kPaused);
       tapWidget(h, h.g().menuButton);
       return std::vector<InputEvent>{tapOn(h, h.g().backButton)};
     },
     600, 60, 240},
    {"AfterStageComplete",
     [](Harness& h) {
       walkTo(h, kPlaying);
       Game& g = h.g();
       Node& cave = h.obj(g.caveExit);
       // Putting the cave on the caveman wins the stage; the ticks that follow run until the level
       // select has opened.
       cave.x = h.obj(g.player.obj).x;
       cave.y = h.obj(g.player.obj).y;
       h.ticks(102);
       EXPECT_EQ(g.gameState, kLevelSelect1);
       tapWidget(h, g.backButton);
       return std::vector<InputEvent>{backKey()};
     },
     240, 0, 240},
};

class Banner : public ::testing::TestWithParam<Slide> {};

TEST_P(Banner, SlidesInAndRests) {
  const Slide& s = GetParam();
  Harness h;
  std::vector<InputEvent> last = s.reach(h);
  Game& g = h.g();
  const Node& banner = h.obj(g.titleBanner);
  // Checked before the last input, so a wrong starting place is told apart from a wrong slide.
  EXPECT_EQ(banner.x, s.from);
  h.tick(last);
  ASSERT_EQ(g.gameState, kTitle);
  EXPECT_EQ(banner.image, "images/title1.png");
  EXPECT_TRUE(banner.visible);
  // The tick that opens the title may already move the banner, so that move is counted here,
  // before the loop.
  int frames = banner.x != s.from ? 1 : 0;
  double x = banner.x;
  // 200 frames outlast the longest slide of 76, so a banner that failed to stop would raise the
  // count.
  for (int i = 0; i < 200; ++i) {
    h.tick();
    if (banner.x != x) ++frames;
    x = banner.x;
  }
  EXPECT_EQ(frames, s.frames);
  EXPECT_EQ(banner.x, s.rest);
  EXPECT_EQ(banner.y, 150);
}

INSTANTIATE_TEST_SUITE_P(Everywhere, Banner, ::testing::ValuesIn(kSlides),
                         [](const ::testing::TestParamInfo<Slide>& i) { return std::string(i.param.name); });

TEST(Banner, CreditsParkItHidden) {
  Harness h;
  walkTo(h, kCredits);
  Game& g = h.g();
  for (int i = 0; i < 3; ++i) {
    const Node& banner = h.obj(g.titleBanner);
    EXPECT_FALSE(banner.visible);
    // The same 694 from which the slide after the credits starts.
    EXPECT_EQ(banner.x, 694);
    EXPECT_EQ(h.obj(g.menuBackdrop).image, "images/credits.png");
    EXPECT_TRUE(h.obj(g.menuBackdrop).visible);
    EXPECT_TRUE(h.obj(g.backButton).visible);
    h.tick();
  }
}

}  // namespace
}  // namespace hs::test
