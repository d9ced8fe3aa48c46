#include "menus/focus.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace hs {
namespace {

void add(const Game& g, FocusList& list, NodeId id) {
  if (g.scene.alive(id) && list.count < static_cast<int>(list.ids.size())) list.ids[list.count++] = id;
}

int worldOf(int state) {
  return state == kLevelSelect1 ? 1 : state == kLevelSelect2 ? 2 : state == kLevelSelect3 ? 3 : 0;
}

// Where the focus lands when a screen opens: the button a player most likely wants.
NodeId firstChoice(const Game& g) {
  switch (g.gameState) {
    case kTitle:
      return g.playButton;
    case kWorldSelect:
      // The world of the level last played.
      return g.worldButtons[std::clamp((g.currentLevel - 1) / 10, 0, 2)];
    case kLevelSelect1:
    case kLevelSelect2:
    case kLevelSelect3:
      // The highest level open in this world: after a level, the next one.
      return g.levelButtons[std::clamp(g.maxlevel - 10 * (worldOf(g.gameState) - 1), 1, 10) - 1];
    case kCredits:
      return g.backButton;
    case kPaused:
      return g.resumeButton;
    default:
      return {};
  }
}

bool contains(const FocusList& list, NodeId id) {
  return std::find(list.ids.begin(), list.ids.begin() + list.count, id) != list.ids.begin() + list.count;
}

// The nearest button whose centre lies that way; going straight beats going far
// to one side. Ties go to the first in reading order; nothing that way, no move.
NodeId neighbour(const Game& g, const FocusList& list, NodeId from, double dx, double dy) {
  const Node& a = g.scene[from];
  NodeId best;
  double bestScore = 0;
  for (int i = 0; i < list.count; ++i) {
    if (list.ids[i] == from) continue;
    const Node& b = g.scene[list.ids[i]];
    const double along = (b.x - a.x) * dx + (b.y - a.y) * dy;
    const double aside = std::fabs((b.x - a.x) * dy - (b.y - a.y) * dx);
    if (along < 1) continue;
    const double score = along + 2 * aside;
    if (!best.valid() || score < bestScore) {
      best = list.ids[i];
      bestScore = score;
    }
  }
  return best.valid() ? best : from;
}

bool isSelectKey(const std::string& k) { return k == "enter" || k == "space" || k == "buttonZ"; }

}  // namespace

FocusList focusableButtons(const Game& g) {
  FocusList list;
  switch (g.gameState) {
    case kTitle:
      add(g, list, g.moreGamesButton);
      add(g, list, g.creditButton);
      add(g, list, g.playButton);
      break;
    case kWorldSelect:
      for (NodeId b : g.worldButtons) add(g, list, b);
      add(g, list, g.backButton);
      break;
    case kLevelSelect1:
    case kLevelSelect2:
    case kLevelSelect3:
      // Locked buttons too: they can be focused, and a tap on them does nothing.
      for (NodeId b : g.levelButtons) add(g, list, b);
      add(g, list, g.backButton);
      break;
    case kCredits:
      add(g, list, g.backButton);
      break;
    case kPaused:
      // The pause button resumes from here as well.
      add(g, list, g.pauseButton);
      add(g, list, g.controlButton);
      add(g, list, g.menuButton);
      add(g, list, g.resumeButton);
      break;
    default:
      break;  // playing and the stage-complete banner serve no menu button
  }
  return list;
}

void settleFocus(Game& g, MenuFocus& f) {
  const FocusList list = focusableButtons(g);
  if (list.count == 0) {
    f.screen = g.gameState;
    f.button = {};
    return;
  }
  if (f.screen != g.gameState || !contains(list, f.button)) {
    f.screen = g.gameState;
    NodeId first = firstChoice(g);
    f.button = contains(list, first) ? first : list.ids[0];
  }
}

bool onKeyFocus(Game& g, MenuFocus& f, const InputEvent& key) {
  if (key.type != InputEvent::Type::Key) return false;
  settleFocus(g, f);
  if (!f.button.valid()) return false;
  const std::string& k = key.key;
  double dx = 0, dy = 0;
  if (k == "left") dx = -1;
  if (k == "right") dx = 1;
  if (k == "up" || k == "padUp") dy = -1;
  if (k == "down" || k == "padDown") dy = 1;
  if (dx != 0 || dy != 0) {
    if (key.phase != "down") return true;
    // The first press only shows where the focus is.
    if (f.shown) f.button = neighbour(g, focusableButtons(g), f.button, dx, dy);
    f.shown = true;
    return true;
  }
  if (!isSelectKey(k)) return false;
  if (key.phase == "down") {
    f.shown = true;
    f.armed = f.button;
    f.armedScreen = g.gameState;
    return true;
  }
  const bool same = f.armed.valid() && f.armed == f.button && f.armedScreen == g.gameState;
  f.armed = {};
  if (!same) return false;
  // A hidden button takes no taps, whoever taps it.
  const Node& n = g.scene[f.button];
  if (!n.visible || !n.onTap) return true;
  auto handler = n.onTap;  // a copy: the handler may destroy its own button
  handler();
  return true;
}

void onTouchFocus(MenuFocus& f, const InputEvent& touch) {
  if (touch.phase != "began") return;
  f.shown = false;
  f.armed = {};
}

NodeId shownFocus(const Game& g, const MenuFocus& f) {
  if (!f.shown || f.screen != g.gameState || !f.button.valid() || !g.scene.alive(f.button)) return {};
  if (!g.scene[f.button].visible) return {};
  return f.button;
}

}  // namespace hs
