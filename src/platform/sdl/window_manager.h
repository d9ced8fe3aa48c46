#pragma once
// Whether a window manager looks after the window. X11 full screen is a request
// to one: with none, SDL reports the display's size while the X window keeps its
// own, and the picture is drawn cropped.

#include <SDL.h>

namespace hs {

/// False only on X11 with no EWMH window manager running; true elsewhere.
bool windowManagerPresent(SDL_Window* window);

}  // namespace hs
