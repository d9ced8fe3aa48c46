// Frames drawn for windows of other shapes than 3:2, by SDL's software renderer
// into an image of the window's size, as the window draws them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include "game/game.h"
#include "menus/screens.h"
#include "platform/sdl/window_frame.h"
#include "player/controls.h"
#include "support/harness.h"
#include "world/camera.h"
#include "world/loader.h"

namespace hs {
namespace {

struct Image {
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  Image(int w, int h)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer(SDL_CreateSoftwareRenderer(surface)) {
    // Not black, so a bar the frame leaves undrawn shows.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 0, 200));
  }
  ~Image() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  SDL_Color at(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], 255};
  }
  bool black(int x, int y) const {
    const SDL_Color c = at(x, y);
    return c.r == 0 && c.g == 0 && c.b == 0;
  }
};

bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class WideWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    readLevels(h.g(), std::string(HS_ASSET_DIR) + "/levels");
    h.start();
  }
  // One frame as the window draws it, in a w x h window.
  std::unique_ptr<Image> frame(int w, int ht) {
    auto img = std::make_unique<Image>(w, ht);
    TextureCache textures(img->renderer, HS_ASSET_DIR, h.console);
    drawWindow(img->renderer, textures, h.scene, showsSpareSides(h.g()), backdrops());
    SDL_RenderPresent(img->renderer);
    return img;
  }
  std::vector<NodeId> backdrops() { return {h.g().backdrop1, h.g().backdrop2}; }
  void playLevel1(int layout) {
    h.g().controlLayout = layout;
    placeControls(h.g());
    h.enterLevel(1);
    h.ticks(5);
  }
  test::Harness h;
};

TEST_F(WideWindow, AThreeByTwoWindowShowsTheScreenAsBefore) {
  playLevel1(1);
  const std::unique_ptr<Image> window = frame(960, 640);
  Image screen(960, 640);
  SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
  SDL_RenderClear(screen.renderer);
  {
    TextureCache textures(screen.renderer, HS_ASSET_DIR, h.console);
    drawScene(screen.renderer, textures, h.scene, View{0, 0, 2});
  }
  SDL_RenderPresent(screen.renderer);
  EXPECT_EQ(std::memcmp(window->surface->pixels, screen.surface->pixels, 960 * 640 * 4), 0);
}

// 1280 x 720 draws 2.25 pixels a unit and the screen from x 100 to 1180: the level
// spreads 44 units either side, the menus keep their bars.
TEST_F(WideWindow, TheLevelAndLayoutOnesOuterControlsShowBesideTheScreen) {
  playLevel1(1);
  auto px = [](double x) { return static_cast<int>(100 + x * 2.25); };
  const int y = static_cast<int>(280 * 2.25);
  const std::unique_ptr<Image> shown = frame(1280, 720);
  // The backdrop's sky beside the screen on both sides.
  EXPECT_FALSE(shown->black(px(-40), 20));
  EXPECT_FALSE(shown->black(px(520), 20));
  // The run-left control at -5 (from -40) and the jump control at 485 (to 520):
  // their outer parts, beside the screen, are drawn.
  h.obj(h.g().leftButton).visible = false;
  h.obj(h.g().jumpButton).visible = false;
  const std::unique_ptr<Image> without = frame(1280, 720);
  EXPECT_FALSE(same(shown->at(px(-30), y), without->at(px(-30), y)));
  EXPECT_FALSE(same(shown->at(px(510), y), without->at(px(510), y)));
}

TEST_F(WideWindow, MenuScreensKeepToTheScreen) {
  h.ticks(40);  // the title banner has slid in
  const std::unique_ptr<Image> title = frame(1280, 720);
  EXPECT_TRUE(title->black(50, 360));
  EXPECT_TRUE(title->black(1230, 360));
  EXPECT_FALSE(title->black(640, 360));
}

// The backdrops' wrap keeps x -55..535 covered wherever the scroll has left them,
// more than the widest window shows.
TEST_F(WideWindow, TheWidestWindowShowsSkyAboveTheGroundWhereverTheBackdropsStand) {
  playLevel1(0);
  Image img(1278, 720);  // 2.25 pixels a unit, the level from -44 to 524
  TextureCache textures(img.renderer, HS_ASSET_DIR, h.console);
  Node& b1 = h.obj(h.g().backdrop1);
  Node& b2 = h.obj(h.g().backdrop2);
  // The scroll moves both by half its step and the wrap rule then sets them: a
  // walk of 1236 units right, then as far left of the start, passes every place
  // it allows, at fractional pixels too.
  for (int k = 0; k < 720; ++k) {
    const double d = k < 240 ? 5.15 : -5.15;
    b1.x += d, b2.x += d;
    checkBackground(h.g());
    SCOPED_TRACE("backdrops at " + std::to_string(b1.x) + " and " + std::to_string(b2.x));
    drawWindow(img.renderer, textures, h.scene, true, backdrops());
    SDL_RenderPresent(img.renderer);
    // A column black all down the sky (the controls and the energy bar have
    // dark pixels of their own, but never a whole column of them).
    int blackAt = -1;
    for (int x = 0; x < 1278 && blackAt < 0; ++x) {
      bool all = true;
      for (int y = 0; y < 360 && all; y += 8) all = img.black(x, y);
      if (all) blackAt = x;
    }
    EXPECT_EQ(blackAt, -1) << "a black column at pixel " << blackAt;
    if (blackAt >= 0) return;
  }
}

// Beyond x -44 and 524 the level stops and the rest is bars.
TEST_F(WideWindow, AWindowWiderThanTheRulesReachShowsBars) {
  playLevel1(0);
  const std::unique_ptr<Image> wide = frame(2000, 720);  // the level from pixel 361 to 1639
  EXPECT_TRUE(wide->black(355, 20));
  EXPECT_FALSE(wide->black(367, 20));
  EXPECT_FALSE(wide->black(1633, 700));
  EXPECT_TRUE(wide->black(1645, 700));
}

}  // namespace
}  // namespace hs
