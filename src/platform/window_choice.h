#pragma once
// The window's size and fullscreen choice, remembered between runs in the user's
// config folder (window.json). The game writes it; a bad file is reported and
// ignored, and the window opens at its default size.

#include <string>

#include "platform/console.h"

namespace hs {

/// The sides the reader takes: smaller than the logical screen is unreadable,
/// larger than any display is a typo. The window is never made smaller, and
/// nothing outside them is ever saved.
constexpr int kMinWindowSide = 160, kMaxWindowSide = 16384;

struct WindowChoice {
  int width = 0, height = 0;  // 0: nothing remembered
  bool fullscreen = false;
  /// The file is there but could not be read (a FIFO, too large, no permission,
  /// a folder): it is the user's, and is never replaced.
  bool leftAlone = false;
};

/// Reads `path`; a missing file is a first run and not reported. Temporaries a
/// killed run left beside it are removed first.
WindowChoice loadWindowChoice(const std::string& path, Console& console);
/// Writes `path` atomically, making its folder, with each side brought within
/// the reader's limits; a symbolic link is written through to its target. False
/// (and reported) on failure.
bool saveWindowChoice(const std::string& path, const WindowChoice& choice, Console& console);

}  // namespace hs
