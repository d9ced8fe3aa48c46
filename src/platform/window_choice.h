#pragma once
// The window's size and fullscreen choice, remembered between runs in the user's
// config folder (window.json). The game writes it; a bad file is reported and
// ignored, and the window opens at its default size.

#include <string>

#include "platform/console.h"

namespace hs {

struct WindowChoice {
  int width = 0, height = 0;  // 0: nothing remembered
  bool fullscreen = false;
};

/// Reads `path`; a missing file is a first run and not reported.
WindowChoice loadWindowChoice(const std::string& path, Console& console);
/// Writes `path` atomically, making its folder; false (and reported) on failure.
bool saveWindowChoice(const std::string& path, const WindowChoice& choice, Console& console);

}  // namespace hs
