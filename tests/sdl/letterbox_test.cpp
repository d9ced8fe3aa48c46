#include <gtest/gtest.h>

#include "platform/sdl/sdl_app.h"
#include "platform/sdl/window_frame.h"

namespace hs {
namespace {

TEST(Letterbox, FingersLandOnTheLogicalScreen) {
  struct Case {
    int ww, wh;
    double nx, ny, x, y;
  };
  const Case cases[] = {
      {960, 640, 0.5, 0.5, 240, 160},                                           // exact double size
      {960, 640, 0.0, 1.0, 0, 320},           {1280, 640, 0.5, 0.5, 240, 160},  // wide: bars left and right
      {1280, 640, 160.0 / 1280, 0, 0, 0},      // the left edge of the picture, not of the window
      {1280, 640, 0.0, 0.5, -80, 160},         // on the bar: outside the screen
      {480, 480, 0.5, 80.0 / 480, 240, 0},     // tall: bars above and below
      {2400, 1080, 0.7671875, 0.25, 430, 80},  // a phone in landscape
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    windowToLogical(c.nx, c.ny, c.ww, c.wh, x, y);
    EXPECT_NEAR(x, c.x, 1e-9) << c.ww << "x" << c.wh;
    EXPECT_NEAR(y, c.y, 1e-9) << c.ww << "x" << c.wh;
  }
}

// What a window shows: the level spreads into the spare sides as far as x -44
// and 524 (cut at the pixel inside), never above or below the screen; the menu
// screens keep to the 480 x 320 screen.
TEST(Letterbox, TheLevelFillsTheSpareSidesUpToTheirLimits) {
  struct Case {
    int ww, wh;
    bool spare;
    SDL_Rect shown;
  };
  const Case cases[] = {
      {960, 640, true, {0, 0, 960, 640}},       // 3:2 shows the screen alone either way
      {960, 640, false, {0, 0, 960, 640}},      //
      {1280, 720, true, {1, 0, 1278, 720}},     // 16:9 is 568.9 units wide: a pixel of bar each side
      {1280, 720, false, {100, 0, 1080, 720}},  // a menu: bars as ever
      {2000, 720, true, {361, 0, 1278, 720}},   // wider: bars beyond x -44..524
      {1200, 400, true, {245, 0, 710, 400}},    // 3:1, 1.25 pixels a unit
      {960, 800, true, {0, 80, 960, 640}},      // taller than the screen: bars above and below
      {960, 800, false, {0, 80, 960, 640}},     //
      {390, 844, true, {0, 292, 390, 260}},     // a phone held upright
  };
  for (const Case& c : cases) {
    const SDL_Rect r = shownPixels(windowView(c.ww, c.wh), c.spare);
    EXPECT_EQ(r.x, c.shown.x) << c.ww << "x" << c.wh << (c.spare ? " level" : " menu");
    EXPECT_EQ(r.y, c.shown.y) << c.ww << "x" << c.wh << (c.spare ? " level" : " menu");
    EXPECT_EQ(r.w, c.shown.w) << c.ww << "x" << c.wh << (c.spare ? " level" : " menu");
    EXPECT_EQ(r.h, c.shown.h) << c.ww << "x" << c.wh << (c.spare ? " level" : " menu");
  }
}

}  // namespace
}  // namespace hs
