// What the texture cache reads from a picture's pixels at decode, and the PNGs the
// offscreen output writes, each through SDL_image's real files.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/scene.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/texture_cache.h"

namespace hs {
namespace {

namespace fs = std::filesystem;

// The process id keeps test processes running side by side apart, but within one process each
// Folder gets the same path, so only one may be alive at a time. The constructor clears whatever
// an earlier run with the same id left behind.
struct Folder {
  Folder() {
    dir = fs::temp_directory_path() / ("hs-picture-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "images");
  }
  ~Folder() { fs::remove_all(dir); }
  fs::path dir;
};

// An 8 x 6 RGBA picture, fully opaque but for what `paint` sets.
std::string writePicture(const fs::path& file, const std::function<void(SDL_Surface*)>& paint) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 90, 160, 255));
  paint(s);
  // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and this
  // function returns a string.
  EXPECT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  return file.string();
}

// RGBA32 stores the bytes in the order R, G, B, A on either endianness, so alpha is byte 3 of a
// pixel. With a pitch of 32, pixel (5, 4) has its alpha at 4 * 32 + 4 * 5 + 3 = 151. Nothing
// checks the range: x must be 0 to 7 and y 0 to 5 for these pictures.
void setAlpha(SDL_Surface* s, int x, int y, Uint8 a) { static_cast<Uint8*>(s->pixels)[y * s->pitch + 4 * x + 3] = a; }

TEST(AlphaScan, TellsOpaqueAndOpenTopInOnePass) {
  struct Case {
    const char* name;
    std::function<void(SDL_Surface*)> paint;
    bool opaque, openTop;
  };
  // The cases pin the limit for an open top between alpha 127, which opens it, and 128, which does
  // not. Only row 0 counts for it, while a single alpha of 254 in any row ends opaqueness.
  const Case cases[] = {
      {"all opaque", [](SDL_Surface*) {}, true, false},
      {"one translucent pixel low down", [](SDL_Surface* s) { setAlpha(s, 5, 4, 254); }, false, false},
      {"one translucent pixel in the last row", [](SDL_Surface* s) { setAlpha(s, 7, 5, 0); }, false, false},
      {"a clear pixel along the top after a translucent one",
       [](SDL_Surface* s) {
         // This pixel already settles that the picture is not opaque, yet the one that opens the
         // top comes later in the row, so a scan that stopped here would miss it.
         setAlpha(s, 2, 0, 200);
         setAlpha(s, 7, 0, 127);
       },
       false, true},
      {"half clear along the top is not open", [](SDL_Surface* s) { setAlpha(s, 3, 0, 128); }, false, false},
      {"open top and a clear row below",
       [](SDL_Surface* s) {
         for (int x = 0; x < 8; ++x) setAlpha(s, x, 1, 0);
         setAlpha(s, 0, 0, 0);
       },
       false, true},
  };
  Folder f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = writePicture(f.dir / "images/p.png", c.paint);
    // At full size and shrunk: the scan reads the file's own pixels either way.
    for (double scale : {1.0, 0.5}) {
      TextureCache::Decoded d = TextureCache::decode(file, scale);
      ASSERT_NE(d.surface, nullptr) << IMG_GetError();
      EXPECT_EQ(d.opaque, c.opaque) << "at " << scale;
      EXPECT_EQ(d.openTop, c.openTop) << "at " << scale;
      SDL_FreeSurface(d.surface);
    }
  }
  // A picture without alpha is opaque and never open, whatever its colours.
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
  // Every byte is zero, so a scan that took a colour byte for alpha would see a clear picture and
  // fail both checks below.
  SDL_FillRect(rgb, nullptr, 0);
  const AlphaScan scan = scanAlpha(rgb);
  SDL_FreeSurface(rgb);
  EXPECT_TRUE(scan.opaque);
  EXPECT_FALSE(scan.openTop);
}

struct Pixels {
  // Whatever format the PNG loads as, it is converted to RGBA32, because at() reads four bytes a
  // pixel in that order. After a failed load s stays null and at() does not check, so test s
  // first.
  explicit Pixels(const std::string& file) : s(IMG_Load(file.c_str())) {
    if (s) {
      SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
      s = c;
    }
  }
  ~Pixels() { SDL_FreeSurface(s); }
  // A copy would free the same surface a second time.
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  SDL_Color at(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + 4 * x;
    return {p[0], p[1], p[2], p[3]};
  }
  SDL_Surface* s;
};

// writeScreenshot sets the renderer's scale quality for the process, as the game's
// exit does; the other tests here draw with SDL's default.
class OffscreenOutput : public ::testing::Test {
 protected:
  // gtest runs this even when an ASSERT has left the test body early, so the hint cannot leak into
  // the next test.
  void TearDown() override { SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY); }
};

TEST_F(OffscreenOutput, AScreenshotIsAPngOfTheSceneThatDecodesBack) {
  Folder f;
  writePicture(f.dir / "images/block.png", [](SDL_Surface*) {});
  Scene scene;
  const NodeId id = scene.newImage("images/block.png", 80, 60);
  scene[id].x = 100, scene[id].y = 50;  // from 60,20 to 140,80
  CapturingConsole console;
  std::string error;
  const std::string shot = (f.dir / "shot.png").string();
  ASSERT_TRUE(writeScreenshot(scene, f.dir.string(), shot, 2, console, error)) << error;
  Pixels p(shot);
  ASSERT_NE(p.s, nullptr) << IMG_GetError();
  EXPECT_EQ(p.s->w, 960);
  EXPECT_EQ(p.s->h, 640);
  // At scale 2 the block covers pixels 120 to 280 across and 40 to 160 down. Pixel (200, 100) is
  // its centre, and (400, 300) lies well outside.
  const SDL_Color in = p.at(200, 100), out = p.at(400, 300);
  EXPECT_EQ(in.r, 40);
  EXPECT_EQ(in.g, 90);
  EXPECT_EQ(in.b, 160);
  EXPECT_EQ(out.r + out.g + out.b, 0) << "outside the picture the screen is black";
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(OffscreenOutput, AWriteThatCannotBeFinishedFailsNamingTheFile) {
  Folder f;
  Scene scene;
  CapturingConsole console;
  // On Linux /dev/full opens normally but refuses the data with "no space left", while the second
  // path cannot even be opened because its folder does not exist. Both kinds of failure must be
  // reported.
  for (const std::string& path : {std::string("/dev/full"), (f.dir / "no/such/folder/shot.png").string()}) {
    SCOPED_TRACE(path);
    // Fresh for each path, so the first message cannot satisfy the second check.
    std::string error;
    EXPECT_FALSE(writeScreenshot(scene, f.dir.string(), path, 1, console, error));
    EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
  }
  std::string error;
  const std::string overview = (f.dir / "no/overview.png").string();
  EXPECT_FALSE(writeOverview(scene, f.dir.string(), overview, 0, 0, 100, 100, "", {}, console, error));
  EXPECT_NE(error.find("cannot write " + overview), std::string::npos) << error;
}

}  // namespace
}  // namespace hs
