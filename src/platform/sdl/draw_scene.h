#pragma once
// Drawing the display list: each visible leaf as a copy of its picture, a tiled
// fill as one mesh, turned and flipped ones as the renderer turns them. Knows
// nothing of windows: it draws wherever the view puts the logical screen.

#include <SDL.h>

#include "platform/scene.h"
#include "platform/sdl/texture_cache.h"

namespace hs {

/// Where the logical screen lands: logical point p is drawn at (p - origin) * scale.
struct View {
  double originX = 0, originY = 0, scale = 1;
  double width = 480, height = 320;  // the logical area drawn, for clipping tiled fills
};

void drawScene(SDL_Renderer* r, TextureCache& textures, const Scene& scene, const View& view);

/// The pictures drawScene draws where `area` shows (culled as it culls), from the
/// top one down to the first that covers the area.
void scenePictures(const Scene& scene, const View& area, std::vector<std::string>& out);

/// The part of `v` that the pixels `shown` cover, as a view (for what is culled
/// and what hides the rest; not for drawing through: its origin moves).
View shownArea(const View& v, const SDL_Rect& shown);

/// Whether an opaque picture of the scene covers the whole area, so that nothing
/// drawn beneath it shows there. drawScene judges by the renderer's clip rectangle.
bool sceneHidesView(TextureCache& textures, const Scene& scene, const View& area);

/// One leaf, as drawScene draws it; `px` is the renderer's own scale (pixelsPerPoint).
void drawNode(SDL_Renderer* r, TextureCache& textures, const Node& n, const View& v, double px);

/// Where drawNode copies an unturned picture of `n`, in the renderer's points: a
/// picture as many pixels as its texture, opaque and at full alpha, moved onto
/// the nearest whole pixel.
SDL_FRect placedRect(SDL_Texture* tex, bool opaque, const Node& n, const View& v, double px);

/// Output pixels for each of the renderer's drawing points (its render scale).
double pixelsPerPoint(SDL_Renderer* r);

/// A node's alpha as the renderer takes it.
Uint8 alphaOf(const Node& n);

}  // namespace hs
