#pragma once
// The page around the game in a browser build. Elsewhere (the desktop, the headless
// game under Node) these do nothing.

#include <functional>
#include <string>

namespace hs {

/// True while the page is still fetching assets that come after the title (music,
/// later pictures): a file missing now may yet arrive.
bool assetsStillArriving();
/// Called once each time a batch of late assets has arrived.
void onAssetsArrived(std::function<void()> arrived);
/// Writes the save folder through to the browser's storage, at once.
void persistSaves();
/// What the page reads as window.hammerstone.state(): the state line, current.
void publishState(std::function<std::string()> state);
/// The level being played or about to load (0 outside a level), for levelMustWait.
void publishLevel(std::function<int()> level);
/// True while the level being played may not run yet: the page is still fetching
/// pictures it shows. No tick runs meanwhile, so nothing it does is unseen.
bool levelMustWait();
/// Tells the page that a frame is on the screen (it drops its picture of the
/// title, and fetches the rest once the start-up's work is done).
void framePresented();

}  // namespace hs
