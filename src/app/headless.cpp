/*
 * Picks the services a headless game runs on: what the setup supplies, else the HeadlessGame's own
 * quiet members.
 */
#include "app/headless.h"

#include <utility>

namespace hs {
namespace {

// Runs while h.game is being constructed, so the members used here must stay declared before it in
// HeadlessGame.
Services servicesFor(HeadlessSetup& s, HeadlessGame& h) {
  Console& console = s.console ? *s.console : h.quiet;
  if (!s.store && !s.saveFile.empty()) h.file = std::make_unique<FileStore>(s.saveFile, console);
  h.memory.values = std::move(s.stored);
  Store& store = s.store ? *s.store : h.file ? static_cast<Store&>(*h.file) : h.memory;
  Audio& audio = s.audio ? *s.audio : h.silent;
  return Services{h.scene, h.physics, audio, store, h.ads, console, std::move(s.settings), std::move(s.host)};
}

}  // namespace

HeadlessSetup everyLevelOpen() {
  HeadlessSetup s;
  s.stored = {{"a", kLevelCount + 1}, {"z", 0}};
  return s;
}

HeadlessGame::HeadlessGame(HeadlessSetup setup) : game(servicesFor(setup, *this)) {}

}  // namespace hs
