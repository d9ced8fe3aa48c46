#include "platform/sdl/render.h"

#include <SDL_image.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/sdl/web_page.h"

namespace hs {

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
  for (auto& [path, pic] : textures_)
    if (pic.texture) SDL_DestroyTexture(pic.texture);
  textures_.clear();
  for (auto& [key, pic] : flipped_)
    if (pic.texture) SDL_DestroyTexture(pic.texture);
  flipped_.clear();
}

double TextureCache::loadScaleFor(double ppu) {
  // The files are made at three pixels a unit; sharper than the screen is waste.
  return std::clamp(ppu / 3, 0.05, 1.0);
}

void TextureCache::setPixelsPerUnit(double ppu) {
  const double scale = loadScaleFor(ppu);
  if (scale == loadScale_) return;
  loadScale_ = scale;
  clear();
}

namespace {

// The decoder gives 32-bit pixels for pictures with alpha; others are converted once.
SDL_Surface* asRgba(SDL_Surface* s, bool& owned) {
  owned = s->format->format != SDL_PIXELFORMAT_RGBA32;
  return owned ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : s;
}

bool everyPixelOpaque(SDL_Surface* s) {
  if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format) && !s->format->palette) return true;
  bool owned = false;
  SDL_Surface* c = asRgba(s, owned);
  if (!c) return false;
  bool opaque = true;
  SDL_LockSurface(c);
  for (int y = 0; y < c->h && opaque; ++y) {
    const Uint8* row = static_cast<const Uint8*>(c->pixels) + static_cast<std::ptrdiff_t>(y) * c->pitch;
    for (int x = 0; x < c->w; ++x)
      if (row[4 * x + 3] != 255) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(c);
  if (owned) SDL_FreeSurface(c);
  return opaque;
}

// A clear pixel in its top row: the image is open along its top (flames, a water surface).
bool clearAlongTop(SDL_Surface* s) {
  if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format) && !s->format->palette) return false;
  bool owned = false;
  SDL_Surface* c = asRgba(s, owned);
  if (!c) return false;
  bool open = false;
  SDL_LockSurface(c);
  const auto* row = static_cast<const Uint8*>(c->pixels);
  for (int x = 0; x < c->w && !open; ++x) open = row[4 * x + 3] < 128;
  SDL_UnlockSurface(c);
  if (owned) SDL_FreeSurface(c);
  return open;
}

// Which source pixels make each of n target pixels, and how much: the share of
// the target pixel's span that each covers. Edges map onto edges exactly.
struct Tap {
  int from;
  float weight;
};
std::vector<std::vector<Tap>> spans(int srcN, int n) {
  std::vector<std::vector<Tap>> out(n);
  const double step = static_cast<double>(srcN) / n;
  for (int i = 0; i < n; ++i) {
    const double a = i * step, b = (i + 1) * step;
    for (int k = static_cast<int>(a); k < srcN && k < b; ++k) {
      const double cover = std::min<double>(k + 1, b) - std::max<double>(k, a);
      if (cover > 0) out[i].push_back({k, static_cast<float>(cover / step)});
    }
  }
  return out;
}

// std::lround of a value that is never negative, clamped to a byte: the same
// result (a float plus a half is exact in a double, and the cast truncates)
// without a library call for every channel of a picture of two million pixels.
Uint8 toByte(float v) { return static_cast<Uint8>(std::min(255.0, static_cast<double>(v) + 0.5)); }

// One area-averaged downscale at load, in place of one on every draw. Colours are
// weighted by their alpha, so clear pixels lend no colour to the edges beside them.
// A row at a time, from the decoder's own pixels where it can: a start-up holding
// a whole picture's worth of sums at once would peak at three times the picture.
SDL_Surface* shrunk(SDL_Surface* s, double scale) {
  const int w = std::max(1, static_cast<int>(std::lround(s->w * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(s->h * scale)));
  if (w >= s->w || h >= s->h) return nullptr;
  const bool rgb = s->format->format == SDL_PIXELFORMAT_RGB24;
  bool owned = false;
  SDL_Surface* src = rgb ? s : asRgba(s, owned);
  SDL_Surface* dst = src ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (dst) {
    const int bpp = rgb ? 3 : 4;
    const auto across = spans(src->w, w), down = spans(src->h, h);
    std::vector<float> sum(static_cast<std::size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
      std::fill(sum.begin(), sum.end(), 0.0f);
      for (const Tap& v : down[y]) {
        const Uint8* in = static_cast<const Uint8*>(src->pixels) + static_cast<std::ptrdiff_t>(v.from) * src->pitch;
        for (int x = 0; x < w; ++x) {
          float acc[4] = {0, 0, 0, 0};
          for (const Tap& t : across[x]) {
            const Uint8* p = in + bpp * t.from;
            const float a = (rgb ? 255 : p[3]) * t.weight;
            acc[0] += p[0] * a, acc[1] += p[1] * a, acc[2] += p[2] * a, acc[3] += a;
          }
          for (int c = 0; c < 4; ++c) sum[4 * x + c] += acc[c] * v.weight;
        }
      }
      Uint8* out = static_cast<Uint8*>(dst->pixels) + static_cast<std::ptrdiff_t>(y) * dst->pitch;
      for (int x = 0; x < w; ++x) {
        const float* acc = &sum[4 * static_cast<std::size_t>(x)];
        const float a = acc[3];
        for (int c = 0; c < 3; ++c) out[4 * x + c] = a > 0 ? toByte(acc[c] / a) : 0;
        out[4 * x + 3] = toByte(a);
      }
    }
  }
  if (owned && src) SDL_FreeSurface(src);
  return dst;
}

}  // namespace

TextureCache::Decoded TextureCache::decode(const std::string& file, double scale) {
  TextureCache::Decoded d;
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) return d;
  d.opaque = everyPixelOpaque(s);
  d.openTop = clearAlongTop(s);
  // Opaque pictures (backdrops, ground) too: the area average maps edge onto edge,
  // so copies side by side still meet as the art does.
  SDL_Surface* small = scale < 1 ? shrunk(s, scale) : nullptr;
  if (small) {
    SDL_FreeSurface(s);
    s = small;
  }
  d.surface = s;
  return d;
}

void TextureCache::adopt(double ppu, const std::vector<std::string>& paths, std::vector<Decoded>& decoded) {
  setPixelsPerUnit(ppu);
  for (std::size_t i = 0; i < paths.size() && i < decoded.size(); ++i) {
    if (decoded[i].surface && !textures_.count(paths[i]))
      keep(paths[i], decoded[i]);
    else if (decoded[i].surface)
      SDL_FreeSurface(decoded[i].surface);
    decoded[i].surface = nullptr;
  }
}

TextureCache::TextureCache(SDL_Renderer* renderer, std::string assetsDir, Console& console)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)), console_(console) {
  SDL_RendererInfo info;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  if (window && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    windowLayout_ = SDL_GetWindowPixelFormat(window);
}

namespace {

// The layout a software renderer blits fastest into its window: the window's own
// for opaque pictures (a plain copy), the same with alpha for the others.
Uint32 layoutFor(Uint32 window, bool opaque) {
  if (window == SDL_PIXELFORMAT_RGB888) return opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
  if (window == SDL_PIXELFORMAT_BGR888) return opaque ? SDL_PIXELFORMAT_BGR888 : SDL_PIXELFORMAT_ABGR8888;
  return SDL_PIXELFORMAT_UNKNOWN;
}

// The surface in that layout (freeing the one given), or as it was where there is
// none to match or the conversion fails.
SDL_Surface* inLayout(SDL_Surface* s, Uint32 layout) {
  if (layout == SDL_PIXELFORMAT_UNKNOWN || s->format->format == layout) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, layout, 0);
  if (!converted) return s;
  SDL_FreeSurface(s);
  return converted;
}

}  // namespace

const TextureCache::Picture& TextureCache::keep(const std::string& path, Decoded d) {
  // In a browser the later pictures follow the title: ask again next frame.
  static const Picture notYet;
  if (!d.surface && assetsStillArriving()) return notYet;
  Picture pic;
  pic.opaque = d.opaque;
  pic.openTop = d.openTop;
  if (d.surface) {
    d.surface = inLayout(d.surface, layoutFor(windowLayout_, d.opaque));
    pic.texture = SDL_CreateTextureFromSurface(renderer_, d.surface);
    if (pic.texture) SDL_GetTextureScaleMode(pic.texture, &pic.scaleMode);
    SDL_FreeSurface(d.surface);
  }
  // There but not understood is a different fault from not there.
  struct stat st;
  const std::string file = assetsDir_ + "/" + path;
  if (!pic.texture && reported_.insert(path).second)
    console_.print((::stat(file.c_str(), &st) == 0 ? "image " + file + " cannot be decoded" : "missing image " + file) +
                   "; drawing a placeholder");
  return textures_[path] = pic;
}

const TextureCache::Picture& TextureCache::flipped(const std::string& path, int flip) {
  static const Picture none;
  if (!windowLayout_) return none;
  auto it = flipped_.find({path, flip});
  if (it != flipped_.end()) return it->second;
  Picture pic = get(path);  // its flags and scale mode; a missing picture stays missing
  const bool there = pic.texture != nullptr;
  pic.texture = nullptr;
  Decoded d = there ? decode(assetsDir_ + "/" + path, loadScale_) : Decoded{};
  if (d.surface) {
    SDL_Surface* s = d.surface;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    s = rgba;
    if (s) {
      auto* px = static_cast<Uint32*>(s->pixels);
      const int pitch = s->pitch / 4;
      if (flip & SDL_FLIP_HORIZONTAL)
        for (int y = 0; y < s->h; ++y) std::reverse(px + y * pitch, px + y * pitch + s->w);
      if (flip & SDL_FLIP_VERTICAL)
        for (int y = 0; y < s->h / 2; ++y)
          std::swap_ranges(px + y * pitch, px + y * pitch + s->w, px + (s->h - 1 - y) * pitch);
      s = inLayout(s, layoutFor(windowLayout_, pic.opaque));
      pic.texture = SDL_CreateTextureFromSurface(renderer_, s);
      SDL_FreeSurface(s);
    }
  }
  return flipped_[{path, flip}] = pic;
}

const TextureCache::Picture& TextureCache::get(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  return keep(path, decode(assetsDir_ + "/" + path, loadScale_));
}

SdlThread::SdlThread(std::function<void()> fn) {
  // The thread owns its job, so this object may move while it runs.
  auto* job = new std::function<void()>(std::move(fn));
  thread_ = SDL_CreateThread(
      [](void* data) {
        auto* f = static_cast<std::function<void()>*>(data);
        (*f)();
        delete f;
        return 0;
      },
      "decode", job);
  if (!thread_) {  // no thread to be had: do the work here
    (*job)();
    delete job;
  }
}

void SdlThread::join() {
  if (thread_) SDL_WaitThread(thread_, nullptr);
  thread_ = nullptr;
}

void TextureCache::prefetch(const std::vector<std::string>& paths) {
  std::vector<std::string> todo;
  for (const std::string& p : paths)
    if (!textures_.count(p) && std::find(todo.begin(), todo.end(), p) == todo.end()) todo.push_back(p);
  if (todo.size() < 2) return;
#ifdef __EMSCRIPTEN__
  // The browser build has no threads (std::thread would throw): decode in turn.
  for (const std::string& p : todo) keep(p, decode(assetsDir_ + "/" + p, loadScale_));
  return;
#endif
  // Decoding is most of a first frame; the renderer itself stays on this thread.
  std::vector<Decoded> out(todo.size());
  std::atomic<std::size_t> next{0};
  const std::size_t n = std::min<std::size_t>(todo.size(), std::max(2u, std::thread::hardware_concurrency()));
  std::vector<SdlThread> workers;
  for (std::size_t k = 0; k < n; ++k)
    workers.emplace_back([&] {
      for (std::size_t i; (i = next++) < todo.size();) out[i] = decode(assetsDir_ + "/" + todo[i], loadScale_);
    });
  for (SdlThread& t : workers) t.join();
  for (std::size_t i = 0; i < todo.size(); ++i) keep(todo[i], out[i]);
}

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

bool tiled(const Node& n) { return n.repeat && (n.texScaleX != 1 || n.texScaleY != 1); }

// The leaves that can be seen, in draw order: shown, not fully transparent, on screen.
void collect(const Scene& scene, const Node& n, const View& v, std::vector<const Node*>& out) {
  if (!n.visible) return;
  if (n.kind == NodeKind::Group) {
    for (NodeId c : n.children) collect(scene, scene[c], v, out);
    return;
  }
  if (n.alpha <= 0 || n.image.empty() || n.width == 0 || n.height == 0) return;
  if (std::lround(std::min(n.alpha, 1.0) * 255) == 0) return;
  const double w = std::abs(n.width), h = std::abs(n.height);
  // Far off screen: skip (pools park their spare slots thousands of units away).
  const double reach = std::hypot(w, h) / 2;
  if (n.x + reach < v.originX || n.x - reach > v.originX + v.width || n.y + reach < v.originY ||
      n.y - reach > v.originY + v.height)
    return;
  out.push_back(&n);
}

Uint8 alphaOf(const Node& n) { return static_cast<Uint8>(std::lround(std::clamp(n.alpha, 0.0, 1.0) * 255)); }

// An opaque, unturned, untiled picture over the whole view hides all drawn before it.
bool coversView(const Node& n, const View& v) {
  if (alphaOf(n) != 255 || n.rotation != 0 || tiled(n)) return false;
  const double w = std::abs(n.width), h = std::abs(n.height);
  return n.x - w / 2 <= v.originX && n.x + w / 2 >= v.originX + v.width && n.y - h / 2 <= v.originY &&
         n.y + h / 2 >= v.originY + v.height;
}

bool hidesView(const Node& n, const View& v, TextureCache& textures) {
  if (!coversView(n, v)) return false;
  const TextureCache::Picture& pic = textures.get(n.image);
  return pic.texture && pic.opaque;
}

// A picture landing texel for pixel on the pixel grid looks the same sampled
// nearest as filtered, and a software GL fills it at half the cost.
bool texelForPixel(SDL_Texture* tex, const SDL_FRect& dst, double px) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  auto whole = [](double a) { return std::abs(a - std::round(a)) < 1e-4; };
  return whole(dst.x * px) && whole(dst.y * px) && std::lround(dst.w * px) == tw && std::lround(dst.h * px) == th &&
         whole(dst.w * px) && whole(dst.h * px);
}

// An opaque picture as many pixels wide and high as its texture moved to the
// nearest whole pixel: at most half a pixel off, and then sampled nearest. The
// backdrops are most of every frame, and filtering them costs a software GL twice.
void standOnPixels(SDL_Texture* tex, SDL_FRect& dst, double px) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return;
  auto whole = [](double a) { return std::abs(a - std::round(a)) < 1e-4; };
  if (!whole(dst.w * px) || !whole(dst.h * px) || std::lround(dst.w * px) != tw || std::lround(dst.h * px) != th)
    return;
  dst.x = static_cast<float>(std::round(dst.x * px) / px);
  dst.y = static_cast<float>(std::round(dst.y * px) / px);
}

void drawNode(SDL_Renderer* r, TextureCache& textures, const Node& n, const View& v, double px) {
  const Uint8 alpha = alphaOf(n);
  const double w = std::abs(n.width), h = std::abs(n.height);
  const TextureCache::Picture& pic = textures.get(n.image);
  SDL_Texture* tex = pic.texture;
  SDL_FRect dst{static_cast<float>((n.x - w / 2 - v.originX) * v.scale),
                static_cast<float>((n.y - h / 2 - v.originY) * v.scale), static_cast<float>(w * v.scale),
                static_cast<float>(h * v.scale)};
  if (!tex) {
    if (!textures.waiting(n.image)) drawPlaceholder(r, dst, alpha);
    return;
  }
  SDL_SetTextureAlphaMod(tex, alpha);
  // Blending an opaque picture at full alpha gives its own pixels, at twice the cost.
  SDL_SetTextureBlendMode(tex, pic.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (tiled(n)) {
    SDL_SetTextureScaleMode(tex, pic.scaleMode);
    drawTiled(r, tex, pic.openTop, n, v, alpha);
    return;
  }
  int flip = SDL_FLIP_NONE;
  if (n.xScale < 0) flip |= SDL_FLIP_HORIZONTAL;
  if (n.yScale < 0) flip |= SDL_FLIP_VERTICAL;
  // The software renderer's turning path copies through scratch surfaces.
  if (n.rotation == 0 && flip != SDL_FLIP_NONE)
    if (SDL_Texture* mirrored = textures.flipped(n.image, flip).texture) {
      tex = mirrored;
      SDL_SetTextureAlphaMod(tex, alpha);
      SDL_SetTextureBlendMode(tex, pic.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      flip = SDL_FLIP_NONE;
    }
  if (n.rotation == 0 && flip == SDL_FLIP_NONE) {
    if (pic.opaque && alpha == 255) standOnPixels(tex, dst, px);
    SDL_SetTextureScaleMode(tex, texelForPixel(tex, dst, px) ? SDL_ScaleModeNearest : pic.scaleMode);
    SDL_RenderCopyF(r, tex, nullptr, &dst);
    return;
  }
  SDL_SetTextureScaleMode(tex, pic.scaleMode);
  SDL_RenderCopyExF(r, tex, nullptr, &dst, n.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace

void drawScene(SDL_Renderer* r, TextureCache& textures, const Scene& scene, const View& view) {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(r, &sx, &sy);
  textures.setPixelsPerUnit(view.scale * std::max(sx, sy));
  static thread_local std::vector<const Node*> items;
  items.clear();
  collect(scene, scene[scene.stage()], view, items);
  // What this frame shows, from the last picture that may hide the rest.
  static thread_local std::vector<std::string> wanted;
  wanted.clear();
  for (std::size_t i = items.size(); i-- > 0;) {
    wanted.push_back(items[i]->image);
    if (coversView(*items[i], view)) break;
  }
  textures.prefetch(wanted);
  std::size_t from = 0;
  for (std::size_t i = items.size(); i-- > 0;)
    if (hidesView(*items[i], view, textures)) {
      from = i;
      break;
    }
  const double px = std::max(sx, sy);  // output pixels per unit of the view's scale
  for (std::size_t i = from; i < items.size(); ++i) drawNode(r, textures, *items[i], view, px);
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

namespace {

bool shownInTree(const Scene& scene, NodeId id) {
  for (; id.valid(); id = scene[id].parent)
    if (!scene.alive(id) || !scene[id].visible) return false;
  return true;
}

// In the spare sides, and along the backdrops' own edges: where the two meet at a
// fractional pixel the software renderer leaves a column between them. Each copy
// reaches a pixel further either way, so one lies beneath that column; elsewhere
// the backdrops drawn after cover the copies, and the screen looks as it always did.
void drawBackdropCopies(SDL_Renderer* r, TextureCache& textures, const Scene& scene,
                        const std::vector<NodeId>& backdrops, const View& view, const SDL_Rect& shown, double px) {
  const SDL_Rect screen = shownPixels(view, false);
  static thread_local std::vector<SDL_Rect> areas;
  areas.assign({{shown.x, shown.y, screen.x - shown.x, shown.h},
                {screen.x + screen.w, shown.y, shown.x + shown.w - screen.x - screen.w, shown.h}});
  for (NodeId id : backdrops) {
    // The renderer's edges meet whenever a backdrop spans a whole number of
    // pixels (960 x 640 and the like): nothing to mend there, and each strip costs
    // the software renderer nearly a whole copy.
    const double span = scene.alive(id) ? std::abs(scene[id].width) * view.scale : 0;
    if (std::abs(span - std::round(span)) < 1e-6) continue;
    for (double edge : {scene[id].x - std::abs(scene[id].width) / 2, scene[id].x + std::abs(scene[id].width) / 2}) {
      const int at = static_cast<int>(std::floor((edge - view.originX) * view.scale));
      const SDL_Rect strip{at - 1, shown.y, 3, shown.h};
      SDL_Rect in;
      if (SDL_IntersectRect(&strip, &screen, &in)) areas.push_back(in);
    }
  }
  for (const SDL_Rect& side : areas) {
    if (side.w <= 0 || side.h <= 0) continue;
    SDL_RenderSetClipRect(r, &side);
    for (NodeId id : backdrops) {
      if (!scene.alive(id) || !shownInTree(scene, id)) continue;
      const Node& n = scene[id];
      if (n.kind != NodeKind::Image || n.image.empty() || alphaOf(n) == 0) continue;
      for (double dx : {-std::abs(n.width), std::abs(n.width)}) {
        Node copy;
        copy.x = n.x + dx, copy.y = n.y, copy.width = std::abs(n.width) + 2 / view.scale, copy.height = n.height;
        copy.rotation = n.rotation, copy.alpha = n.alpha, copy.xScale = n.xScale, copy.yScale = n.yScale;
        copy.image = n.image, copy.texScaleX = n.texScaleX, copy.texScaleY = n.texScaleY, copy.repeat = n.repeat;
        const double left = (copy.x - std::abs(copy.width) / 2 - view.originX) * view.scale;
        const double right = (copy.x + std::abs(copy.width) / 2 - view.originX) * view.scale;
        if (right <= side.x || left >= side.x + side.w) continue;
        drawNode(r, textures, copy, view, px);
      }
    }
  }
  SDL_RenderSetClipRect(r, &shown);
}

}  // namespace

void drawWindow(SDL_Renderer* r, TextureCache& textures, const Scene& scene, bool spareSides,
                const std::vector<NodeId>& backdrops) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  const View view = windowView(w, h);
  const SDL_Rect shown = shownPixels(view, spareSides);
  SDL_RenderSetClipRect(r, &shown);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);  // the whole output, bars too
  if (spareSides && !backdrops.empty()) {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    textures.setPixelsPerUnit(view.scale * std::max(sx, sy));
    drawBackdropCopies(r, textures, scene, backdrops, view, shown, std::max(sx, sy));
  }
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
  // Encoded in memory and written by writeOutputFile: SDL's file writer does not
  // report a write that fails at close, as on a full disk.
  bool save(const std::string& path, std::string& error) {
    std::string png;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
      error = std::string("cannot encode ") + path + ": " + SDL_GetError();
      return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = [](SDL_RWops* c) {
      return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
      const auto size = static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
      return offset == 0 && whence != RW_SEEK_SET ? size : -1;  // only "where am I": appends only
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
      static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
      return n;
    };
    rw->close = [](SDL_RWops* c) {
      SDL_FreeRW(c);
      return 0;
    };
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
      error = "cannot encode " + path + ": " + IMG_GetError();
      return false;
    }
    return writeOutputFile(path, png, error);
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
