#pragma once
// Framing the logical 480 x 320 screen in a window of any shape: the letterbox
// (largest uniform scale, centred), the spare sides a playing level shows beside
// it, and the copies of the backdrops that fill the sky out there.

#include <SDL.h>

#include <vector>

#include "platform/scene.h"
#include "platform/sdl/draw_scene.h"
#include "platform/sdl/texture_cache.h"

namespace hs {

/// A w x h pixel window: the 480 x 320 screen at the largest uniform scale that
/// fits, centred, and the view spanning the whole window around it.
View windowView(int w, int h);

/// The pixels of that window that show the scene: the 480 x 320 screen alone, or
/// with the spare sides of a wider or taller window as far as kSpareSides reaches.
/// Beyond them the window stays black.
SDL_Rect shownPixels(const View& v, bool spareSides);

/// One frame over the renderer's whole output, a window of any shape: black, and
/// the scene drawn inside shownPixels. Beside the screen, copies of each of the
/// `backdrops` stand one width to its left and right beneath everything, so a
/// 21:9 window shows sky where the two backdrops end.
void drawWindow(SDL_Renderer* r, TextureCache& textures, const Scene& scene, bool spareSides,
                const std::vector<NodeId>& backdrops = {});

/// The pictures that drawWindow would draw now, at the scale it keeps them for.
std::vector<std::string> windowPictures(SDL_Renderer* r, TextureCache& textures, const Scene& scene, bool spareSides,
                                        const std::vector<NodeId>& backdrops = {});

}  // namespace hs
