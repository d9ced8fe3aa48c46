/*
 * Drives the menus as a state machine over g.gameState. Tap handlers, the back and start keys and
 * the suspend event change the state; the frame function of the new state then sets what is
 * visible from its table, while the step into play has no table and goes through clearscreenmain
 * instead. The title, world and level buttons are destroyed when the player goes forward past them
 * and re-made before a screen that needs them returns, so their ids in Game change and their tap
 * handlers must be attached again each time. The back button, pause button and pause menu buttons
 * are not re-made here.
 */
#include "menus/screens.h"

#include <array>
#include <span>
#include <string>

#include "game/game.h"
#include "menus/progress.h"
#include "menus/screen_table.h"
#include "player/controls.h"
#include "sound/sound.h"

namespace hs {
namespace {

// Built once: the screens give these images every frame, and a string made from a
// literal each time would allocate.
const std::string kTitleImage = "images/title1.png";
const std::string kStageCompleteImage = "images/stagecomplete1.png";
const std::string kMountainsImage = "images/mountains1.png";
const std::string kCreditsImage = "images/credits.png";
const std::string kLockImage = "images/levellockbutton.png";
const std::string kPauseImage = "images/pause1button.png";
const std::string kUnpauseImage = "images/unpause1button.png";

// Files are numbered from 1 and slots from 0, so button k reads slot k - 1: slot 9 holds
// "images/level10button.png".
const std::array<std::string, 10> kLevelImages = [] {
  std::array<std::string, 10> files;
  for (int k = 1; k <= 10; ++k) files[k - 1] = "images/level" + std::to_string(k) + "button.png";
  return files;
}();

const std::array<std::string, 3> kWorldTitleImages = {"images/world1title.png", "images/world2title.png",
                                                      "images/world3title.png"};

// The screens' tables name buttons that the remove functions may have destroyed
// already: a destroyed button has nothing to show or hide.
void show(Game& g, NodeId id, bool on) {
  if (g.scene.alive(id)) g.obj(id).visible = on;
}

void show(Game& g, std::span<const Widget> widgets, bool on) {
  for (Widget w : widgets)
    for (NodeId id : widgetNodes(g, w)) show(g, id, on);
}

// The screen's table, as its frame applies it: what it shows and hides, then what
// comes to the front.
void applyScreen(Game& g, int state) {
  // menuScreen gives nullptr for playing and for the stage-complete banner, so pass only a state
  // that has a table.
  const MenuScreen& s = *menuScreen(state);
  show(g, s.shows, true);
  // Hiding comes second, so a widget named in both lists ends up hidden.
  show(g, s.hides, false);
  // Each call lifts a node above those lifted before it, so the last one listed ends on top.
  for (Widget w : s.front)
    for (NodeId id : widgetNodes(g, w)) g.scene.toFront(id);
}

// The title's banner step; the credits use it to park the banner.
void slideBanner(Game& g, double step) {
  Node& banner = g.obj(g.titleBanner);
  // The banner stops at the first x that is not above 240, so it may overshoot by less than one
  // step. From 600 a step of 6 takes 60 frames and lands on 240 exactly; from 694 it takes 76 and
  // lands on 238.
  if (banner.x > 240) banner.x -= step;
}

void buttonSound(Game& g) { g.audio.play(g.sounds.buttonSound); }

// The credits put their own picture on the backdrop and the stage-complete banner puts its own on
// the title banner. Both nodes are shared, so every way back to the title must restore the two
// images.
void backToTitleImages(Game& g) {
  g.scene.setImage(g.titleBanner, kTitleImage);
  g.scene.setImage(g.menuBackdrop, kMountainsImage);
}

// Shared by the pause button, the keys and the suspend event. It makes no sound itself; the tap
// handler adds that.
void pauseGame(Game& g) {
  g.gameState = kPaused;
  g.scene.setImage(g.pauseButton, kUnpauseImage);
  g.physics.pause();
}

// Play has no table to hide the pause menu, so clearscreenmain must do it here.
void resumeGame(Game& g) {
  clearscreenmain(g);
  g.gameState = kPlaying;
  g.scene.setImage(g.pauseButton, kPauseImage);
  g.physics.start();
}

// The level that button k of the current level select stands for, or 0 outside
// a level select.
int levelOfButton(const Game& g, int k) {
  if (g.gameState == kLevelSelect1) return k;
  if (g.gameState == kLevelSelect2) return 10 + k;
  if (g.gameState == kLevelSelect3) return 20 + k;
  return 0;
}

// Tap handlers. Each acts only in the states it serves; hidden buttons get no taps.

void backButtonTap(Game& g) {
  const int s = g.gameState;
  if (s != kWorldSelect && s != kLevelSelect1 && s != kLevelSelect2 && s != kLevelSelect3 && s != kCredits) return;
  if (s == kWorldSelect) {
    addTitleScreen(g);
    g.gameState = kTitle;
    backToTitleImages(g);
  } else if (s == kLevelSelect1 || s == kLevelSelect2 || s == kLevelSelect3) {
    addWorldScreen(g);
    g.gameState = kWorldSelect;
  } else {
    // Opening the credits left the title buttons alive, so unlike the way back from world select
    // nothing is re-made.
    g.gameState = kTitle;
    backToTitleImages(g);
  }
  buttonSound(g);
}

// The level is worked out before gameState changes, because levelOfButton reads the world from
// that state. In the second world button 3 means level 13, which needs maxlevel to be at least 13.
void levelButtonTap(Game& g, int k) {
  readMaxlevel(g);
  const int level = levelOfButton(g, k);
  // A locked button does nothing, and makes no sound either way.
  if (level == 0 || g.maxlevel < level) return;
  removeLevelScreen(g);
  clearscreenmain(g);
  g.gameState = kPlaying;
  g.levelRunning = 0;
  g.currentLevel = level;
}

// w runs from 1 to 3 and also picks the title image, at slot w - 1. The world buttons are
// destroyed here, so going back from a level select has to add them again.
void worldButtonTap(Game& g, int w) {
  if (g.gameState != kWorldSelect) return;
  removeWorldScreen(g);
  g.gameState = w == 1 ? kLevelSelect1 : w == 2 ? kLevelSelect2 : kLevelSelect3;
  buttonSound(g);
  g.scene.setImage(g.worldTitle, kWorldTitleImages[w - 1]);
}

void playButtonTap(Game& g) {
  if (g.gameState != kTitle) return;
  removeTitleScreen(g);
  g.gameState = kWorldSelect;
  buttonSound(g);
}

// The address comes from the settings, so it reaches the host only after isWebAddress accepts it;
// otherwise a console line says why nothing opened. The state stays at the title and the sound
// plays in either case.
void moreGamesButtonTap(Game& g) {
  if (g.gameState != kTitle) return;
  const std::string& url = g.settings.moreGamesUrl;
  if (isWebAddress(url))
    g.host.openUrl(url);
  else if (url.empty())
    g.console.print("more games: no web address is set (setting \"moreGamesUrl\"); nothing opened");
  else
    g.console.print("more games: \"" + url + "\" is not an http or https address; not opened");
  buttonSound(g);
}

void creditButtonTap(Game& g) {
  if (g.gameState != kTitle) return;
  g.gameState = kCredits;
  buttonSound(g);
}

void pauseButtonTap(Game& g) {
  if (g.gameState == kPlaying) {
    pauseGame(g);
    buttonSound(g);
  } else if (g.gameState == kPaused) {
    resumeGame(g);
    buttonSound(g);
  }
}

void resumeButtonTap(Game& g) {
  if (g.gameState != kPaused) return;
  resumeGame(g);
  buttonSound(g);
}

void menuButtonTap(Game& g) {
  if (g.gameState != kPaused) return;
  // The world stays paused and the level loaded: only a level button reloads it.
  addWorldScreen(g);
  addLevelScreen(g);
  g.gameState = kWorldSelect;
  buttonSound(g);
}

void controlButtonTap(Game& g) {
  if (g.gameState == kPaused) {
    // Layout 0 becomes 1, and any other value becomes 0. The choice is saved at once.
    g.controlLayout = g.controlLayout == 0 ? 1 : 0;
    saveLayout(g);
    buttonSound(g);
  }
  // The left control keeps the mirroring it got at start-up.
  placeControls(g);
}

// The handler keeps a reference to the game, so the Game must outlive the nodes that carry it.
void attach(Game& g, NodeId id, void (*handler)(Game&)) {
  g.obj(id).onTap = [&g, handler] { handler(g); };
}

// The new button has a new id and no tap handler: the caller must store the id in place of the old
// one and attach the handler again.
NodeId remake(Game& g, NodeId old, const ButtonPlace& b) {
  g.scene.destroy(old);  // already gone on every path the menus take; never leave a twin
  return newButton(g, b);
}

}  // namespace

ButtonPlace playButtonPlace() { return {"images/playButton.png", 100, 50, 380, 280, "playButton"}; }
ButtonPlace moreGamesButtonPlace() { return {"images/moregamesButton.png", 120, 50, 90, 280, "moreGamesButton"}; }
ButtonPlace creditButtonPlace() { return {"images/creditButton.png", 120, 50, 240, 280, "creditButton"}; }
ButtonPlace backButtonPlace() { return {"images/back1button.png", 75, 50, 180, 280, "backButton"}; }
ButtonPlace pauseButtonPlace() { return {"images/pause1button.png", 32, 32, 450, 30, "pauseButton"}; }
ButtonPlace resumeButtonPlace() { return {"images/resume1button.png", 100, 75, 320, 180, "resumeButton"}; }
ButtonPlace controlButtonPlace() { return {"images/control1button.png", 100, 75, 320, 100, "controlButton"}; }
ButtonPlace menuButtonPlace() { return {"images/menu1button.png", 100, 75, 180, 180, "menuButton"}; }

ButtonPlace worldButtonPlace(int w) {
  const std::string n = std::to_string(w);
  // The three stand at x 120, 240 and 360, in one row.
  return {"images/world" + n + "button.png", 100, 75, 120.0 * w, 180, "worldButton" + n};
}

// Two rows of five. Button 5 stands at x 360, y 100; button 7 has (7 - 1) % 5 = 1, so it stands at
// x 150, y 180. A k outside 1 to 10 would read past the image array.
ButtonPlace levelButtonPlace(int k) {
  return {kLevelImages[k - 1],
          50,
          50,
          80 + 70.0 * ((k - 1) % 5),
          k <= 5 ? 100.0 : 180.0,
          "levelButton" + std::to_string(k)};
}

NodeId newButton(Game& g, const ButtonPlace& b) {
  NodeId id = g.scene.newImage(b.image, b.w, b.h, b.name);
  Node& n = g.obj(id);
  n.x = b.x;
  n.y = b.y;
  return id;
}

// The ids stay in Game after their nodes are gone, which is why show asks whether a node is alive
// before touching it.
void removeTitleScreen(Game& g) {
  g.scene.destroy(g.playButton);
  g.scene.destroy(g.moreGamesButton);
  g.scene.destroy(g.creditButton);
}

void addTitleScreen(Game& g) {
  g.playButton = remake(g, g.playButton, playButtonPlace());
  g.moreGamesButton = remake(g, g.moreGamesButton, moreGamesButtonPlace());
  g.creditButton = remake(g, g.creditButton, creditButtonPlace());
  attach(g, g.playButton, playButtonTap);
  attach(g, g.moreGamesButton, moreGamesButtonTap);
  attach(g, g.creditButton, creditButtonTap);
}

void removeWorldScreen(Game& g) {
  for (NodeId b : g.worldButtons) g.scene.destroy(b);
}

void addWorldScreen(Game& g) {
  for (int w = 1; w <= 3; ++w) {
    // A reference to the slot, so that the new id replaces the old one in Game.
    NodeId& b = g.worldButtons[w - 1];
    b = remake(g, b, worldButtonPlace(w));
    g.obj(b).onTap = [&g, w] { worldButtonTap(g, w); };
  }
}

void removeLevelScreen(Game& g) {
  for (NodeId b : g.levelButtons) g.scene.destroy(b);
}

void addLevelScreen(Game& g) {
  for (int k = 1; k <= 10; ++k) {
    NodeId& b = g.levelButtons[k - 1];
    b = remake(g, b, levelButtonPlace(k));
    g.obj(b).onTap = [&g, k] { levelButtonTap(g, k); };
  }
}

// Into play: the menus go and the controls come.
void clearscreenmain(Game& g) {
  using enum Widget;
  static constexpr std::array kHidden{kMoreGamesButton, kWorldTitle,   kTitleBanner,  kLevelButtons,
                                      kBackButton,      kWorldButtons, kMenuBackdrop, kPlayButton,
                                      kResumeButton,    kMenuButton,   kControlButton};
  static constexpr std::array kControls{kLeftButton, kRightButton, kJumpButton, kThrowButton, kPauseButton};
  show(g, kHidden, false);
  // Back beyond the right edge, so the stage-complete banner has somewhere to slide in from.
  g.obj(g.titleBanner).x = 600;
  g.scene.toFront(g.menuBackdrop);
  show(g, kControls, true);
}

void titleFrame(Game& g) {
  applyScreen(g, kTitle);
  slideBanner(g, 6);
}

void worldSelectFrame(Game& g) { applyScreen(g, kWorldSelect); }

// Worlds count from 1, so the second has first = 10 and its button 3 stands for level 13. With
// maxlevel 12 that button shows the lock. The lock is only a picture: the button still takes taps,
// and levelButtonTap refuses them.
void levelSelectFrame(Game& g, int world) {
  applyScreen(g, kLevelSelect1);  // the three worlds share one table
  readMaxlevel(g);
  const int first = 10 * (world - 1);
  for (int k = 1; k <= 10; ++k)
    g.scene.setImage(g.levelButtons[k - 1], g.maxlevel < first + k ? kLockImage : kLevelImages[k - 1]);
}

void creditsFrame(Game& g) {
  applyScreen(g, kCredits);
  // This must follow applyScreen only in the sense of the same frame; leaving the credits restores
  // the mountains through backToTitleImages.
  g.scene.setImage(g.menuBackdrop, kCreditsImage);
  // Parked just off screen, so going back slides it in again.
  g.obj(g.titleBanner).x = 700;
  slideBanner(g, 6);
}

// The music is stopped here and not in pauseGame, so a pause by tap, key or suspend is covered
// alike.
void pausedFrame(Game& g) {
  applyScreen(g, kPaused);
  stopmusics(g);
}

void stageCompleteFrame(Game& g) {
  g.scene.toFront(g.titleBanner);
  g.scene.setImage(g.titleBanner, kStageCompleteImage);
  show(g, g.titleBanner, true);
  slideBanner(g, 12);
  show(g, g.energyBar.obj, false);
  g.stageCompleteTimer -= 1;
  // The test is for below zero, so a timer of 3 lasts four frames: 2, 1, 0, then -1 leaves the
  // banner.
  if (g.stageCompleteTimer < 0) {
    // The level buttons were destroyed when this level was chosen, and the level select about to
    // open sets images on them.
    addLevelScreen(g);
    // The later tests narrow the choice: level 21 keeps the third select, level 14 falls to the
    // second, and level 10 passes both tests and ends at the first.
    g.gameState = kLevelSelect3;
    if (g.currentLevel < 21) g.gameState = kLevelSelect2;
    if (g.currentLevel < 11) g.gameState = kLevelSelect1;
  }
}

bool showsSpareSides(const Game& g) {
  return g.gameState == kPlaying || g.gameState == kPaused || g.gameState == kStageComplete;
}

// Needs all these buttons to exist already. It covers only the first set: buttons re-made later
// get their handlers from the add functions.
void attachTapHandlers(Game& g) {
  attach(g, g.backButton, backButtonTap);
  for (int k = 1; k <= 10; ++k) g.obj(g.levelButtons[k - 1]).onTap = [&g, k] { levelButtonTap(g, k); };
  for (int w = 1; w <= 3; ++w) g.obj(g.worldButtons[w - 1]).onTap = [&g, w] { worldButtonTap(g, w); };
  attach(g, g.playButton, playButtonTap);
  attach(g, g.moreGamesButton, moreGamesButtonTap);
  attach(g, g.creditButton, creditButtonTap);
  attach(g, g.pauseButton, pauseButtonTap);
  attach(g, g.resumeButton, resumeButtonTap);
  attach(g, g.menuButton, menuButtonTap);
  attach(g, g.controlButton, controlButtonTap);
}

bool onKeyMenus(Game& g, const InputEvent& key) {
  // Only the press counts; acting on the release too would undo a pause at once.
  if (key.type != InputEvent::Type::Key || key.phase != "down") return false;
  // The pad's Start pauses and resumes play, and does nothing else.
  if (key.key == "start") {
    if (g.gameState == kPlaying) {
      pauseGame(g);
      return true;
    }
    if (g.gameState == kPaused) {
      resumeGame(g);
      return true;
    }
    return false;
  }
  if (key.key != "back") return false;
  // Takes the same steps back as the back button, but without its sound, and also toggles the
  // pause.
  switch (g.gameState) {
    case kPlaying:
      pauseGame(g);
      return true;
    case kPaused:
      resumeGame(g);
      return true;
    case kLevelSelect1:
    case kLevelSelect2:
    case kLevelSelect3:
      addWorldScreen(g);
      g.gameState = kWorldSelect;
      return true;
    case kWorldSelect:
      addTitleScreen(g);
      g.gameState = kTitle;
      backToTitleImages(g);
      return true;
    case kCredits:
      g.gameState = kTitle;
      backToTitleImages(g);
      return true;
    default:
      // The title (the platform's own back action) and stageComplete; the volume
      // keys are never handled either, so the platform changes the volume.
      return false;
  }
}

void onSystemEvent(Game& g, const InputEvent& event) {
  // Only play is paused, so a suspend during a pause or in a menu changes nothing. No event here
  // resumes play; that is left to the player.
  if (event.type == InputEvent::Type::Suspend && g.gameState == kPlaying) pauseGame(g);
}

}  // namespace hs
