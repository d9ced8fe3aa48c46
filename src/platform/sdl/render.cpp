#include "platform/sdl/render.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/web_page.h"

namespace hs {

TextureCache::~TextureCache() {
  for (auto& [path, tex] : textures_)
    if (tex) SDL_DestroyTexture(tex);
}

SDL_Texture* TextureCache::get(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  std::string file = assetsDir_ + "/" + path;
  SDL_Texture* tex = nullptr;
  if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
    bool open = false;  // a clear pixel in its top row: the image is open along its top
    if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)) {
      const auto* row = static_cast<const Uint8*>(rgba->pixels);
      for (int x = 0; x < rgba->w && !open; ++x) open = row[4 * x + 3] < 128;
      SDL_FreeSurface(rgba);
    }
    tex = SDL_CreateTextureFromSurface(renderer_, loaded);
    SDL_FreeSurface(loaded);
    if (tex && open) openTop_.insert(tex);
  }
  // In a browser the later pictures follow the title: ask again next frame.
  if (!tex && assetsStillArriving()) return nullptr;
  if (!tex) console_.print("missing image " + file + "; drawing a placeholder");
  textures_[path] = tex;
  return tex;
}

bool TextureCache::openTop(SDL_Texture* tex) const { return openTop_.count(tex) > 0; }

namespace {

void drawPlaceholder(SDL_Renderer* r, const SDL_FRect& dst, Uint8 alpha) {
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 255, 0, 255, alpha);
  SDL_RenderFillRectF(r, &dst);
  SDL_SetRenderDrawColor(r, 0, 0, 0, alpha);
  SDL_RenderDrawRectF(r, &dst);
}

// One mesh of tile quads, partial tiles at the edges, clipped to the view: the
// renderer rejects texture coordinates outside 0..1, so no quad spans two copies.
// A fill holds a whole number of copies each way, so its edges fall between copies
// (the images are drawn to end well there). An image open along its top (flames, a
// water surface) stands on the fill's top edge: the first row of copies shows it
// whole, the rows below repeat its lowest quarter, so its clear top never shows
// inside the fill. Quad corners sit on whole pixels of the target, shared by neighbours:
// with fractions, some renderers leave a pixel uncovered between two copies.
void drawTiled(SDL_Renderer* r, SDL_Texture* tex, bool openTop, const Node& n, const View& v, Uint8 alpha) {
  const double w = std::abs(n.width), h = std::abs(n.height);
  const double wantW = w * n.texScaleX, wantH = h * n.texScaleY;
  if (!(wantW > 0.01) || !(wantH > 0.01)) return;
  const double tw = w / std::max(1.0, std::round(w / wantW));
  // Rows: a whole copy, then `below` quarter copies (open top), or whole copies.
  const double below = openTop ? std::floor(std::max(0.0, h - wantH) / (wantH / 4)) : 0;
  const double th = openTop ? h / (1 + below / 4) : h / std::max(1.0, std::round(h / wantH));
  const double rh = openTop ? th / 4 : th;  // the rows after the first
  const double left = n.x - w / 2, top = n.y - h / 2;
  const double x0 = std::max(left, v.originX), x1 = std::min(left + w, v.originX + v.width);
  const double y0 = std::max(top, v.originY), y1 = std::min(top + h, v.originY + v.height);
  if (x0 >= x1 || y0 >= y1) return;
  float rsx = 1, rsy = 1;
  SDL_RenderGetScale(r, &rsx, &rsy);
  if (!(rsx > 0) || !(rsy > 0)) rsx = rsy = 1;
  const double px = v.scale * rsx, py = v.scale * rsy;
  auto snapX = [&](double x) { return static_cast<float>(std::round((x - v.originX) * px) / rsx); };
  auto snapY = [&](double y) { return static_cast<float>(std::round((y - v.originY) * py) / rsy); };
  static thread_local std::vector<SDL_Vertex> verts;
  static thread_local std::vector<int> idx;
  verts.clear();
  idx.clear();
  const bool flipX = n.xScale < 0, flipY = n.yScale < 0;
  const SDL_Color c{255, 255, 255, alpha};
  const double first = y0 < top + th ? 0 : 1 + std::floor((y0 - top - th) / rh);
  for (double j = first;; ++j) {
    const double ty = j == 0 ? top : top + th + (j - 1) * rh, tyh = j == 0 ? th : rh;
    if (ty >= y1) break;
    const double a0 = std::max(ty, y0), a1 = std::min(ty + tyh, y1);
    const float sy0 = snapY(a0), sy1 = snapY(a1);
    if (sy0 >= sy1) continue;
    const double vs = j > 0 && openTop ? 0.75 : 0;  // where in the image this row starts
    const float v0 = static_cast<float>(vs + (1 - vs) * (a0 - ty) / tyh),
                v1 = static_cast<float>(vs + (1 - vs) * (a1 - ty) / tyh);
    for (double i = std::floor((x0 - left) / tw);; ++i) {
      const double tx = left + i * tw;
      if (tx >= x1) break;
      const double b0 = std::max(tx, x0), b1 = std::min(tx + tw, x1);
      const float sx0 = snapX(b0), sx1 = snapX(b1);
      if (sx0 >= sx1) continue;
      float u0 = static_cast<float>((b0 - tx) / tw), u1 = static_cast<float>((b1 - tx) / tw);
      float vv0 = v0, vv1 = v1;
      if (flipX) u0 = 1 - u0, u1 = 1 - u1;
      if (flipY) vv0 = 1 - vv0, vv1 = 1 - vv1;
      const int base = static_cast<int>(verts.size());
      verts.push_back({{sx0, sy0}, c, {u0, vv0}});
      verts.push_back({{sx1, sy0}, c, {u1, vv0}});
      verts.push_back({{sx1, sy1}, c, {u1, vv1}});
      verts.push_back({{sx0, sy1}, c, {u0, vv1}});
      for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
  }
  SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
}

void drawNode(SDL_Renderer* r, TextureCache& textures, const Scene& scene, const Node& n, const View& v) {
  if (!n.visible) return;
  if (n.kind == NodeKind::Group) {
    for (NodeId c : n.children) drawNode(r, textures, scene, scene[c], v);
    return;
  }
  if (n.alpha <= 0 || n.image.empty() || n.width == 0 || n.height == 0) return;
  const Uint8 alpha = static_cast<Uint8>(std::lround(std::clamp(n.alpha, 0.0, 1.0) * 255));
  const double w = std::abs(n.width), h = std::abs(n.height);
  // Far off screen: skip (pools park their spare slots thousands of units away).
  const double reach = std::hypot(w, h) / 2;
  if (n.x + reach < v.originX || n.x - reach > v.originX + v.width || n.y + reach < v.originY ||
      n.y - reach > v.originY + v.height)
    return;
  SDL_Texture* tex = textures.get(n.image);
  SDL_FRect dst{static_cast<float>((n.x - w / 2 - v.originX) * v.scale),
                static_cast<float>((n.y - h / 2 - v.originY) * v.scale), static_cast<float>(w * v.scale),
                static_cast<float>(h * v.scale)};
  if (!tex) {
    if (!textures.waiting(n.image)) drawPlaceholder(r, dst, alpha);
    return;
  }
  SDL_SetTextureAlphaMod(tex, alpha);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  if (n.repeat && (n.texScaleX != 1 || n.texScaleY != 1)) {
    drawTiled(r, tex, textures.openTop(tex), n, v, alpha);
    return;
  }
  int flip = SDL_FLIP_NONE;
  if (n.xScale < 0) flip |= SDL_FLIP_HORIZONTAL;
  if (n.yScale < 0) flip |= SDL_FLIP_VERTICAL;
  SDL_RenderCopyExF(r, tex, nullptr, &dst, n.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace

void drawScene(SDL_Renderer* r, TextureCache& textures, const Scene& scene, const View& view) {
  const Node& stage = scene[scene.stage()];
  for (NodeId c : stage.children) drawNode(r, textures, scene, scene[c], view);
}

namespace {

constexpr double kScreenW = 480, kScreenH = 320;
constexpr double kWidest = kScreenH * 21 / 9;  // a 21:9 phone in landscape
constexpr double kTallest = 384;               // the backdrops' height, centred on the screen

}  // namespace

View windowView(int w, int h) {
  const double scale = std::min(w / kScreenW, h / kScreenH);
  const double ox = (w - kScreenW * scale) / 2, oy = (h - kScreenH * scale) / 2;
  return View{-ox / scale, -oy / scale, scale, w / scale, h / scale};
}

SDL_Rect shownPixels(const View& v, bool spareSides) {
  const double w = spareSides ? std::min(v.width, kWidest) : kScreenW;
  const double h = spareSides ? std::min(v.height, kTallest) : kScreenH;
  auto px = [&](double logical, double origin) { return static_cast<int>(std::lround((logical - origin) * v.scale)); };
  const int x0 = px(kScreenW / 2 - w / 2, v.originX), x1 = px(kScreenW / 2 + w / 2, v.originX);
  const int y0 = px(kScreenH / 2 - h / 2, v.originY), y1 = px(kScreenH / 2 + h / 2, v.originY);
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void drawWindow(SDL_Renderer* r, TextureCache& textures, const Scene& scene, bool spareSides) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  const View view = windowView(w, h);
  const SDL_Rect shown = shownPixels(view, spareSides);
  SDL_RenderSetClipRect(r, &shown);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);  // the whole output, bars too
  drawScene(r, textures, scene, view);
}

namespace {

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
  bool save(const std::string& path, std::string& error) {
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
      error = "cannot write " + path + ": " + IMG_GetError();
      return false;
    }
    return true;
  }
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
                   double maxX, double maxY, const std::vector<Mark>& marks, Console& console, std::string& error) {
  const double w = std::max(1.0, maxX - minX), h = std::max(1.0, maxY - minY);
  const double scale = std::min({2400 / w, 1600 / h, 1.0});
  Canvas c;
  if (!c.open(std::max(1, static_cast<int>(w * scale)), std::max(1, static_cast<int>(h * scale)), error)) return false;
  View v{minX, minY, scale, w, h};
  {
    TextureCache textures(c.renderer, assetsDir, console);
    drawScene(c.renderer, textures, scene, v);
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
