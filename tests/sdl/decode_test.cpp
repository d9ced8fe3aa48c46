// A file that is there but broken is not "missing": the message says it cannot be
// decoded, so the player looks at the file rather than for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/texture_cache.h"

namespace hs {
namespace {

namespace fs = std::filesystem;

// Owns a directory tree for one test: one broken file of each kind and no absent.* file, so the
// same tree serves both the undecodable and the missing cases.
struct Assets {
  Assets() {
    // The process id keeps test processes running at once out of each other's files; the removal
    // clears what an earlier run with the same id left behind.
    dir = fs::temp_directory_path() / ("hs-decode-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const char* sub : {"images", "sounds", "music"}) fs::create_directories(dir / sub);
    // The text starts with the first four bytes of a PNG signature and then goes wrong, so each
    // file opens but holds no valid data. The temporary stream closes at the end of the statement,
    // which puts the text on disk before a test reads it.
    for (const char* file : {"images/broken.png", "sounds/broken.wav", "music/broken.mp3"})
      std::ofstream(dir / file) << "\x89PNG this is not what it claims to be";
  }
  ~Assets() { fs::remove_all(dir); }
  fs::path dir;
};

TEST(Decoding, ABrokenImageIsNotMissing) {
  Assets a;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  CapturingConsole console;
  {
    // The inner scope ends the cache before SDL_DestroyRenderer, because SDL textures do not
    // outlive their renderer.
    TextureCache cache(renderer, a.dir.string(), console);
    EXPECT_EQ(cache.get("images/broken.png").texture, nullptr);
    EXPECT_EQ(cache.get("images/absent.png").texture, nullptr);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_NE(console.lines[0].find("image " + (a.dir / "images/broken.png").string() + " cannot be decoded"),
            std::string::npos)
      << console.lines[0];
  EXPECT_NE(console.lines[1].find("missing image " + (a.dir / "images/absent.png").string()), std::string::npos)
      << console.lines[1];
}

// The pixels of a texture, drawn by its own software renderer onto its surface.
std::vector<Uint32> pixelsOf(SDL_Renderer* r, SDL_Surface* target, SDL_Texture* texture) {
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  const SDL_Rect at{0, 0, w, h};
  std::vector<Uint32> px;
  if (w > target->w || h > target->h || SDL_RenderCopy(r, texture, nullptr, &at) != 0) return px;
  SDL_RenderPresent(r);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target->pixels) + y * target->pitch);
    px.insert(px.end(), row, row + w);
  }
  return px;
}

// A browser shrinks a large picture over several display frames: the picture it
// ends with is the one shrunk at once, pixel for pixel.
TEST(Decoding, APictureDecodedInSlicesIsThePictureDecodedAtOnce) {
  CapturingConsole console;
  for (const char* picture : {"images/title1.png", "images/button1.png"}) {
    std::vector<Uint32> made[2];
    for (int sliced = 0; sliced < 2; ++sliced) {
      SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32);
      SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
      ASSERT_NE(renderer, nullptr) << SDL_GetError();
      {
        TextureCache cache(renderer, HS_ASSET_DIR, console);
        cache.setPixelsPerUnit(1.23);  // a phone's: pictures shrunk to 41%
        int calls = 1;
        while (sliced && !cache.decodeWithin({picture}, 0)) ++calls;
        if (sliced && std::string(picture) == "images/title1.png") {
          EXPECT_GT(calls, 10) << "not in slices";
        }
        SDL_Texture* texture = cache.get(picture).texture;
        ASSERT_NE(texture, nullptr) << picture;
        made[sliced] = pixelsOf(renderer, target, texture);
      }
      SDL_DestroyRenderer(renderer);
      SDL_FreeSurface(target);
    }
    ASSERT_FALSE(made[0].empty()) << picture;
    EXPECT_TRUE(made[0] == made[1]) << picture;
  }
}

TEST(Decoding, ABrokenSoundOrTuneIsNotMissing) {
  Assets a;
  CapturingConsole console;
  MixerAudio mixer(a.dir.string(), console);
  ASSERT_TRUE(mixer.open()) << console.lines.at(0);  // the dummy driver of the test environment
  mixer.loadSound("sounds/broken.wav");
  EXPECT_EQ(mixer.openStream("music/broken.mp3"), -1);
  mixer.loadSound("sounds/absent.wav");
  // Each of the three failed loads reports one line, in call order; the count is asserted first
  // because the checks below index into the lines.
  ASSERT_EQ(console.lines.size(), 3u);
  EXPECT_NE(console.lines[0].find("sound " + (a.dir / "sounds/broken.wav").string() + " cannot be decoded"),
            std::string::npos)
      << console.lines[0];
  EXPECT_NE(console.lines[1].find("music " + (a.dir / "music/broken.mp3").string() + " cannot be decoded"),
            std::string::npos)
      << console.lines[1];
  EXPECT_NE(console.lines[2].find("missing sound"), std::string::npos) << console.lines[2];
}

// SDL's dummy driver plays nothing: music is opened (so a broken file is still
// reported) but not decoded.
TEST(Decoding, NoMusicIsDecodedForTheDummySoundDriver) {
  CapturingConsole console;
  MixerAudio mixer(HS_ASSET_DIR, console);
  ASSERT_TRUE(mixer.open()) << console.lines.at(0);
  ASSERT_EQ(std::string(SDL_GetCurrentAudioDriver()), "dummy");
  const StreamId tune = mixer.openStream("music/afterworld.mp3");
  ASSERT_NE(tune, -1) << console.lines.at(0);
  EXPECT_NE(mixer.playStream(tune, -1), -1);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  mixer.release(tune);
}

}  // namespace
}  // namespace hs
