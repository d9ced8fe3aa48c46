#pragma once
// Menu screens, their tap handlers, the back key and the app lifecycle.

#include <string>

#include "platform/input.h"
#include "platform/scene.h"

namespace hs {

struct Game;

/// Where a menu button stands and what it shows: start-up makes the buttons from
/// these, and the add functions re-make them in the same places.
struct ButtonPlace {
  std::string image;
  double w, h, x, y;
  std::string name;
};

ButtonPlace playButtonPlace();
ButtonPlace moreGamesButtonPlace();
ButtonPlace creditButtonPlace();
ButtonPlace backButtonPlace();
ButtonPlace pauseButtonPlace();
ButtonPlace resumeButtonPlace();
ButtonPlace controlButtonPlace();
ButtonPlace menuButtonPlace();
ButtonPlace worldButtonPlace(int w);  // 1..3
ButtonPlace levelButtonPlace(int k);  // 1..10, the same ten for every world

/// A new image at the button's place; no tap handler yet.
NodeId newButton(Game& g, const ButtonPlace& b);

void removeTitleScreen(Game& g);
void addTitleScreen(Game& g);
void removeWorldScreen(Game& g);
void addWorldScreen(Game& g);
void removeLevelScreen(Game& g);
void addLevelScreen(Game& g);
void clearscreenmain(Game& g);

/// Each menu state's frame: its screen's table (menus/screen_table.h), applied
/// every frame, and what else the screen does.
void titleFrame(Game& g);
void worldSelectFrame(Game& g);
void levelSelectFrame(Game& g, int world);
void creditsFrame(Game& g);
void pausedFrame(Game& g);
void stageCompleteFrame(Game& g);

/// Whether the screen shown may spread into the spare sides of a display wider or
/// taller than 3:2. The level may; the menu screens may not, as their widgets wait
/// just beside the 480 x 320 screen (the title banner slides in from x 600).
bool showsSpareSides(const Game& g);

/// Attaches the tap handlers of the buttons created at start-up.
void attachTapHandlers(Game& g);

/// The back and volume keys; true when the key was handled.
bool onKeyMenus(Game& g, const InputEvent& key);
void onSystemEvent(Game& g, const InputEvent& event);

}  // namespace hs
