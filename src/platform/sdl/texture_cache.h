#pragma once
// The pictures the renderer draws from: each file decoded once (off the main
// thread where it can), made at the density the window shows, kept in the
// layout a software window copies fastest, and flipped copies kept flipped.
// What a picture is (opaque, open along its top) is read here, once, at decode.

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace hs {

/// Runs `fn` on a thread of SDL's own and joins it when it goes. SDL frees a
/// thread's error text (which IMG_Load sets on a broken file) only for threads it
/// made itself: on a std::thread it leaks.
class SdlThread {
 public:
  explicit SdlThread(std::function<void()> fn);
  SdlThread(SdlThread&& other) noexcept : thread_(other.thread_) { other.thread_ = nullptr; }
  SdlThread(const SdlThread&) = delete;
  SdlThread& operator=(const SdlThread&) = delete;
  ~SdlThread() { join(); }
  void join();

 private:
  SDL_Thread* thread_ = nullptr;
};

/// What one pass over a picture's alpha tells the drawing.
struct AlphaScan {
  bool opaque = false;  // every pixel fully opaque: drawn without blending
  /// Clear pixels in its top row (flames, a water surface): a tiled fill stands
  /// such an image on its top edge instead of stacking it.
  bool openTop = false;
};
AlphaScan scanAlpha(SDL_Surface* s);

/// Decodes images on first draw and keeps them. A missing image is reported once,
/// naming the path, and drawn as a visible placeholder.
class TextureCache {
 public:
  struct Picture : AlphaScan {
    SDL_Texture* texture = nullptr;                 // nullptr: missing
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;  // as made (the renderer's scale quality)
    std::size_t bytes = 0;                          // the texture's pixels
    long used = 0;                                  // the frame it was last drawn in
    /// For a large picture with clear pixels on a GPU renderer: what each kTile x
    /// kTile square of its texels is (row by row, `tilesAcross` a row), counting the
    /// texels around it: clear ones need not be drawn, opaque ones not blended.
    /// Empty: none kept.
    enum class Tile : Uint8 { Clear, Blended, Opaque };
    std::vector<Tile> tiles;
    int tilesAcross = 0;
    static constexpr int kTile = 16;
  };
  struct Decoded : AlphaScan {
    SDL_Surface* surface = nullptr;  // freed when kept
    /// Above one: the surface is still to be enlarged by this share (on the main
    /// thread, where the texture that takes it is made).
    double enlarge = 1;
    /// The surface at the resolution kept, now the caller's.
    SDL_Surface* take();
  };

  TextureCache(SDL_Renderer* renderer, std::string assetsDir, Console& console);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  const Picture& get(const std::string& path);  // no texture: missing, or not here yet
  /// Not here yet: the page is still fetching it. Drawn as nothing, not a placeholder.
  bool waiting(const std::string& path) const { return !textures_.count(path); }
  /// A software window's renderer turns and flips through scratch surfaces on every
  /// draw, and blends a copy at alpha below 255 in plain C: for it, a flipped or
  /// faded picture is kept flipped (`flip`: SDL_RendererFlip bits) and with `alpha`
  /// in its pixels, and drawn as a plain copy at full alpha. Null texture where
  /// there is no such renderer.
  const Picture& flipped(const std::string& path, int flip, Uint8 alpha = 255);
  /// Decodes the pictures among `paths` not yet kept, side by side on worker threads.
  void prefetch(const std::vector<std::string>& paths);
  /// Decodes those of `paths` not yet kept, one after another, until `seconds`
  /// have passed (one at least); true once every one is kept.
  bool decodeWithin(const std::vector<std::string>& paths, double seconds);
  /// A new frame: pictures not drawn in it may make room for new ones.
  void nextFrame() { ++frame_; }

  /// Output pixels per logical unit. Pictures are kept at the resolution this needs
  /// (the files are made at three pixels a unit: shrunk below that, enlarged once
  /// above it), so no frame scales a large texture; a change of it reloads them
  /// at the next draw.
  void setPixelsPerUnit(double ppu);
  /// The share of each file's pixels kept at `ppu` output pixels per unit.
  static double loadScaleFor(double ppu);
  /// Decodes one file at that share, on any thread (no renderer needed).
  static Decoded decode(const std::string& file, double loadScale);
  /// Keeps pictures decoded ahead (before the window opened) for `ppu`; those
  /// that failed to decode are left for the first draw to report.
  void adopt(double ppu, const std::vector<std::string>& paths, std::vector<Decoded>& decoded);

 private:
  void clear();
  /// Lets go of the pictures longest undrawn, none of this frame's, until `bytes`
  /// more fit in kKeptBytes.
  void makeRoom(std::size_t bytes);
  const Picture& keep(const std::string& path, Decoded d);
  std::string fileOf(const std::string& path) const { return assetsDir_ + "/" + path; }

  SDL_Renderer* renderer_;
  /// A software renderer's window layout (0: none to match): pictures kept in it
  /// are copied as they are, any other layout converted on every draw.
  Uint32 windowLayout_ = 0;
  bool software_ = false;
  /// What the kept pictures may take beyond the ones a frame draws: at 2560 x 1440
  /// the title's two (31 MiB) and a level's backdrop (18 MiB) do not fit together,
  /// so a level lets the title's go and the title makes them again.
  static constexpr std::size_t kKeptBytes = std::size_t{24} << 20;
  std::size_t kept_ = 0;
  long frame_ = 0;
  std::string assetsDir_;
  Console& console_;
  double loadScale_ = 1;  // the share of each file's pixels a texture keeps
  std::map<std::string, Picture> textures_;
  std::map<std::pair<std::string, int>, Picture> flipped_;
  std::set<std::string> reported_;
  struct Job;
  std::unique_ptr<Job> job_;  // the picture decodeWithin is part way through
};

}  // namespace hs
