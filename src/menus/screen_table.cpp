#include "menus/screen_table.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "game/game.h"

namespace hs {
namespace {

using enum Widget;

// The hides of a screen that leaves nothing as it was: every widget it does not show.
template <std::size_t N>
constexpr std::array<Widget, kWidgetCount - N> everyWidgetBut(const std::array<Widget, N>& kept) {
  std::array<Widget, kWidgetCount - N> rest{};
  std::size_t n = 0;
  for (int w = 0; w < kWidgetCount; ++w)
    if (std::find(kept.begin(), kept.end(), Widget(w)) == kept.end()) rest[n++] = Widget(w);
  // A widget named twice would leave a hole: refused while compiling.
  if (n != rest.size()) throw "a widget is named twice";
  return rest;
}

// The buttons a list of widgets holds, to check each screen against the focus's list.
template <std::size_t N>
constexpr int buttonsIn(const std::array<Widget, N>& widgets) {
  int n = 0;
  for (Widget w : widgets)
    if (servesTaps(w))
      n += w == kWorldButtons   ? std::tuple_size_v<decltype(Game::worldButtons)>
           : w == kLevelButtons ? std::tuple_size_v<decltype(Game::levelButtons)>
                                : 1;
  return n;
}

int worldOf(int state) {
  return state == kLevelSelect1 ? 1 : state == kLevelSelect2 ? 2 : state == kLevelSelect3 ? 3 : 0;
}

constexpr std::array kTitleShows{kMenuBackdrop, kTitleBanner, kMoreGamesButton, kCreditButton, kPlayButton};
static_assert(buttonsIn(kTitleShows) <= kMostButtonsOnAScreen);
constexpr auto kTitleHides = everyWidgetBut(kTitleShows);
constexpr std::array kTitleFront{kTitleBanner, kPlayButton, kCreditButton, kMoreGamesButton};
constexpr MenuScreen kTitleScreen{
    .shows = kTitleShows,
    .hides = kTitleHides,
    .front = kTitleFront,
    .firstChoice = [](const Game& g) { return g.playButton; },
};

constexpr std::array kWorldShows{kMenuBackdrop, kWorldButtons, kBackButton};
static_assert(buttonsIn(kWorldShows) <= kMostButtonsOnAScreen);
constexpr auto kWorldHides = everyWidgetBut(kWorldShows);
constexpr std::array kWorldFront{kWorldButtons, kBackButton};
constexpr MenuScreen kWorldScreen{
    .shows = kWorldShows,
    .hides = kWorldHides,
    .front = kWorldFront,
    // The world of the level last played.
    .firstChoice = [](const Game& g) { return g.worldButtons[std::clamp((g.currentLevel - 1) / 10, 0, 2)]; },
};

// The backdrop is left as it is: hidden behind a finished level, shown from the
// world select.
constexpr std::array kLevelShows{kLevelButtons, kBackButton, kWorldTitle};
static_assert(buttonsIn(kLevelShows) <= kMostButtonsOnAScreen);
constexpr auto kLevelHides = everyWidgetBut(std::array{kLevelButtons, kBackButton, kWorldTitle, kMenuBackdrop});
constexpr std::array kLevelFront{kLevelButtons, kBackButton, kWorldTitle};
constexpr MenuScreen kLevelScreen{
    // Locked buttons too: they take the focus, and a tap on them does nothing.
    .shows = kLevelShows,
    .hides = kLevelHides,
    .front = kLevelFront,
    // The highest level open in this world: after a level, the next one.
    .firstChoice =
        [](const Game& g) {
          return g.levelButtons[std::clamp(g.maxlevel - 10 * (worldOf(g.gameState) - 1), 1, 10) - 1];
        },
};

constexpr std::array kCreditsShows{kMenuBackdrop, kBackButton};
static_assert(buttonsIn(kCreditsShows) <= kMostButtonsOnAScreen);
constexpr auto kCreditsHides = everyWidgetBut(kCreditsShows);
// The play button is hidden here; it comes forward all the same.
constexpr std::array kCreditsFront{kTitleBanner, kPlayButton, kBackButton};
constexpr MenuScreen kCreditsScreen{
    .shows = kCreditsShows,
    .hides = kCreditsHides,
    .front = kCreditsFront,
    .firstChoice = [](const Game& g) { return g.backButton; },
};

// Over the frozen level: the level, its controls and the energy bar stay as they were.
// The pause button (one of the controls, shown in play) resumes from here as well.
constexpr std::array kPauseShows{kPauseButton, kControlButton, kMenuButton, kResumeButton};
static_assert(buttonsIn(kPauseShows) <= kMostButtonsOnAScreen);
constexpr std::array kPauseHides{kTitleBanner};
constexpr MenuScreen kPauseScreen{
    .shows = kPauseShows,
    .hides = kPauseHides,
    .front = {},
    .firstChoice = [](const Game& g) { return g.resumeButton; },
};

}  // namespace

std::span<const NodeId> widgetNodes(const Game& g, Widget w) {
  switch (w) {
    case kMenuBackdrop:
      return {&g.menuBackdrop, 1};
    case kTitleBanner:
      return {&g.titleBanner, 1};
    case kWorldTitle:
      return {&g.worldTitle, 1};
    case kEnergyBar:
      return {&g.energyBar.obj, 1};
    case kPlayButton:
      return {&g.playButton, 1};
    case kMoreGamesButton:
      return {&g.moreGamesButton, 1};
    case kCreditButton:
      return {&g.creditButton, 1};
    case kWorldButtons:
      return g.worldButtons;
    case kLevelButtons:
      return g.levelButtons;
    case kBackButton:
      return {&g.backButton, 1};
    case kPauseButton:
      return {&g.pauseButton, 1};
    case kResumeButton:
      return {&g.resumeButton, 1};
    case kControlButton:
      return {&g.controlButton, 1};
    case kMenuButton:
      return {&g.menuButton, 1};
    case kLeftButton:
      return {&g.leftButton, 1};
    case kRightButton:
      return {&g.rightButton, 1};
    case kJumpButton:
      return {&g.jumpButton, 1};
    case kThrowButton:
      return {&g.throwButton, 1};
  }
  return {};
}

const MenuScreen* menuScreen(int gameState) {
  switch (gameState) {
    case kTitle:
      return &kTitleScreen;
    case kWorldSelect:
      return &kWorldScreen;
    case kLevelSelect1:
    case kLevelSelect2:
    case kLevelSelect3:
      return &kLevelScreen;
    case kCredits:
      return &kCreditsScreen;
    case kPaused:
      return &kPauseScreen;
    default:
      return nullptr;
  }
}

}  // namespace hs
