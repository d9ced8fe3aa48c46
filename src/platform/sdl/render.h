#pragma once
// Drawing the display list with an SDL renderer.

#include <SDL.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/scene.h"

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

/// Where the logical screen lands: logical point p is drawn at (p - origin) * scale.
struct View {
  double originX = 0, originY = 0, scale = 1;
  double width = 480, height = 320;  // the logical area drawn, for clipping tiled fills
};

/// Decodes images on first draw and keeps them. A missing image is reported once,
/// naming the path, and drawn as a visible placeholder.
class TextureCache {
 public:
  struct Picture {
    SDL_Texture* texture = nullptr;  // nullptr: missing
    bool opaque = false;             // every pixel fully opaque: drawn without blending
    /// Clear pixels in its top row (flames, a water surface): a tiled fill stands
    /// such an image on its top edge instead of stacking it.
    bool openTop = false;
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;  // as made (the renderer's scale quality)
  };
  struct Decoded {
    SDL_Surface* surface = nullptr;  // at the resolution kept; freed when kept
    bool opaque = false, openTop = false;
  };

  TextureCache(SDL_Renderer* renderer, std::string assetsDir, Console& console);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  const Picture& get(const std::string& path);  // no texture: missing, or not here yet
  /// Not here yet: the page is still fetching it. Drawn as nothing, not a placeholder.
  bool waiting(const std::string& path) const { return !textures_.count(path); }
  /// A software window's renderer turns and flips through scratch surfaces on every
  /// draw: for it, a flipped picture is kept flipped (`flip`: SDL_RendererFlip bits)
  /// and drawn as a plain copy. Null texture where there is no such renderer.
  const Picture& flipped(const std::string& path, int flip);
  /// Decodes the pictures among `paths` not yet kept, side by side on worker threads.
  void prefetch(const std::vector<std::string>& paths);

  /// Output pixels per logical unit. Pictures are kept at the resolution this needs
  /// (the files are made at three pixels a unit), so no frame scales a large
  /// texture down; a change of it reloads them at the next draw.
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
  const Picture& keep(const std::string& path, Decoded d);

  SDL_Renderer* renderer_;
  /// A software renderer's window layout (0: none to match): pictures kept in it
  /// are copied as they are, any other layout converted on every draw.
  Uint32 windowLayout_ = 0;
  std::string assetsDir_;
  Console& console_;
  double loadScale_ = 1;  // the share of each file's pixels a texture keeps
  std::map<std::string, Picture> textures_;
  std::map<std::pair<std::string, int>, Picture> flipped_;
  std::set<std::string> reported_;
};

void drawScene(SDL_Renderer* r, TextureCache& textures, const Scene& scene, const View& view);

/// A w x h pixel window: the 480 x 320 screen at the largest uniform scale that
/// fits, centred, and the view spanning the whole window around it.
View windowView(int w, int h);

/// The pixels of that window that show the scene: the 480 x 320 screen alone, or
/// with the spare sides of a wider or taller window, up to a 21:9 shape and to the
/// backdrops' height. Beyond them the window stays black.
SDL_Rect shownPixels(const View& v, bool spareSides);

/// One frame over the renderer's whole output, a window of any shape: black, and
/// the scene drawn inside shownPixels. Beside the screen, copies of each of the
/// `backdrops` stand one width to its left and right beneath everything, so a
/// 21:9 window shows sky where the two backdrops end.
void drawWindow(SDL_Renderer* r, TextureCache& textures, const Scene& scene, bool spareSides,
                const std::vector<NodeId>& backdrops = {});

/// Renders the scene into a PNG of 480*scale x 320*scale pixels without any display.
bool writeScreenshot(const Scene& scene, const std::string& assetsDir, const std::string& path, int scale,
                     Console& console, std::string& error);

/// Renders the scene's objects inside `area` (logical units) into a PNG at most
/// maxW x maxH pixels, with the given points marked (colour per mark).
struct Mark {
  double x, y, w, h;
  SDL_Color colour;
};
/// The backdrop image (empty: none) is laid behind the whole area, a copy for
/// every screen height, side by side.
bool writeOverview(const Scene& scene, const std::string& assetsDir, const std::string& path, double minX, double minY,
                   double maxX, double maxY, const std::string& backdrop, const std::vector<Mark>& marks,
                   Console& console, std::string& error);

}  // namespace hs
