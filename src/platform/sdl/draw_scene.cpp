#include "platform/sdl/draw_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hs {

double pixelsPerPoint(SDL_Renderer* r) {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(r, &sx, &sy);
  return std::max(sx, sy);
}

namespace {

void drawPlaceholder(SDL_Renderer* r, const SDL_FRect& dst, Uint8 alpha) {
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 255, 0, 255, alpha);
  SDL_RenderFillRectF(r, &dst);
  SDL_SetRenderDrawColor(r, 0, 0, 0, alpha);
  SDL_RenderDrawRectF(r, &dst);
}

// A quad of two triangles, its corners (x0, y0) and (x1, y1) showing the texture
// from (u0, v0) to (u1, v1).
void pushQuad(std::vector<SDL_Vertex>& verts, std::vector<int>& idx, SDL_Color c, float x0, float y0, float x1,
              float y1, float u0, float v0, float u1, float v1) {
  const int base = static_cast<int>(verts.size());
  verts.push_back({{x0, y0}, c, {u0, v0}});
  verts.push_back({{x1, y0}, c, {u1, v0}});
  verts.push_back({{x1, y1}, c, {u1, v1}});
  verts.push_back({{x0, y1}, c, {u0, v1}});
  for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
}

// One mesh of tile quads, partial tiles at the edges, clipped to the view: the
// renderer rejects texture coordinates outside 0..1, so no quad spans two copies.
// Each copy is the size the texture scale gives (16 units); the last copy along
// each side is cut where the fill ends. A mirrored fill is the mirror image of the
// whole fill, so its copies run from its right edge and the cut one is at its left.
// An image open along its top (flames, a water surface) stands on the fill's top
// edge: the first row of copies shows it whole, the rows below repeat its lowest
// quarter, so its clear top never shows inside the fill. Quad corners sit on whole
// pixels of the target, shared by neighbours: with fractions, some renderers leave
// a pixel uncovered between two copies.
void drawTiled(SDL_Renderer* r, SDL_Texture* tex, bool openTop, const Node& n, const View& v, Uint8 alpha) {
  const double w = std::abs(n.width), h = std::abs(n.height);
  const double tw = w * n.texScaleX, th = h * n.texScaleY;
  if (!(tw > 0.01) || !(th > 0.01)) return;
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
    const double right = left + w;
    for (double i = flipX ? std::floor((right - x1) / tw) : std::floor((x0 - left) / tw);; ++i) {
      const double tx = flipX ? right - (i + 1) * tw : left + i * tw;
      if (flipX ? tx + tw <= x0 : tx >= x1) break;
      const double b0 = std::max(tx, x0), b1 = std::min(tx + tw, x1);
      const float sx0 = snapX(b0), sx1 = snapX(b1);
      if (sx0 >= sx1) continue;
      float u0 = static_cast<float>((b0 - tx) / tw), u1 = static_cast<float>((b1 - tx) / tw);
      float vv0 = v0, vv1 = v1;
      if (flipX) u0 = 1 - u0, u1 = 1 - u1;
      if (flipY) vv0 = 1 - vv0, vv1 = 1 - vv1;
      pushQuad(verts, idx, c, sx0, sy0, sx1, sy1, u0, vv0, u1, vv1);
    }
  }
  SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
}

// A picture with its squares kept (TextureCache::Picture::tiles) as two meshes of
// the runs of squares along each row: the opaque ones unblended (at full alpha),
// then the others but the clear ones blended. The squares do not overlap.
void drawByTiles(SDL_Renderer* r, SDL_Texture* tex, const TextureCache::Picture& pic, const SDL_FRect& dst,
                 Uint8 alpha) {
  using Tile = TextureCache::Picture::Tile;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  constexpr int t = TextureCache::Picture::kTile;
  const int across = pic.tilesAcross, down = static_cast<int>(pic.tiles.size()) / across;
  static thread_local std::vector<SDL_Vertex> verts;
  static thread_local std::vector<int> idx;
  const SDL_Color c{255, 255, 255, alpha};
  auto fx = [&](int texel) { return static_cast<float>(std::min(texel, tw)) / tw; };
  auto fy = [&](int texel) { return static_cast<float>(std::min(texel, th)) / th; };
  for (const bool opaquePass : {true, false}) {
    if (opaquePass && alpha != 255) continue;
    auto wanted = [&](Tile k) {
      return opaquePass ? k == Tile::Opaque : k != Tile::Clear && (alpha != 255 || k == Tile::Blended);
    };
    verts.clear();
    idx.clear();
    for (int j = 0; j < down; ++j) {
      const float v0 = fy(j * t), v1 = fy((j + 1) * t);
      const float y0 = dst.y + dst.h * v0, y1 = dst.y + dst.h * v1;
      for (int i = 0; i < across;) {
        if (!wanted(pic.tiles[static_cast<std::size_t>(j) * across + i])) {
          ++i;
          continue;
        }
        int end = i;
        while (end < across && wanted(pic.tiles[static_cast<std::size_t>(j) * across + end])) ++end;
        const float u0 = fx(i * t), u1 = fx(end * t);
        const float x0 = dst.x + dst.w * u0, x1 = dst.x + dst.w * u1;
        pushQuad(verts, idx, c, x0, y0, x1, y1, u0, v0, u1, v1);
        i = end;
      }
    }
    if (verts.empty()) continue;
    SDL_SetTextureBlendMode(tex, opaquePass ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
  }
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

}  // namespace

Uint8 alphaOf(const Node& n) { return static_cast<Uint8>(std::lround(std::clamp(n.alpha, 0.0, 1.0) * 255)); }

namespace {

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

// Whether a picture lands texel for pixel: as many output pixels as texels each
// way, at whole pixels. There it looks the same sampled nearest as filtered, and
// a software GL fills it at half the cost. `snap` moves a picture of that size
// to the nearest whole pixel first (at most half a pixel off): for opaque ones,
// as the backdrops are most of every frame and filtering them costs twice.
bool texelForPixel(SDL_Texture* tex, SDL_FRect& dst, double px, bool snap) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  auto whole = [](double a) { return std::abs(a - std::round(a)) < 1e-4; };
  if (!whole(dst.w * px) || !whole(dst.h * px) || std::lround(dst.w * px) != tw || std::lround(dst.h * px) != th)
    return false;
  if (snap) {
    dst.x = static_cast<float>(std::round(dst.x * px) / px);
    dst.y = static_cast<float>(std::round(dst.y * px) / px);
  }
  return whole(dst.x * px) && whole(dst.y * px);
}

}  // namespace

SDL_FRect placedRect(SDL_Texture* tex, bool opaque, const Node& n, const View& v, double px) {
  const double w = std::abs(n.width), h = std::abs(n.height);
  SDL_FRect dst{static_cast<float>((n.x - w / 2 - v.originX) * v.scale),
                static_cast<float>((n.y - h / 2 - v.originY) * v.scale), static_cast<float>(w * v.scale),
                static_cast<float>(h * v.scale)};
  if (tex) texelForPixel(tex, dst, px, opaque && alphaOf(n) == 255);
  return dst;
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
  // The software renderer's turning path copies through scratch surfaces, and it
  // fades a copy in plain C.
  bool opaque = pic.opaque;
  if (n.rotation == 0 && (flip != SDL_FLIP_NONE || alpha != 255))
    if (SDL_Texture* kept = textures.flipped(n.image, flip, alpha).texture) {
      tex = kept;
      opaque = opaque && alpha == 255;
      SDL_SetTextureAlphaMod(tex, 255);
      SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      flip = SDL_FLIP_NONE;
    }
  if (n.rotation == 0 && flip == SDL_FLIP_NONE) {
    const bool exact = texelForPixel(tex, dst, px, opaque && alpha == 255);
    SDL_SetTextureScaleMode(tex, exact ? SDL_ScaleModeNearest : pic.scaleMode);
    if (tex == pic.texture && !pic.tiles.empty())
      drawByTiles(r, tex, pic, dst, alpha);
    else
      SDL_RenderCopyF(r, tex, nullptr, &dst);
    return;
  }
  SDL_SetTextureScaleMode(tex, pic.scaleMode);
  SDL_RenderCopyExF(r, tex, nullptr, &dst, n.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

namespace {

bool plain(const Node& n) { return n.rotation == 0 && n.xScale > 0 && n.yScale > 0 && !tiled(n) && alphaOf(n) == 255; }

// An opaque picture beneath a later one with opaque squares (the title's backdrop
// beneath its picture), on a GPU renderer: drawn but where those squares will
// cover it, a third of the title's backdrop. The edges are worked out as
// drawByTiles works out the squares', so each pixel is drawn by one or the other.
// False: not such a pair, left to drawNode.
bool drawAround(SDL_Renderer* r, TextureCache& textures, const Node& n, const Node& cover, const View& v, double px) {
  if (!plain(n) || !plain(cover)) return false;
  const TextureCache::Picture& pic = textures.get(n.image);
  const TextureCache::Picture& top = textures.get(cover.image);
  if (!pic.texture || !pic.opaque || !top.texture || top.tiles.empty()) return false;
  SDL_FRect d = placedRect(pic.texture, true, n, v, px);
  const bool exact = texelForPixel(pic.texture, d, px, true);
  const SDL_FRect c = placedRect(top.texture, false, cover, v, px);
  int tw = 0, th = 0;
  SDL_QueryTexture(top.texture, nullptr, nullptr, &tw, &th);
  using Tile = TextureCache::Picture::Tile;
  constexpr int t = TextureCache::Picture::kTile;
  const int across = top.tilesAcross, down = static_cast<int>(top.tiles.size()) / across;
  auto fx = [&](int texel) { return static_cast<float>(std::min(texel, tw)) / tw; };
  auto fy = [&](int texel) { return static_cast<float>(std::min(texel, th)) / th; };
  static thread_local std::vector<SDL_Vertex> verts;
  static thread_local std::vector<int> idx;
  verts.clear();
  idx.clear();
  const SDL_Color white{255, 255, 255, 255};
  auto quad = [&](float x0, float y0, float x1, float y1) {
    x0 = std::max(x0, d.x), y0 = std::max(y0, d.y), x1 = std::min(x1, d.x + d.w), y1 = std::min(y1, d.y + d.h);
    if (!(x0 < x1) || !(y0 < y1)) return;
    const float u0 = (x0 - d.x) / d.w, u1 = (x1 - d.x) / d.w, v0 = (y0 - d.y) / d.h, v1 = (y1 - d.y) / d.h;
    pushQuad(verts, idx, white, x0, y0, x1, y1, u0, v0, u1, v1);
  };
  const float left = c.x + c.w * fx(0), right = c.x + c.w * fx(across * t);
  const float high = c.y + c.h * fy(0), low = c.y + c.h * fy(down * t);
  quad(d.x, d.y, d.x + d.w, high);
  quad(d.x, low, d.x + d.w, d.y + d.h);
  for (int j = 0; j < down; ++j) {
    const float y0 = c.y + c.h * fy(j * t), y1 = c.y + c.h * fy((j + 1) * t);
    quad(d.x, y0, left, y1);
    quad(right, y0, d.x + d.w, y1);
    for (int i = 0; i < across;) {
      if (top.tiles[static_cast<std::size_t>(j) * across + i] == Tile::Opaque) {
        ++i;
        continue;
      }
      int end = i;
      while (end < across && top.tiles[static_cast<std::size_t>(j) * across + end] != Tile::Opaque) ++end;
      quad(c.x + c.w * fx(i * t), y0, c.x + c.w * fx(end * t), y1);
      i = end;
    }
  }
  SDL_SetTextureAlphaMod(pic.texture, 255);
  SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(pic.texture, exact ? SDL_ScaleModeNearest : pic.scaleMode);
  if (!verts.empty())
    SDL_RenderGeometry(r, pic.texture, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
  return true;
}

}  // namespace

View shownArea(const View& v, const SDL_Rect& shown) {
  View a = v;
  a.originX = v.originX + shown.x / v.scale, a.originY = v.originY + shown.y / v.scale;
  a.width = shown.w / v.scale, a.height = shown.h / v.scale;
  return a;
}

bool sceneHidesView(TextureCache& textures, const Scene& scene, const View& area) {
  static thread_local std::vector<const Node*> items;
  items.clear();
  collect(scene, scene[scene.stage()], area, items);
  for (std::size_t i = items.size(); i-- > 0;)
    if (hidesView(*items[i], area, textures)) return true;
  return false;
}

namespace {

// What a frame shows, from the last picture that may hide the rest.
void wantedPictures(const std::vector<const Node*>& items, const View& area, std::vector<std::string>& out) {
  out.clear();
  for (std::size_t i = items.size(); i-- > 0;) {
    out.push_back(items[i]->image);
    if (coversView(*items[i], area)) break;
  }
}

}  // namespace

void scenePictures(const Scene& scene, const View& area, std::vector<std::string>& out) {
  std::vector<const Node*> items;
  collect(scene, scene[scene.stage()], area, items);
  wantedPictures(items, area, out);
}

void drawScene(SDL_Renderer* r, TextureCache& textures, const Scene& scene, const View& view) {
  const double px = pixelsPerPoint(r);
  textures.setPixelsPerUnit(view.scale * px);
  // What is culled and what hides the rest is judged on what the clip lets show:
  // a menu in a 21:9 window drew the backdrops its own covers, out in the bars.
  SDL_Rect clip;
  SDL_RenderGetClipRect(r, &clip);
  const View area = SDL_RenderIsClipEnabled(r) ? shownArea(view, clip) : view;
  static thread_local std::vector<const Node*> items;
  items.clear();
  collect(scene, scene[scene.stage()], area, items);
  static thread_local std::vector<std::string> wanted;
  wantedPictures(items, area, wanted);
  textures.prefetch(wanted);
  std::size_t from = 0;
  for (std::size_t i = items.size(); i-- > 0;)
    if (hidesView(*items[i], area, textures)) {
      from = i;
      break;
    }
  std::size_t i = from;
  if (from < items.size() && from + 1 < items.size() && hidesView(*items[from], area, textures)) {
    // The first picture wholly beneath a later one's opaque squares, where the
    // renderer fills every pixel it is given: the one that hides the view.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE))
      for (std::size_t j = from + 1; j < items.size(); ++j)
        if (!textures.get(items[j]->image).tiles.empty()) {
          if (drawAround(r, textures, *items[from], *items[j], view, px)) ++i;
          break;
        }
  }
  for (; i < items.size(); ++i) drawNode(r, textures, *items[i], view, px);
}

}  // namespace hs
