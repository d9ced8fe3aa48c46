#include "platform/sdl/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "platform/sdl/web_page.h"

namespace hs {

double TextureCache::loadScaleFor(double ppu) {
  // The files are made at three pixels a unit. Sharper than the screen is waste;
  // coarser, and every frame would enlarge them again.
  return std::max(ppu / 3, 0.05);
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

}  // namespace

AlphaScan scanAlpha(SDL_Surface* s) {
  if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format) && !s->format->palette) return {true, false};
  bool owned = false;
  SDL_Surface* c = asRgba(s, owned);
  if (!c) return {};
  AlphaScan scan{true, false};
  SDL_LockSurface(c);
  for (int y = 0; y < c->h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(c->pixels) + static_cast<std::ptrdiff_t>(y) * c->pitch;
    for (int x = 0; x < c->w; ++x) {
      const Uint8 alpha = row[4 * x + 3];
      if (y == 0 && alpha < 128) scan.openTop = true;
      if (alpha != 255) scan.opaque = false;
    }
    if (!scan.opaque) break;  // the top row is read whole before this
  }
  SDL_UnlockSurface(c);
  if (owned) SDL_FreeSurface(c);
  return scan;
}

namespace {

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
// Any number of rows a call, so a browser can spread one picture over frames.
class Shrink {
 public:
  Shrink(SDL_Surface* s, double scale)
      : w_(std::max(1, static_cast<int>(std::lround(s->w * scale)))),
        h_(std::max(1, static_cast<int>(std::lround(s->h * scale)))) {
    if (w_ >= s->w || h_ >= s->h) return;
    rgb_ = s->format->format == SDL_PIXELFORMAT_RGB24;
    src_ = rgb_ ? s : asRgba(s, owned_);
    dst_ = src_ ? SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (!dst_) return;
    across_ = spans(src_->w, w_);
    down_ = spans(src_->h, h_);
    sum_.resize(static_cast<std::size_t>(w_) * 4);
  }
  ~Shrink() {
    if (owned_ && src_) SDL_FreeSurface(src_);
    if (dst_) SDL_FreeSurface(dst_);
  }
  Shrink(const Shrink&) = delete;
  Shrink& operator=(const Shrink&) = delete;

  /// The next `rows` rows; true once there are none left (or nothing to shrink).
  bool rows(int rows) {
    const int bpp = rgb_ ? 3 : 4;
    for (; dst_ && y_ < h_ && rows-- > 0; ++y_) {
      std::fill(sum_.begin(), sum_.end(), 0.0f);
      for (const Tap& v : down_[y_]) {
        const Uint8* in = static_cast<const Uint8*>(src_->pixels) + static_cast<std::ptrdiff_t>(v.from) * src_->pitch;
        for (int x = 0; x < w_; ++x) {
          float acc[4] = {0, 0, 0, 0};
          for (const Tap& t : across_[x]) {
            const Uint8* p = in + bpp * t.from;
            const float a = (rgb_ ? 255 : p[3]) * t.weight;
            acc[0] += p[0] * a, acc[1] += p[1] * a, acc[2] += p[2] * a, acc[3] += a;
          }
          for (int c = 0; c < 4; ++c) sum_[4 * x + c] += acc[c] * v.weight;
        }
      }
      Uint8* out = static_cast<Uint8*>(dst_->pixels) + static_cast<std::ptrdiff_t>(y_) * dst_->pitch;
      for (int x = 0; x < w_; ++x) {
        const float* acc = &sum_[4 * static_cast<std::size_t>(x)];
        const float a = acc[3];
        for (int c = 0; c < 3; ++c) out[4 * x + c] = a > 0 ? toByte(acc[c] / a) : 0;
        out[4 * x + 3] = toByte(a);
      }
    }
    return !dst_ || y_ >= h_;
  }
  /// The shrunk picture, the caller's; null where there was none to make.
  SDL_Surface* take() {
    SDL_Surface* out = dst_;
    dst_ = nullptr;
    return out;
  }

 private:
  int w_, h_;
  bool rgb_ = false, owned_ = false;
  SDL_Surface* src_ = nullptr;
  SDL_Surface* dst_ = nullptr;
  std::vector<std::vector<Tap>> across_, down_;
  std::vector<float> sum_;
  int y_ = 0;
};

// A picture to enlarge is kept in the 32-bit pixels SDL's stretch takes, in the
// layout most windows have, with alpha where it has clear pixels.
SDL_Surface* forEnlarging(SDL_Surface* s, bool opaque) {
  const Uint32 layout = opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
  if (s->format->format == layout) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, layout, 0);
  if (!c) return s;
  SDL_FreeSurface(s);
  return c;
}

// The size a picture is enlarged to: the one SDL's software renderer gives a copy
// drawn at the picture's own size (it cuts a copy's size to whole pixels), so such
// a copy is a plain one.
int enlargedSide(int n, double scale) { return static_cast<int>(std::floor(n * scale + 1e-6)); }

// One bilinear enlargement, in place of one on every draw: SDL's own stretch, so
// the picture is the one a frame stretched before. Into `dst`, or a new surface.
SDL_Surface* enlarged(SDL_Surface* s, double scale, SDL_Surface* dst = nullptr) {
  const bool made = !dst;
  if (made)
    dst =
        SDL_CreateRGBSurfaceWithFormat(0, enlargedSide(s->w, scale), enlargedSide(s->h, scale), 32, s->format->format);
  if (dst && SDL_SoftStretchLinear(s, nullptr, dst, nullptr) != 0) {
    if (made) SDL_FreeSurface(dst);
    dst = nullptr;
  }
  return dst;
}

}  // namespace

// A picture on its way from its file: decoded at once, then shrunk any number of
// rows at a time, then enlarged when kept, straight into its texture where the
// renderer allows.
struct TextureCache::Job {
  Job(std::string picture, const std::string& file, double scale) : path(std::move(picture)), scale(scale) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return;
    static_cast<AlphaScan&>(d) = scanAlpha(s);
    d.surface = s;
    // Opaque pictures (backdrops, ground) too: the area average maps edge onto edge,
    // so copies side by side still meet as the art does.
    if (scale < 1) shrink = std::make_unique<Shrink>(s, scale);
  }
  ~Job() {
    shrink.reset();
    if (d.surface) SDL_FreeSurface(d.surface);
  }
  bool step(int rows) { return !shrink || shrink->rows(rows); }
  Decoded finish() {
    Decoded out = d;
    d.surface = nullptr;
    SDL_Surface* s = out.surface;
    if (SDL_Surface* small = shrink ? shrink->take() : nullptr) {
      SDL_FreeSurface(s);
      s = small;
    }
    shrink.reset();
    if (s && scale > 1 && (enlargedSide(s->w, scale) > s->w || enlargedSide(s->h, scale) > s->h)) {
      s = forEnlarging(s, out.opaque);
      out.enlarge = scale;
    }
    out.surface = s;
    return out;
  }

  std::string path;
  double scale;
  Decoded d;
  std::unique_ptr<Shrink> shrink;
};

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
  for (auto& [path, pic] : textures_)
    if (pic.texture) SDL_DestroyTexture(pic.texture);
  textures_.clear();
  for (auto& [key, pic] : flipped_)
    if (pic.texture) SDL_DestroyTexture(pic.texture);
  flipped_.clear();
  kept_ = 0;
  job_.reset();  // made for the old scale
}

TextureCache::Decoded TextureCache::decode(const std::string& file, double scale) {
  Job job({}, file, scale);
  while (!job.step(1 << 20)) {
  }
  return job.finish();
}

SDL_Surface* TextureCache::Decoded::take() {
  SDL_Surface* s = surface;
  surface = nullptr;
  if (s && enlarge > 1) {
    SDL_Surface* big = enlarged(s, enlarge);
    SDL_FreeSurface(s);
    s = big;
  }
  enlarge = 1;
  return s;
}

void TextureCache::adopt(double ppu, const std::vector<std::string>& paths, std::vector<Decoded>& decoded) {
  setPixelsPerUnit(ppu);
  for (std::size_t i = 0; i < paths.size() && i < decoded.size(); ++i) {
    if (decoded[i].surface && !textures_.count(paths[i]))
      keep(paths[i], decoded[i]);
    else if (decoded[i].surface)
      SDL_FreeSurface(decoded[i].surface);  // not enlarged yet
    decoded[i].surface = nullptr;
  }
}

TextureCache::TextureCache(SDL_Renderer* renderer, std::string assetsDir, Console& console)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)), console_(console) {
  SDL_RendererInfo info;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (window && software_) windowLayout_ = SDL_GetWindowPixelFormat(window);
}

namespace {

// The layout a software renderer blits fastest into its window: the window's own
// for opaque pictures (a plain copy), the same with alpha for the others.
Uint32 layoutFor(Uint32 window, bool opaque) {
  if (window == SDL_PIXELFORMAT_RGB888) return opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
  if (window == SDL_PIXELFORMAT_BGR888) return opaque ? SDL_PIXELFORMAT_BGR888 : SDL_PIXELFORMAT_ABGR8888;
  return SDL_PIXELFORMAT_UNKNOWN;
}

// The surface with its alpha multiplied by `alpha` as SDL's blitter multiplies a
// copy's (freeing the one given): a copy at alpha below 255 goes through SDL's
// generic blender, one with the alpha in its pixels through its fast one (17.8%
// of a software frame of level 19 was the first).
SDL_Surface* faded(SDL_Surface* s, Uint8 alpha) {
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!c) return s;
  SDL_FreeSurface(s);
  for (int y = 0; y < c->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + static_cast<std::ptrdiff_t>(y) * c->pitch);
    for (int x = 0; x < c->w; ++x) {
      const Uint32 a = (row[x] >> 24) * alpha / 255;
      row[x] = (row[x] & 0x00ffffffu) | a << 24;
    }
  }
  return c;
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

// A GPU renderer under a software GL fills every pixel a copy covers, clear or
// not, and blends every one: the title's picture (a whole screen, 60% clear) made
// its frame dearer than a level's. Only pictures of some size are worth a mesh.
void findTiles(SDL_Surface* s, TextureCache::Picture& pic) {
  constexpr int t = TextureCache::Picture::kTile;
  if (s->format->BytesPerPixel != 4 || !s->format->Amask || s->w < 8 * t || s->h < 8 * t) return;
  const int across = (s->w + t - 1) / t, down = (s->h + t - 1) / t;
  using Kind = TextureCache::Picture::Tile;
  std::vector<Uint8> seen(static_cast<std::size_t>(across) * down, 0);  // bit 1: some alpha, bit 2: some not opaque
  const Uint32 amask = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * s->pitch);
    const int ty = y / t, dy = y % t == 0 ? -1 : y % t == t - 1 ? 1 : 0;
    for (int x = 0; x < s->w; ++x) {
      const Uint32 a = row[x] & amask;
      const Uint8 bits = static_cast<Uint8>((a ? 1 : 0) | (a != amask ? 2 : 0));
      // A filtered copy reads a texel beyond a square's edge: it counts for the
      // square beside it too.
      const int tx = x / t, dx = x % t == 0 ? -1 : x % t == t - 1 ? 1 : 0;
      auto mark = [&](int i, int j) {
        if (i >= 0 && i < across && j >= 0 && j < down) seen[static_cast<std::size_t>(j) * across + i] |= bits;
      };
      mark(tx, ty);
      if (dx) mark(tx + dx, ty);
      if (dy) mark(tx, ty + dy);
      if (dx && dy) mark(tx + dx, ty + dy);
    }
  }
  pic.tiles.resize(seen.size());
  for (std::size_t i = 0; i < seen.size(); ++i)
    pic.tiles[i] = !(seen[i] & 1) ? Kind::Clear : (seen[i] & 2) ? Kind::Blended : Kind::Opaque;
  pic.tilesAcross = across;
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
    const int w = d.enlarge > 1 ? enlargedSide(d.surface->w, d.enlarge) : d.surface->w;
    const int h = d.enlarge > 1 ? enlargedSide(d.surface->h, d.enlarge) : d.surface->h;
    makeRoom(static_cast<std::size_t>(w) * h * 4);
    if (d.enlarge > 1 && software_) {
      // Enlarged into the texture's own pixels: a surface beside it would hold
      // the largest picture twice for a moment (18 MiB a backdrop at 2560 x 1440).
      pic.texture = SDL_CreateTexture(renderer_, d.surface->format->format, SDL_TEXTUREACCESS_STREAMING, w, h);
      void* pixels = nullptr;
      int pitch = 0;
      if (pic.texture && SDL_LockTexture(pic.texture, nullptr, &pixels, &pitch) == 0) {
        SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, d.surface->format->format);
        const bool done = into && enlarged(d.surface, d.enlarge, into);
        SDL_FreeSurface(into);
        SDL_UnlockTexture(pic.texture);
        if (!done) {
          SDL_DestroyTexture(pic.texture);
          pic.texture = nullptr;
        }
      } else if (pic.texture) {
        SDL_DestroyTexture(pic.texture);  // made again below, from a surface
        pic.texture = nullptr;
      }
      if (pic.texture) {
        SDL_FreeSurface(d.surface);
        d.surface = nullptr;
      }
    }
    if (!pic.texture) {
      SDL_Surface* s = d.take();
      pic.texture = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
      if (s && pic.texture && !software_ && !pic.opaque) findTiles(s, pic);
      SDL_FreeSurface(s);
    }
    if (pic.texture) SDL_GetTextureScaleMode(pic.texture, &pic.scaleMode);
    pic.bytes = static_cast<std::size_t>(w) * h * 4;
    pic.used = frame_;
    kept_ += pic.bytes;
  }
  // There but not understood is a different fault from not there.
  const std::string file = fileOf(path);
  if (!pic.texture && reported_.insert(path).second)
    console_.print((pathExists(file) ? "image " + file + " cannot be decoded" : "missing image " + file) +
                   "; drawing a placeholder");
  return textures_[path] = pic;
}

const TextureCache::Picture& TextureCache::flipped(const std::string& path, int flip, Uint8 alpha) {
  static const Picture none;
  if (!windowLayout_) return none;
  auto it = flipped_.find({path, flip | alpha << 8});
  if (it != flipped_.end()) {
    it->second.used = frame_;
    return it->second;
  }
  Picture pic = get(path);  // its flags and scale mode; a missing picture stays missing
  const bool there = pic.texture != nullptr;
  pic.texture = nullptr;
  Decoded d = there ? decode(fileOf(path), loadScale_) : Decoded{};
  if (d.surface) {
    SDL_Surface* s = d.take();
    if (s->format->BytesPerPixel != 4) {  // flipped a whole pixel at a time
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
      s = rgba;
    }
    if (s) {
      auto* px = static_cast<Uint32*>(s->pixels);
      const int pitch = s->pitch / 4;
      if (flip & SDL_FLIP_HORIZONTAL)
        for (int y = 0; y < s->h; ++y) std::reverse(px + y * pitch, px + y * pitch + s->w);
      if (flip & SDL_FLIP_VERTICAL)
        for (int y = 0; y < s->h / 2; ++y)
          std::swap_ranges(px + y * pitch, px + y * pitch + s->w, px + (s->h - 1 - y) * pitch);
      if (alpha != 255) s = faded(s, alpha);
      if (alpha != 255) pic.opaque = false;
      s = inLayout(s, layoutFor(windowLayout_, pic.opaque));
      makeRoom(static_cast<std::size_t>(s->w) * s->h * 4);
      pic.texture = SDL_CreateTextureFromSurface(renderer_, s);
      pic.bytes = static_cast<std::size_t>(s->w) * s->h * 4;
      pic.used = frame_;
      kept_ += pic.bytes;
      SDL_FreeSurface(s);
    }
  }
  return flipped_[{path, flip | alpha << 8}] = pic;
}

void TextureCache::makeRoom(std::size_t bytes) {
  // Oldest first, never one drawn this frame (its copy may still be queued).
  while (kept_ + bytes > kKeptBytes) {
    auto oldest = textures_.end();
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
      if (it->second.texture && it->second.used < frame_ &&
          (oldest == textures_.end() || it->second.used < oldest->second.used))
        oldest = it;
    auto oldestFlip = flipped_.end();
    for (auto it = flipped_.begin(); it != flipped_.end(); ++it)
      if (it->second.texture && it->second.used < frame_ &&
          (oldestFlip == flipped_.end() || it->second.used < oldestFlip->second.used))
        oldestFlip = it;
    const bool flip =
        oldestFlip != flipped_.end() && (oldest == textures_.end() || oldestFlip->second.used < oldest->second.used);
    if (!flip && oldest == textures_.end()) return;
    Picture& pic = flip ? oldestFlip->second : oldest->second;
    SDL_DestroyTexture(pic.texture);
    kept_ -= pic.bytes;
    if (flip)
      flipped_.erase(oldestFlip);
    else
      textures_.erase(oldest);
  }
}

const TextureCache::Picture& TextureCache::get(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) {
    it->second.used = frame_;
    return it->second;
  }
  makeRoom(0);  // before decoding: the pictures let go were the peak's largest part
  return keep(path, decode(fileOf(path), loadScale_));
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

bool TextureCache::decodeWithin(const std::vector<std::string>& paths, double seconds) {
  const Uint64 start = SDL_GetPerformanceCounter();
  const double ticks = seconds * static_cast<double>(SDL_GetPerformanceFrequency());
  auto late = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) >= ticks; };
  constexpr int kRows = 8;  // between looks at the clock
  bool worked = false;
  for (const std::string& p : paths) {
    if (textures_.count(p)) continue;
    if (worked && late()) return false;
    worked = true;
    if (!job_ || job_->path != p) {
      makeRoom(0);  // before decoding: the pictures let go were the peak's largest part
      job_ = std::make_unique<Job>(p, fileOf(p), loadScale_);
    }
    while (!job_->step(kRows))
      if (late()) return false;
    const std::unique_ptr<Job> done = std::move(job_);
    keep(p, done->finish());
  }
  return true;
}

void TextureCache::prefetch(const std::vector<std::string>& paths) {
  std::vector<std::string> todo;
  for (const std::string& p : paths)
    if (!textures_.count(p) && std::find(todo.begin(), todo.end(), p) == todo.end()) todo.push_back(p);
  if (todo.size() < 2) return;
  makeRoom(0);
#ifdef __EMSCRIPTEN__
  // The browser build has no threads (std::thread would throw): decode in turn.
  for (const std::string& p : todo) keep(p, decode(fileOf(p), loadScale_));
  return;
#endif
  // Decoding is most of a first frame; the renderer itself stays on this thread.
  std::vector<Decoded> out(todo.size());
  std::atomic<std::size_t> next{0};
  const std::size_t n = std::min<std::size_t>(todo.size(), std::max(2u, std::thread::hardware_concurrency()));
  std::vector<SdlThread> workers;
  for (std::size_t k = 0; k < n; ++k)
    workers.emplace_back([&] {
      for (std::size_t i; (i = next++) < todo.size();) out[i] = decode(fileOf(todo[i]), loadScale_);
    });
  for (SdlThread& t : workers) t.join();
  for (std::size_t i = 0; i < todo.size(); ++i) keep(todo[i], out[i]);
}

}  // namespace hs
