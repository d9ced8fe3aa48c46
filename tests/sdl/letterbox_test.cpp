#include <gtest/gtest.h>

#include "platform/sdl/sdl_app.h"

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

}  // namespace
}  // namespace hs
