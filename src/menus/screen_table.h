#pragma once
// One table per menu screen: the widgets it shows and hides, their order in front,
// and where the keys' focus lands. The screens' frames and the focus both read it,
// so every button a screen shows is one the keys can reach.

#include <span>

#include "platform/scene.h"

namespace hs {

struct Game;

/// What the menu screens show or hide: one node of the context, or a row of buttons.
enum class Widget : unsigned char {
  kMenuBackdrop,
  kTitleBanner,
  kWorldTitle,
  kEnergyBar,
  kPlayButton,
  kMoreGamesButton,
  kCreditButton,
  kWorldButtons,
  kLevelButtons,
  kBackButton,
  kPauseButton,
  kResumeButton,
  kControlButton,
  kMenuButton,
  kLeftButton,  // the in-game controls answer touches, not taps
  kRightButton,
  kJumpButton,
  kThrowButton,
};
constexpr int kWidgetCount = static_cast<int>(Widget::kThrowButton) + 1;

/// The most buttons one screen may show: the keys' focus keeps a list this long.
constexpr int kMostButtonsOnAScreen = 12;

/// The widget's nodes, a row in its order.
std::span<const NodeId> widgetNodes(const Game& g, Widget w);

/// Whether the widget is buttons that a tap serves, and so the keys reach.
constexpr bool servesTaps(Widget w) {
  switch (w) {
    case Widget::kMenuBackdrop:
    case Widget::kTitleBanner:
    case Widget::kWorldTitle:
    case Widget::kEnergyBar:
    case Widget::kLeftButton:
    case Widget::kRightButton:
    case Widget::kJumpButton:
    case Widget::kThrowButton:
      return false;
    default:
      return true;
  }
}

struct MenuScreen {
  /// Shown every frame; its buttons are the ones the keys reach, in this (reading) order.
  std::span<const Widget> shows;
  /// Hidden every frame. A widget in neither list keeps what it had.
  std::span<const Widget> hides;
  /// Brought to the front every frame, in this order.
  std::span<const Widget> front;
  /// Where the focus lands when the screen opens: the button a player most likely wants.
  NodeId (*firstChoice)(const Game& g);
};

/// The table of the screen a game state shows, or nullptr where no menu is (playing,
/// the stage-complete banner).
const MenuScreen* menuScreen(int gameState);

}  // namespace hs
