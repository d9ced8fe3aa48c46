#pragma once
// Menus without a pointer: the arrow keys, the d-pad and the stick move a focus
// among the buttons that a tap serves on the current screen, and Enter, Space or
// the pad's A taps the focused one through its own tap handler.
//
// The focus is the runner's, not the game's: it is no display object and no field
// of the game context, so dumps and state lines never show it. It follows from the
// input events alone, so a recorded run replays the same.

#include <array>

#include "menus/screen_table.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace hs {

struct Game;

struct MenuFocus {
  int screen = 0;      // the gameState the focus was placed for; 0, playing, has none
  NodeId button;       // the focused button
  bool shown = false;  // drawn once keys or a pad are used; a touch hides it again
  NodeId armed;        // the button a select key went down on: the tap comes on release
  int armedScreen = 0;
};

/// The buttons the current screen shows (its table in menus/screen_table.h), in reading order.
struct FocusList {
  std::array<NodeId, kMostButtonsOnAScreen> ids;
  int count = 0;
};
FocusList focusableButtons(const Game& g);

/// Puts the focus on the screen's first choice when the screen has changed or its
/// button is gone. Runs after every frame and before every key.
void settleFocus(Game& g, MenuFocus& f);

/// Arrows, d-pad and stick ("left", "right", "up", "down", "padUp", "padDown") move
/// the focus; "enter", "space" and "buttonZ" tap it: going down arms the focused
/// button, coming up on the same button and screen taps it, as a finger would.
/// True when the key was used.
bool onKeyFocus(Game& g, MenuFocus& f, const InputEvent& key);

/// A touch takes over from the keys: the ring goes and nothing stays armed.
void onTouchFocus(MenuFocus& f, const InputEvent& touch);

/// The button to draw the ring around, or an invalid id when there is none to show.
NodeId shownFocus(const Game& g, const MenuFocus& f);

}  // namespace hs
