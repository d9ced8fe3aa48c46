#include "menus/screens.h"

#include "app/game.h"

namespace hs {

void removeTitleScreen(Game&) {}
void addTitleScreen(Game&) {}
void removeWorldScreen(Game&) {}
void addWorldScreen(Game&) {}
void removeLevelScreen(Game&) {}
void addLevelScreen(Game&) {}
void clearscreenmain(Game&) {}
void titleFrame(Game&) {}
void worldSelectFrame(Game&) {}
void levelSelectFrame(Game&, int) {}
void creditsFrame(Game&) {}
void stageCompleteFrame(Game&) {}
void attachTapHandlers(Game&) {}
bool onKeyMenus(Game&, const InputEvent&) { return false; }
void onSystemEvent(Game&, const InputEvent&) {}

}  // namespace hs
