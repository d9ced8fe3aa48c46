#pragma once
// Helpers for driving the menus through real input: taps at a widget's centre go
// through the hit test, the back key through the key handlers.

#include <string>
#include <vector>

#include "game/game.h"
#include "platform/input.h"
#include "support/harness.h"

namespace hs::test {

inline InputEvent tapOn(Harness& h, NodeId id) {
  const Node& n = h.obj(id);
  return InputEvent::tap(n.x, n.y);
}

inline InputEvent backKey() { return InputEvent::keyEvent("back", "down"); }

/// One tick with a tap on the widget.
inline void tapWidget(Harness& h, NodeId id) { h.tick({tapOn(h, id)}); }

inline int countOf(const std::vector<std::string>& v, const std::string& s) {
  int n = 0;
  for (const std::string& x : v) n += x == s;
  return n;
}

inline const char* const kButtonSound = "sounds/button1.wav";
inline const char* const kEndingSound = "sounds/ending2.wav";
inline const char* const kPlayerDieSound = "sounds/playerdie1.wav";

/// Started, and one frame run: the title screen.
inline void toTitle(Harness& h) {
  h.start();
  h.tick();
}

/// From the title through the real buttons to the given menu state, or into
/// level 10*(w-1)+1 (playing) and its pause menu. Every level is given the flat
/// fixture so a level that loads has something to load.
inline void walkTo(Harness& h, int state, int world = 1) {
  for (int n = 1; n <= kLevelCount; ++n) h.setLevel(n, flatLevel());
  toTitle(h);
  Game& g = h.g();
  if (state == kTitle) return;
  if (state == kCredits) {
    tapWidget(h, g.creditButton);
    return;
  }
  tapWidget(h, g.playButton);
  if (state == kWorldSelect) return;
  tapWidget(h, g.worldButtons[world - 1]);
  if (state == kLevelSelect1 || state == kLevelSelect2 || state == kLevelSelect3) return;
  tapWidget(h, g.levelButtons[0]);
  if (state == kPlaying) return;
  tapWidget(h, g.pauseButton);
}

}  // namespace hs::test
