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

// SDL's software renderer cuts a copy's place and size to whole pixels, so a
// picture one width to the side, placed as drawn, can land a pixel short of its
// backdrop's edge. One as many pixels as its texture is put where the backdrop
// landed, one texture width over, and copied texel for pixel. False: not such a
// picture, left to drawNode.
bool copyBeside(SDL_Renderer* r, TextureCache& textures, const Node& n, int toward, const View& view, double px) {
  if (n.rotation != 0 || n.repeat) return false;
  const TextureCache::Picture& pic = textures.get(n.image);
  const int flip = (n.xScale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (n.yScale < 0 ? SDL_FLIP_VERTICAL : 0);
  SDL_Texture* tex = flip ? textures.flipped(n.image, flip).texture : pic.texture;
  int tw = 0, th = 0;
  if (!tex || SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  const SDL_FRect at = placedRect(tex, pic.opaque, n, view, px);
  const int x = static_cast<int>(at.x * px), y = static_cast<int>(at.y * px);
  if (static_cast<int>(at.w * px) != tw || static_cast<int>(at.h * px) != th) return false;
  const SDL_FRect dst{static_cast<float>((x + toward * tw) / px), static_cast<float>(y / px),
                      static_cast<float>(tw / px), static_cast<float>(th / px)};
  const Uint8 alpha = alphaOf(n);
  SDL_SetTextureAlphaMod(tex, alpha);
  SDL_SetTextureBlendMode(tex, pic.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  SDL_RenderCopyF(r, tex, nullptr, &dst);
  return true;
}

// In the spare sides, and along the backdrops' own edges: where the two meet at a
// fractional pixel the software renderer leaves a column between them. Each copy
// starts where its backdrop ends, so one lies beneath that column; elsewhere the
// backdrops drawn after cover the copies, and the screen looks as it always did.
void drawBackdropCopies(SDL_Renderer* r, TextureCache& textures, const Scene& scene,
                        const std::vector<NodeId>& backdrops, const View& view, const SDL_Rect& shown, double px) {
  SDL_RendererInfo info;
  const bool software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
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
      for (int toward : {-1, 1}) {
        Node copy;
        copy.x = n.x + toward * std::abs(n.width), copy.y = n.y, copy.width = std::abs(n.width), copy.height = n.height;
        copy.rotation = n.rotation, copy.alpha = n.alpha, copy.xScale = n.xScale, copy.yScale = n.yScale;
        copy.image = n.image, copy.texScaleX = n.texScaleX, copy.texScaleY = n.texScaleY, copy.repeat = n.repeat;
        const double left = (copy.x - std::abs(copy.width) / 2 - view.originX) * view.scale;
        const double right = (copy.x + std::abs(copy.width) / 2 - view.originX) * view.scale;
        if (right <= side.x || left >= side.x + side.w) continue;
        if (software && copyBeside(r, textures, n, toward, view, px)) continue;
        // Elsewhere the copies meet their backdrop edge to edge as drawn, whole
        // pixels or not; a stretched one reaches a pixel further either way.
        if (software) copy.width += 2 / view.scale;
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
  const double px = pixelsPerPoint(r);
  textures.nextFrame();
  textures.setPixelsPerUnit(view.scale * px);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  // Clearing a window the scene then covers was 7% of a software frame.
  const bool hidden = sceneHidesView(textures, scene, shownArea(view, shown));
  if (hidden) {
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    const SDL_Rect bars[] = {{0, 0, w, shown.y},
                             {0, shown.y + shown.h, w, h - shown.y - shown.h},
                             {0, shown.y, shown.x, shown.h},
                             {shown.x + shown.w, shown.y, w - shown.x - shown.w, shown.h}};
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(r, &bar);
  } else {
    SDL_RenderClear(r);  // the whole output, bars too
  }
  SDL_RenderSetClipRect(r, &shown);
  // Beneath a picture that covers the view, the copies would not show.
  if (spareSides && !backdrops.empty() && !hidden) drawBackdropCopies(r, textures, scene, backdrops, view, shown, px);
  drawScene(r, textures, scene, view);
}

std::vector<std::string> windowPictures(SDL_Renderer* r, TextureCache& textures, const Scene& scene, bool spareSides,
                                        const std::vector<NodeId>& backdrops) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  const View view = windowView(w, h);
  textures.setPixelsPerUnit(view.scale * pixelsPerPoint(r));
  std::vector<std::string> out;
  scenePictures(scene, shownArea(view, shownPixels(view, spareSides)), out);
  if (spareSides)
    for (NodeId id : backdrops)
      if (scene.alive(id)) out.push_back(scene[id].image);
  return out;
}

}  // namespace hs
