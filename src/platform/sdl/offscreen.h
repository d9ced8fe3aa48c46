#pragma once
// Pictures drawn without a display, for the command line: the last frame as a
// screenshot and a whole level as an overview, drawn by SDL's software renderer
// into a surface and written as PNG through SDL_image.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/scene.h"

namespace hs {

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
