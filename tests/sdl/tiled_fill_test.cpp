// The real art through the real renderer (a software renderer, as --screenshot
// uses): long ground blocks, a wide flame sheet, a large pool and two backdrop
// copies side by side, at every window scale and at fractional scroll positions.
// None may show a hairline, a straight seam across a fill, a band in the sky or
// a jump where a backdrop meets its copy.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/scene.h"
#include "platform/sdl/window_frame.h"

namespace hs {
namespace {

constexpr Uint8 kClear[3] = {255, 0, 255};  // a colour none of the art uses

struct Picture {
  int w = 0, h = 0;
  std::vector<Uint8> rgba;
  Uint8 behind[3] = {kClear[0], kClear[1], kClear[2]};  // what the canvas was cleared to
  const Uint8* at(int x, int y) const { return &rgba[4 * (static_cast<std::size_t>(y) * w + x)]; }
  bool clear(int x, int y) const {
    const Uint8* p = at(x, y);
    return p[0] == behind[0] && p[1] == behind[1] && p[2] == behind[2];
  }
  // Mostly what is behind: the edge of an open top, filtered.
  bool nearlyClear(int x, int y) const {
    const Uint8* p = at(x, y);
    return std::abs(p[0] - behind[0]) + std::abs(p[1] - behind[1]) + std::abs(p[2] - behind[2]) < 60;
  }
};

int diff(const Uint8* a, const Uint8* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class TiledFill : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IMG_Init(IMG_INIT_PNG);
    // SDL's own window code with a framebuffer in memory: no display needed.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  static void TearDownTestSuite() {
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  static inline bool video = false;

  Picture render(const Scene& scene, int scale, double originX, double originY) {
    Picture pic;
    pic.w = 480 * scale, pic.h = 320 * scale;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pic.w, pic.h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {
      ADD_FAILURE() << "no software renderer: " << SDL_GetError();
      return pic;
    }
    SDL_SetRenderDrawColor(r, kClear[0], kClear[1], kClear[2], 255);
    SDL_RenderClear(r);
    {
      TextureCache textures(r, HS_ASSET_DIR, console);
      drawScene(r, textures, scene, View{originX, originY, static_cast<double>(scale)});
    }
    SDL_RenderPresent(r);
    pic.rgba.resize(static_cast<std::size_t>(pic.w) * pic.h * 4);
    for (int y = 0; y < pic.h; ++y)
      std::memcpy(&pic.rgba[static_cast<std::size_t>(y) * pic.w * 4], static_cast<Uint8*>(s->pixels) + y * s->pitch,
                  static_cast<std::size_t>(pic.w) * 4);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    EXPECT_TRUE(console.lines.empty()) << console.lines.front();
    return pic;
  }

  // The same as the game's window draws it (drawWindow, black bars and all),
  // through a window's software renderer.
  Picture renderInWindow(const Scene& scene, int scale) {
    Picture pic;
    pic.w = 480 * scale, pic.h = 320 * scale;
    pic.behind[0] = pic.behind[1] = pic.behind[2] = 0;
    if (!video) {
      ADD_FAILURE() << "no video: " << SDL_GetError();
      return pic;
    }
    SDL_Window* win = SDL_CreateWindow("tiled fill", 0, 0, pic.w, pic.h, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
      ADD_FAILURE() << "no window renderer: " << SDL_GetError();
      if (win) SDL_DestroyWindow(win);
      return pic;
    }
    {
      TextureCache textures(r, HS_ASSET_DIR, console);
      drawWindow(r, textures, scene, false);
    }
    pic.rgba.resize(static_cast<std::size_t>(pic.w) * pic.h * 4);
    SDL_Rect all{0, 0, pic.w, pic.h};
    SDL_RenderSetClipRect(r, nullptr);
    EXPECT_EQ(SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_RGBA32, pic.rgba.data(), pic.w * 4), 0) << SDL_GetError();
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    return pic;
  }

  // A tiled fill as the level loader makes one: a copy every 16 units.
  static NodeId fill(Scene& s, const std::string& image, double x, double y, double w, double h, double alpha = 1,
                     bool stripOnly = false) {
    NodeId id = s.newImage("", w, h);
    s.setTextureRepeat(true);
    s.setImage(id, image);
    s.setTextureRepeat(false);
    Node& n = s[id];
    n.x = x, n.y = y, n.alpha = alpha;
    n.texScaleX = 16 / w;
    n.texScaleY = stripOnly ? 1 : 16 / h;
    return id;
  }

  CapturingConsole console;
};

// Device pixels of the logical rectangle [x0, x1) x [y0, y1), shrunk by a pixel
// so that the antialiased edge of a fill is left out.
struct Box {
  int x0, y0, x1, y1;
};
Box inside(double x0, double y0, double x1, double y1, int scale, double ox, double oy) {
  auto px = [&](double v, double o) { return static_cast<int>(std::ceil((v - o) * scale)); };
  return {std::max(0, px(x0, ox) + 1), std::max(0, px(y0, oy) + 1), std::min(480 * scale, px(x1, ox) - 1),
          std::min(320 * scale, px(y1, oy) - 1)};
}

// Columns in which the clear colour shows through a fill for most of its height.
std::vector<int> hairlineColumns(const Picture& p, const Box& b) {
  std::vector<int> out;
  for (int x = b.x0; x < b.x1; ++x) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y) n += p.clear(x, y);
    if (2 * n > b.y1 - b.y0) out.push_back(x);
  }
  return out;
}

// Rows in which the clear colour shows through a fill for most of its width.
std::vector<int> hairlineRows(const Picture& p, const Box& b) {
  std::vector<int> out;
  for (int y = b.y0; y < b.y1; ++y) {
    int n = 0;
    for (int x = b.x0; x < b.x1; ++x) n += p.clear(x, y);
    if (2 * n > b.x1 - b.x0) out.push_back(y);
  }
  return out;
}

// Straight lines across a whole fill: a row boundary where nearly every column
// changes colour at once (a seam between stacked copies, a band in a sky).
constexpr int kStep = 40;
std::vector<int> straightRows(const Picture& p, const Box& b, int step = kStep) {
  std::vector<int> out;
  for (int y = b.y0; y + 1 < b.y1; ++y) {
    int n = 0;
    for (int x = b.x0; x < b.x1; ++x) n += diff(p.at(x, y), p.at(x, y + 1)) > step;
    if (n * 10 >= (b.x1 - b.x0) * 9) out.push_back(y);
  }
  return out;
}
std::vector<int> straightColumns(const Picture& p, const Box& b) {
  std::vector<int> out;
  for (int x = b.x0; x + 1 < b.x1; ++x) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y) n += diff(p.at(x, y), p.at(x + 1, y)) > kStep;
    if (n * 10 >= (b.y1 - b.y0) * 9) out.push_back(x);
  }
  return out;
}

std::string list(const std::vector<int>& v) {
  std::ostringstream s;
  for (std::size_t i = 0; i < v.size() && i < 8; ++i) s << (i ? " " : "") << v[i];
  if (v.size() > 8) s << " ...";
  return s.str();
}

// Window scales 1 to 4 and scroll positions that fall between pixels.
struct Where {
  int scale;
  double ox, oy;
};
const Where kWhere[] = {{1, 0, 0},      {1, 0.37, 0.61}, {2, 0.13, 0.29}, {2, 0.5, 0.5},
                        {3, 0.71, 0.4}, {4, 0.26, 0.83}, {4, 7.9, 3.05}};

TEST_F(TiledFill, GroundBlocksShowNoHairlineOrSeam) {
  Scene s;
  // Widths from the levels, side by side; the strip on top as the loader places it.
  const double left = -410.3, w1 = 1300, w2 = 900, top = 130;
  fill(s, "images/ground1000.png", left + w1 / 2, top + 455, w1, 910);
  fill(s, "images/ground1000.png", left + w1 + w2 / 2, top + 455, w2, 910);
  fill(s, "images/ground4000.png", left + w1 / 2, top, w1, 16, 1, true);
  fill(s, "images/ground4000.png", left + w1 + w2 / 2, top, w2, 16, 1, true);
  for (const Where& at : kWhere) {
    SCOPED_TRACE("scale " + std::to_string(at.scale) + " at " + std::to_string(at.ox) + "," + std::to_string(at.oy));
    Picture p = render(s, at.scale, at.ox, at.oy);
    const Box earth = inside(at.ox, top + 8, at.ox + 480, at.oy + 320, at.scale, at.ox, at.oy);
    EXPECT_EQ(list(hairlineColumns(p, earth)), "");
    EXPECT_EQ(list(hairlineRows(p, earth)), "");
    EXPECT_EQ(list(straightRows(p, earth)), "");
    // The strip's lower half lies over the block: nothing shows through it either.
    const Box turf = inside(at.ox, top + 1, at.ox + 480, top + 7, at.scale, at.ox, at.oy);
    EXPECT_EQ(list(hairlineColumns(p, turf)), "");
  }
}

TEST_F(TiledFill, TheWindowShowsNoHairlineEither) {
  std::vector<Where> sweep(std::begin(kWhere), std::end(kWhere));
  for (int k = 1; k < 12; ++k) sweep.push_back({2, 37.3 * k, 0.09 * k});
  for (const Where& at : sweep) {
    SCOPED_TRACE("scale " + std::to_string(at.scale) + " at " + std::to_string(at.ox) + "," + std::to_string(at.oy));
    // The window draws the screen from 0, 0: the world scrolls instead.
    Scene s;
    const double top = 130 - at.oy;
    const double left = -410.3 - at.ox, w1 = 1300, w2 = 900;
    fill(s, "images/ground1000.png", left + w1 / 2, top + 455, w1, 910);
    fill(s, "images/ground1000.png", left + w1 + w2 / 2, top + 455, w2, 910);
    fill(s, "images/ground4000.png", left + w1 / 2, top, w1, 16, 1, true);
    fill(s, "images/water1000.png", 300.7 - at.ox, 60 - at.oy + 340, 3300, 680, 0.5);
    Picture p = renderInWindow(s, at.scale);
    const Box fills = inside(0, top + 8, 480, 320, at.scale, 0, 0);
    EXPECT_EQ(list(hairlineColumns(p, fills)), "");
    EXPECT_EQ(list(hairlineRows(p, fills)), "");
  }
}

TEST_F(TiledFill, AFlameSheetIsOneFireOpenAlongItsTop) {
  Scene s;
  // The lava floor of the volcano levels: 5084 x 39.
  const double top = 160, h = 39;
  fill(s, "images/fire2.png", 2000.6, top + h / 2, 5084, h);
  for (const Where& at : kWhere) {
    SCOPED_TRACE("scale " + std::to_string(at.scale) + " at " + std::to_string(at.ox) + "," + std::to_string(at.oy));
    Picture p = render(s, at.scale, at.ox, at.oy);
    const Box sheet = inside(at.ox, top, at.ox + 480, top + h, at.scale, at.ox, at.oy);
    EXPECT_EQ(list(straightRows(p, sheet)), "") << "rows of copies stacked in the sheet";
    EXPECT_EQ(list(hairlineColumns(p, Box{sheet.x0, (sheet.y0 + sheet.y1) / 2, sheet.x1, sheet.y1})), "");
    // Tongues, not a cut edge: the backdrop shows between them along the top...
    int open = 0, covered = 0;
    for (int x = sheet.x0; x < sheet.x1; ++x) open += p.nearlyClear(x, sheet.y0);
    // ...and the base glows from end to end.
    for (int x = sheet.x0; x < sheet.x1; ++x) covered += !p.clear(x, sheet.y1 - 1);
    EXPECT_GT(open * 3, sheet.x1 - sheet.x0) << "the top edge of the sheet is cut straight";
    EXPECT_EQ(covered, sheet.x1 - sheet.x0) << "holes in the base of the sheet";
  }
}

// Copies are 16 units whatever the fill's width, the last one cut: the flame's
// tallest tongue stands 8 units into each copy, so on a 26-unit flame it shows at
// 8 and 24 from the copies' first edge (13-unit copies would put it at 6.5 and
// 19.5). Mirrored, the copies run from the other edge; a flame a whole number of
// copies wide looks the same either way, as the flame is its own mirror image.
TEST_F(TiledFill, CopiesAreSixteenUnitsAndTheLastIsCut) {
  constexpr int kScale = 4;
  auto tips = [&](double w, bool mirrored) {
    Scene s;
    NodeId id = fill(s, "images/fire2.png", 100 + w / 2, 120, w, 40);
    if (mirrored) s[id].xScale = -1;
    Picture p = render(s, kScale, 0, 0);
    // The highest opaque row, and the columns (in units from the fill's left) that reach it.
    int best = p.h;
    std::vector<double> at;
    for (int x = 100 * kScale; x < static_cast<int>((100 + w) * kScale); ++x)
      for (int y = 100 * kScale; y < 140 * kScale; ++y)
        if (!p.nearlyClear(x, y)) {
          if (y < best) best = y, at.clear();
          if (y == best) at.push_back(static_cast<double>(x) / kScale - 100);
          break;
        }
    // One place per tongue: the middle of each run of columns.
    std::vector<double> out;
    for (std::size_t i = 0; i < at.size();) {
      std::size_t j = i;
      while (j + 1 < at.size() && at[j + 1] - at[j] < 1) ++j;
      out.push_back((at[i] + at[j]) / 2);
      i = j + 1;
    }
    return out;
  };
  const std::vector<double> plain = tips(26, false), mirrored = tips(26, true);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_NEAR(plain[0], 8, 0.5);
  EXPECT_NEAR(plain[1], 24, 0.5);
  ASSERT_EQ(mirrored.size(), 2u);
  EXPECT_NEAR(mirrored[0], 26 - 24, 0.5);
  EXPECT_NEAR(mirrored[1], 26 - 8, 0.5);
  EXPECT_EQ(tips(96, false), tips(96, true)) << "a turn shows through a flame of whole copies";
}

TEST_F(TiledFill, APoolShowsNoGridUnderItsSurface) {
  Scene s;
  // A large pool, drawn half transparent as the game draws water.
  const double top = 60.4, w = 3300, h = 680;
  fill(s, "images/water1000.png", 1000, top + h / 2, w, h, 0.5);
  for (const Where& at : kWhere) {
    SCOPED_TRACE("scale " + std::to_string(at.scale) + " at " + std::to_string(at.ox) + "," + std::to_string(at.oy));
    Picture p = render(s, at.scale, at.ox, at.oy);
    const Box pool = inside(at.ox, top, at.ox + 480, at.oy + 320, at.scale, at.ox, at.oy);
    EXPECT_EQ(list(hairlineColumns(p, pool)), "");
    EXPECT_EQ(list(hairlineRows(p, pool)), "");
    EXPECT_EQ(list(straightRows(p, pool)), "");
    EXPECT_EQ(list(straightColumns(p, pool)), "");
    // A surface of wavelets, not a cut: the backdrop shows above their troughs.
    const int surface = static_cast<int>(std::lround((top - at.oy) * at.scale));  // its first row
    int open = 0;
    for (int x = pool.x0; x < pool.x1; ++x) open += p.nearlyClear(x, surface);
    EXPECT_GT(open * 5, pool.x1 - pool.x0) << "the top of the pool is cut straight";
  }
}

TEST_F(TiledFill, BackdropsMeetTheirCopyAndSkiesAreSmooth) {
  for (const char* name : {"mountains1", "rockies1", "mountain3", "cavebackground1", "volcanoes1", "ending6"}) {
    SCOPED_TRACE(name);
    Scene s;
    // As the game stands them: 590 apart, centred 160 down; the join mid-screen.
    const std::string image = std::string("images/") + name + ".png";
    const double join = 240;
    for (double x : {join - 295, join + 295}) {
      NodeId id = s.newImage(image, 590, 384);
      s[id].x = x, s[id].y = 160;
    }
    Picture p = render(s, 2, 0, 0);
    // The sky: the top fifth of the screen (peaks and clouds there never span it).
    const Box sky = inside(0, 0, 480, 64, 2, 0, 0);
    // Two flat tones a little apart read as a band: a smooth sky moves by a
    // level or two a row.
    EXPECT_EQ(list(straightRows(p, sky, 12)), "") << "a hard band in the sky";
    // Across the join the columns differ no more than neighbouring columns do
    // elsewhere in the picture.
    auto columnStep = [&](int x) {
      double sum = 0;
      for (int y = 0; y < p.h; ++y) sum += diff(p.at(x, y), p.at(x + 1, y));
      return sum / p.h;
    };
    const int j = static_cast<int>(join * 2);
    double inside = 0;
    int samples = 0;
    for (int x = 20; x < p.w - 20; x += 9)
      if (std::abs(x - j) > 8) inside += columnStep(x), ++samples;
    inside /= samples;
    EXPECT_LE(columnStep(j - 1), 2 * inside + 3) << "a seam where the backdrop meets its copy";
  }
}

// Scrolled by a fraction of a pixel, a backdrop is drawn as it is one whole pixel
// over, sharp (a filtered copy costs a software GL twice), and two copies still
// meet without a gap.
TEST_F(TiledFill, AScrolledBackdropStandsOnWholePixels) {
  Scene s;
  for (double x : {240 - 295.0, 240 + 295.0}) {
    NodeId id = s.newImage("images/mountains1.png", 590, 384);
    s[id].x = x, s[id].y = 160;
  }
  for (double fraction : {0.2, 0.3, 0.7}) {
    SCOPED_TRACE(fraction);
    // At scale 2 a unit is two pixels: 0.2 and 0.3 round to 0, 0.7 to one pixel over.
    const double whole = std::round(fraction * 2) / 2;
    Picture moved = render(s, 2, fraction, fraction);
    Picture snapped = render(s, 2, whole, whole);
    int differing = 0, gaps = 0;
    for (int y = 0; y < moved.h; ++y)
      for (int x = 0; x < moved.w; ++x) {
        differing += diff(moved.at(x, y), snapped.at(x, y)) != 0;
        gaps += moved.clear(x, y);
      }
    EXPECT_EQ(differing, 0) << "pixels differ from the backdrop drawn on whole pixels";
    EXPECT_EQ(gaps, 0) << "pixels left uncovered where the copies meet";
  }
}

// A software renderer converts a picture whose layout differs from its window's on
// every draw; kept in the window's layout, it is copied as it is, pixel for pixel.
TEST_F(TiledFill, PicturesForASoftwareWindowAreKeptInItsLayout) {
  ASSERT_TRUE(video) << SDL_GetError();
  SDL_Window* win = SDL_CreateWindow("layout", 0, 0, 960, 640, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  ASSERT_NE(r, nullptr) << SDL_GetError();
  const Uint32 layout = SDL_GetWindowPixelFormat(win);
  {
    TextureCache textures(r, HS_ASSET_DIR, console);
    textures.setPixelsPerUnit(2);
    Uint32 opaque = 0, clear = 0;
    SDL_QueryTexture(textures.get("images/mountains1.png").texture, &opaque, nullptr, nullptr, nullptr);
    SDL_QueryTexture(textures.get("images/6RaptorL1.png").texture, &clear, nullptr, nullptr, nullptr);
    if (layout == SDL_PIXELFORMAT_RGB888) {
      EXPECT_EQ(SDL_GetPixelFormatName(opaque), std::string("SDL_PIXELFORMAT_RGB888"));
      EXPECT_EQ(SDL_GetPixelFormatName(clear), std::string("SDL_PIXELFORMAT_ARGB8888"));
    } else {
      ADD_FAILURE() << "the window's layout is " << SDL_GetPixelFormatName(layout);
    }
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);

  Scene s;
  NodeId id = s.newImage("images/mountains1.png", 590, 384);
  s[id].x = 240, s[id].y = 160;
  Picture inWindow = renderInWindow(s, 2), onCanvas = render(s, 2, 0, 0);
  int differing = 0;
  for (int y = 0; y < inWindow.h; ++y)
    for (int x = 0; x < inWindow.w; ++x) differing += diff(inWindow.at(x, y), onCanvas.at(x, y)) != 0;
  EXPECT_EQ(differing, 0) << "the backdrop drawn in the window differs from the picture";
}

// Pixels of `a` lying outside what their neighbours within one pixel span in `b`,
// by more than `tolerance`.
int beyondReach(const Picture& a, const Picture& b, int tolerance) {
  int differing = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x)
      for (int c = 0; c < 3; ++c) {
        int lo = 255, hi = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int v = b.at(std::clamp(x + dx, 0, a.w - 1), std::clamp(y + dy, 0, a.h - 1))[c];
            lo = std::min(lo, v), hi = std::max(hi, v);
          }
        const int v = a.at(x, y)[c];
        if (v < lo - tolerance || v > hi + tolerance) {
          ++differing;
          break;
        }
      }
  return differing;
}

// Flipped pictures in a software window are kept flipped and copied plainly; they
// must look as the renderer's own flip draws them (the screenshot canvas keeps it).
// Flipped both ways the renderer's own lands a pixel off an exact half turn, which
// the kept copy is, as OpenGL draws it.
TEST_F(TiledFill, FlippedPicturesInASoftwareWindowLookAsTheRenderersFlip) {
  Scene s;
  NodeId back = s.newImage("images/mountains1.png", 590, 384);
  s[back].x = 240, s[back].y = 160;
  const struct {
    const char* image;
    double x, y, xScale, yScale;
  } sprites[] = {{"images/6RaptorL1.png", 100.3, 150, -1, 1},
                 {"images/brontoL1.png", 300, 200.6, 1, -1},
                 {"images/6pt1L.png", 400, 80, -1, -1}};
  for (const auto& sp : sprites) {
    NodeId id = s.newImage(sp.image, 70, 51);
    s[id].x = sp.x, s[id].y = sp.y, s[id].xScale = sp.xScale, s[id].yScale = sp.yScale;
  }
  Picture inWindow = renderInWindow(s, 2), onCanvas = render(s, 2, 0, 0);
  // A scaled picture may be sampled a pixel apart either way: each pixel must lie
  // within what its neighbours on the canvas span.
  EXPECT_EQ(beyondReach(inWindow, onCanvas, 2), 0) << "pixels unlike the renderer's own flip";
}

// Faded pictures in a software window are kept with their alpha in their pixels
// and copied at full alpha; they must look as the renderer's own fade, which the
// screenshot canvas keeps (SDL's two blenders round apart by a level or two).
TEST_F(TiledFill, FadedPicturesInASoftwareWindowLookAsTheRenderersFade) {
  Scene s;
  NodeId back = s.newImage("images/mountains1.png", 590, 384);
  s[back].x = 240, s[back].y = 160;
  const struct {
    const char* image;
    double x, alpha, xScale;
  } sprites[] = {{"images/6RaptorL1.png", 100, 0.3, 1},
                 {"images/brontoL1.png", 250, 0.75, -1},
                 {"images/mountains1.png", 400, 0.5, 1}};
  for (const auto& sp : sprites) {
    NodeId id = s.newImage(sp.image, 70, 51);
    s[id].x = sp.x, s[id].y = 150, s[id].alpha = sp.alpha, s[id].xScale = sp.xScale;
  }
  Picture inWindow = renderInWindow(s, 2), onCanvas = render(s, 2, 0, 0);
  EXPECT_EQ(beyondReach(inWindow, onCanvas, 3), 0) << "pixels unlike the renderer's own fade";
}

// Above the files' three pixels a unit a picture is enlarged once, as SDL's own
// stretch enlarged it on every frame: drawn at its size, it looks as the file
// stretched by the renderer, and its texture is as many pixels as it is shown.
TEST_F(TiledFill, PicturesAboveTheFilesDensityLookAsTheRendererStretchedThem) {
  for (int scale : {4, 5}) {
    SCOPED_TRACE(scale);
    Scene s;
    NodeId back = s.newImage("images/mountains1.png", 590, 384);
    s[back].x = 240, s[back].y = 160;
    NodeId raptor = s.newImage("images/6RaptorL1.png", 70, 51);
    s[raptor].x = 200, s[raptor].y = 150;
    Picture made = render(s, scale, 0, 0);

    Picture stretched;
    stretched.w = 480 * scale, stretched.h = 320 * scale;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, stretched.w, stretched.h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    for (NodeId id : {back, raptor}) {
      SDL_Texture* file = IMG_LoadTexture(r, (std::string(HS_ASSET_DIR) + "/" + s[id].image).c_str());
      ASSERT_NE(file, nullptr) << IMG_GetError();
      SDL_SetTextureBlendMode(file, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(file, SDL_ScaleModeLinear);
      const SDL_FRect at{static_cast<float>((s[id].x - s[id].width / 2) * scale),
                         static_cast<float>((s[id].y - s[id].height / 2) * scale),
                         static_cast<float>(s[id].width * scale), static_cast<float>(s[id].height * scale)};
      SDL_RenderCopyF(r, file, nullptr, &at);
      SDL_RenderFlush(r);
      SDL_DestroyTexture(file);
    }
    stretched.rgba.assign(static_cast<Uint8*>(out->pixels),
                          static_cast<Uint8*>(out->pixels) + static_cast<std::size_t>(out->pitch) * out->h);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(out);
    // A sprite drawn at another size than its file's is resampled twice now, once
    // before: a few of its edge pixels round apart.
    EXPECT_LE(beyondReach(made, stretched, 8), made.w * made.h / 10000)
        << "pixels unlike the file stretched by the renderer";

    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* cr = SDL_CreateSoftwareRenderer(canvas);
    {
      TextureCache textures(cr, HS_ASSET_DIR, console);
      textures.setPixelsPerUnit(scale);
      int w = 0, h = 0;
      SDL_QueryTexture(textures.get("images/mountains1.png").texture, nullptr, nullptr, &w, &h);
      EXPECT_EQ(w, 590 * scale);
      EXPECT_EQ(h, 384 * scale);
    }
    SDL_DestroyRenderer(cr);
    SDL_FreeSurface(canvas);
  }
}

// Past its budget the cache lets go of the pictures undrawn longest, never of one
// drawn in the frame at hand: at 2560 x 1440 a level's backdrop and the title's
// two pictures do not stay together.
TEST_F(TiledFill, KeptPicturesStayInBoundsButThoseOfTheFrameAtHand) {
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(canvas);
  ASSERT_NE(r, nullptr) << SDL_GetError();
  {
    TextureCache textures(r, HS_ASSET_DIR, console);
    textures.setPixelsPerUnit(4.5);
    const std::string title = "images/title1.png", mountains = "images/mountains1.png", rockies = "images/rockies1.png";
    textures.get(title);
    textures.get(mountains);
    textures.get(rockies);  // the same frame: all three stay, over the budget
    EXPECT_FALSE(textures.waiting(title));
    EXPECT_FALSE(textures.waiting(mountains));
    textures.nextFrame();
    textures.get(rockies);
    textures.get("images/cavebackground1.png");
    EXPECT_TRUE(textures.waiting(title)) << "the title's picture outlived its frame";
    EXPECT_TRUE(textures.waiting(mountains)) << "the title's backdrop outlived its frame";
    EXPECT_FALSE(textures.waiting(rockies)) << "a picture of the frame at hand was let go";
    textures.nextFrame();
    EXPECT_NE(textures.get(title).texture, nullptr) << "a picture let go is not made again";
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(canvas);
  EXPECT_TRUE(console.lines.empty()) << console.lines.front();
}

}  // namespace
}  // namespace hs
