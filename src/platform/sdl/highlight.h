#pragma once
// The keyboard and gamepad focus, drawn over the scene as a glowing ring around
// the focused button. It is no display object: replays and dumps never see it.

#include <SDL.h>

#include "platform/sdl/draw_scene.h"

namespace hs {

/// A rectangle in logical units, by its centre, like a display object.
struct Highlight {
  double x = 0, y = 0, w = 0, h = 0;
};

/// The ring image's file, 9-sliced so that its corners keep their shape on any button.
inline constexpr const char* kFocusRingImage = "ui/focusring.png";

/// Draws the ring around `h`, placed by the window's view; `seconds` makes it breathe.
void drawHighlight(SDL_Renderer* r, TextureCache& textures, const Highlight& h, const View& view, double seconds);

}  // namespace hs
