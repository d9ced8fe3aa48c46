#include "menus/focus.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "menus/screen_table.h"

namespace hs {
namespace {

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
  const MenuScreen* screen = menuScreen(g.gameState);
  if (!screen) return list;  // playing and the stage-complete banner serve no menu button
  for (Widget w : screen->shows) {
    if (!servesTaps(w)) continue;
    for (NodeId id : widgetNodes(g, w))
      if (g.scene.alive(id) && list.count < static_cast<int>(list.ids.size())) list.ids[list.count++] = id;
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
    NodeId first = menuScreen(g.gameState)->firstChoice(g);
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
