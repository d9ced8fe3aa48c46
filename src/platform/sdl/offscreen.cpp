#include "platform/sdl/offscreen.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/sdl/draw_scene.h"
#include "platform/sdl/texture_cache.h"

namespace hs {

namespace {

// IMG_SavePNG returns 0 on /dev/full: SDL_image 2.6 drops both a write that fails
// and its stream's close. So the PNG is encoded into SDL's memory stream and
// written by writeOutputFile, which checks through the close and removes a
// half-written file.
bool savePng(SDL_Surface* s, const std::string& path, std::string& error) {
  // Deflate never makes data much larger (a stored block adds 5 bytes in 64 KiB,
  // a PNG chunk 12 in 8 KiB): half again the filtered pixels is room to spare. A
  // write that did not fit leaves the stream short of its closing IEND chunk.
  const std::size_t raw = static_cast<std::size_t>(s->h) * (1 + 4 * static_cast<std::size_t>(s->w));
  const std::size_t room = raw + raw / 2 + 65536;
  if (room > static_cast<std::size_t>(INT_MAX)) {
    error = "cannot encode " + path + ": " + std::to_string(s->w) + " x " + std::to_string(s->h) + " is too large";
    return false;
  }
  // Left uninitialised: the pages past what the encoder writes are never touched.
  const std::unique_ptr<char[]> png(new char[room]);
  SDL_RWops* rw = SDL_RWFromMem(png.get(), static_cast<int>(room));
  if (!rw) {
    error = "cannot encode " + path + ": " + SDL_GetError();
    return false;
  }
  const int saved = IMG_SavePNG_RW(s, rw, 0);
  const Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  if (saved != 0) {
    error = "cannot encode " + path + ": " + IMG_GetError();
    return false;
  }
  static const char kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', '\xAE', '\x42', '\x60', '\x82'};
  if (size < static_cast<Sint64>(sizeof kEnd) || size >= static_cast<Sint64>(room) ||
      std::memcmp(png.get() + size - static_cast<Sint64>(sizeof kEnd), kEnd, sizeof kEnd) != 0) {
    error = "cannot encode " + path + ": the encoder's output did not fit";
    return false;
  }
  return writeOutputFile(path, std::string(png.get(), static_cast<std::size_t>(size)), error);
}

struct Canvas {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Canvas() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  bool open(int w, int h, std::string& error) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
      error = std::string("cannot make an image to draw on: ") + SDL_GetError();
      return false;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return true;
  }
  bool save(const std::string& path, std::string& error) { return savePng(surface, path, error); }
};

}  // namespace

bool writeScreenshot(const Scene& scene, const std::string& assetsDir, const std::string& path, int scale,
                     Console& console, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  Canvas c;
  if (!c.open(480 * scale, 320 * scale, error)) return false;
  {
    TextureCache textures(c.renderer, assetsDir, console);
    drawScene(c.renderer, textures, scene, View{0, 0, static_cast<double>(scale)});
  }
  SDL_RenderPresent(c.renderer);
  return c.save(path, error);
}

bool writeOverview(const Scene& scene, const std::string& assetsDir, const std::string& path, double minX, double minY,
                   double maxX, double maxY, const std::string& backdrop, const std::vector<Mark>& marks,
                   Console& console, std::string& error) {
  const double w = std::max(1.0, maxX - minX), h = std::max(1.0, maxY - minY);
  const double scale = std::min({2400 / w, 1600 / h, 1.0});
  // Drawn at full size and then shrunk: tiled fills drawn small leave seams
  // between their copies. A very large level is drawn at half size or less.
  const double full = std::min(1.0, std::sqrt(60e6 / (w * h)));
  Canvas big;
  if (!big.open(std::max(1, static_cast<int>(w * full)), std::max(1, static_cast<int>(h * full)), error)) return false;
  {
    TextureCache textures(big.renderer, assetsDir, console);
    if (SDL_Texture* back = backdrop.empty() ? nullptr : textures.get(backdrop).texture) {
      // Copies of the screen's backdrop size (590 by 384), rows from the bottom up.
      const double bw = 590 * full, bh = 384 * full, picW = w * full, picH = h * full;
      SDL_SetTextureAlphaMod(back, 255);
      for (double y = picH - bh; y > -bh; y -= bh)
        for (double x = 0; x < picW; x += bw) {
          SDL_FRect dst{static_cast<float>(x), static_cast<float>(y), static_cast<float>(bw), static_cast<float>(bh)};
          SDL_RenderCopyF(big.renderer, back, nullptr, &dst);
        }
    }
    drawScene(big.renderer, textures, scene, View{minX, minY, full, w, h});
  }
  SDL_RenderPresent(big.renderer);
  Canvas c;
  if (!c.open(std::max(1, static_cast<int>(w * scale)), std::max(1, static_cast<int>(h * scale)), error)) return false;
  if (SDL_SoftStretchLinear(big.surface, nullptr, c.surface, nullptr) != 0) {
    error = std::string("cannot shrink the overview: ") + SDL_GetError();
    return false;
  }
  for (const Mark& m : marks) {
    SDL_FRect box{static_cast<float>((m.x - m.w / 2 - minX) * scale),
                  static_cast<float>((m.y - m.h / 2 - minY) * scale), static_cast<float>(std::max(3.0, m.w * scale)),
                  static_cast<float>(std::max(3.0, m.h * scale))};
    SDL_SetRenderDrawColor(c.renderer, m.colour.r, m.colour.g, m.colour.b, 255);
    for (int k = 0; k < 3; ++k) {
      SDL_RenderDrawRectF(c.renderer, &box);
      box.x -= 1, box.y -= 1, box.w += 2, box.h += 2;
    }
  }
  SDL_RenderPresent(c.renderer);
  return c.save(path, error);
}

}  // namespace hs
