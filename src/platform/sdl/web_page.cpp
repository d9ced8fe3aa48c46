#include "platform/sdl/web_page.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace hs {
namespace {

std::function<void()>& arrivedHook() {
  static std::function<void()> hook;
  return hook;
}

std::function<std::string()>& stateHook() {
  static std::function<std::string()> hook;
  return hook;
}

}  // namespace

#ifdef __EMSCRIPTEN__

// The page's side of these lives in tools/web/pre.js; the Node build has none.
bool assetsStillArriving() {
  return EM_ASM_INT({ return Module['hsAssetsPending'] && Module['hsAssetsPending']() ? 1 : 0; }) != 0;
}

void persistSaves() {
  EM_ASM({
    if (Module['hsPersist']) Module['hsPersist']();
  });
}

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* hs_state() {
  static std::string line;
  line = stateHook() ? stateHook()() : std::string("{}");
  return line.c_str();
}
EMSCRIPTEN_KEEPALIVE void hs_assets_arrived() {
  if (arrivedHook()) arrivedHook()();
}
// The tab was hidden: the game hears what a phone's app hears when it goes away.
EMSCRIPTEN_KEEPALIVE void hs_suspend() {
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&e);
}
}

#else

bool assetsStillArriving() { return false; }
void persistSaves() {}

#endif

void onAssetsArrived(std::function<void()> arrived) { arrivedHook() = std::move(arrived); }
void publishState(std::function<std::string()> state) { stateHook() = std::move(state); }

}  // namespace hs
