#pragma once
// Menu screens, their tap handlers, the back key and the app lifecycle.

#include "platform/input.h"

namespace hs {

struct Game;

void removeTitleScreen(Game& g);
void addTitleScreen(Game& g);
void removeWorldScreen(Game& g);
void addWorldScreen(Game& g);
void removeLevelScreen(Game& g);
void addLevelScreen(Game& g);
void clearscreenmain(Game& g);

/// Each menu state's column of the widget table, applied every frame.
void titleFrame(Game& g);
void worldSelectFrame(Game& g);
void levelSelectFrame(Game& g, int world);
void creditsFrame(Game& g);
void stageCompleteFrame(Game& g);

/// Attaches the tap handlers of the buttons created at start-up.
void attachTapHandlers(Game& g);

/// The back and volume keys; true when the key was handled.
bool onKeyMenus(Game& g, const InputEvent& key);
void onSystemEvent(Game& g, const InputEvent& event);

}  // namespace hs
