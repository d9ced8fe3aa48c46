#include "platform/sdl/window_frame.h"

#include <algorithm>
#include <cmath>

namespace hs {

namespace {

constexpr double kScreenW = 480, kScreenH = 320;

/// The most of a playing level a window shows, in logical units, centred on the
/// screen: beside it in a wider window, above and below it in a taller one.
struct Shown {
  double width, height;
};
// Beside the screen the level shows only as far as its rules keep everything
// alive and in place: hammers retire beyond x -44 and 524, falling enemies wrap
// from y 350 to -50, and level 30's caveman walks just above y 0.
constexpr Shown kSpareSides{568,        // x -44..524, the layout-1 controls whole
                            kScreenH};  // never taller than the screen

}  // namespace

View windowView(int w, int h) {
  const double scale = std::min(w / kScreenW, h / kScreenH);
  const double ox = (w - kScreenW * scale) / 2, oy = (h - kScreenH * scale) / 2;
  return View{-ox / scale, -oy / scale, scale, w / scale, h / scale};
}

SDL_Rect shownPixels(const View& v, bool spareSides) {
  const double w = spareSides ? std::min(v.width, kSpareSides.width) : kScreenW;
  const double h = spareSides ? std::min(v.height, kSpareSides.height) : kScreenH;
  auto px = [&](double logical, double origin) { return static_cast<int>(std::lround((logical - origin) * v.scale)); };
  // Where the window cuts the level short, the edge rounds inwards: not a pixel
  // of the level beyond the limits.
  auto in = [&](double logical, double origin, double toward) {
    const double p = (logical - origin) * v.scale;
    return static_cast<int>(toward > 0 ? std::ceil(p - 1e-9) : std::floor(p + 1e-9));
  };
  const bool cutW = w < kScreenW || w < v.width, cutH = h < v.height;
  const int x0 = cutW && w > kScreenW ? in(kScreenW / 2 - w / 2, v.originX, 1) : px(kScreenW / 2 - w / 2, v.originX);
  const int x1 = cutW && w > kScreenW ? in(kScreenW / 2 + w / 2, v.originX, -1) : px(kScreenW / 2 + w / 2, v.originX);
  const int y0 = cutH && h > kScreenH ? in(kScreenH / 2 - h / 2, v.originY, 1) : px(kScreenH / 2 - h / 2, v.originY);
  const int y1 = cutH && h > kScreenH ? in(kScreenH / 2 + h / 2, v.originY, -1) : px(kScreenH / 2 + h / 2, v.originY);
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
    const double px = pixelsPerPoint(r);
    textures.setPixelsPerUnit(view.scale * px);
    drawBackdropCopies(r, textures, scene, backdrops, view, shown, px);
  }
  drawScene(r, textures, scene, view);
}

}  // namespace hs
