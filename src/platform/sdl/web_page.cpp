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

std::function<int()>& levelHook() {
  static std::function<int()> hook;
  return hook;
}

#ifdef __EMSCRIPTEN__
void pushKey(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}
#endif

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

bool levelMustWait() {
  const int level = levelHook() ? levelHook()() : 0;
  return EM_ASM_INT({ return Module['hsLevelWaits'] && Module['hsLevelWaits']($0) ? 1 : 0; }, level) != 0;
}

void framePresented() {
  static bool told = false;
  if (told) return;
  told = true;
  EM_ASM({
    if (Module['hsFramePresented']) Module['hsFramePresented']();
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
// The browser's back (a phone's back gesture): the game's own back key.
EMSCRIPTEN_KEEPALIVE void hs_back() {
  pushKey(SDL_KEYDOWN, SDLK_AC_BACK);
  pushKey(SDL_KEYUP, SDLK_AC_BACK);
}
}

#else

bool assetsStillArriving() { return false; }
void persistSaves() {}
bool levelMustWait() { return false; }
void framePresented() {}

#endif

void onAssetsArrived(std::function<void()> arrived) { arrivedHook() = std::move(arrived); }
void publishState(std::function<std::string()> state) { stateHook() = std::move(state); }
void publishLevel(std::function<int()> level) { levelHook() = std::move(level); }

}  // namespace hs
