#include "platform/sdl/sdl_app.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/paths.h"
#include "platform/sdl/web_page.h"
#include "platform/sdl/window_manager.h"
#include "platform/settings.h"

namespace hs {
namespace {

constexpr int kW = 480, kH = 320;
constexpr double kTickSeconds = 1.0 / 30;
constexpr int kMaxCatchUp = 4;  // after a stall, drop time rather than burst
#ifdef __EMSCRIPTEN__
// Work spread over display frames takes this much of each: the browser's thread
// is never held long, even on a slow phone.
constexpr double kSliceSeconds = 0.006;
#endif

// SDL 2.26 takes the X11 class and the Wayland app id from these variables only
// (not from SDL_HINT_APP_NAME); the user's own choice stays. Read when the window
// is made, so set before SDL starts and before any thread of ours runs.
void nameWindowClass() {
#ifndef _WIN32  // no X11 or Wayland there
  ::setenv("SDL_VIDEO_X11_WMCLASS", HS_APP_ID, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", HS_APP_ID, 0);
#endif
}

}  // namespace

SdlApp::~SdlApp() {
  textures_.reset();
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  IMG_Quit();
  SDL_Quit();
}

bool SdlApp::openWindow(const std::string& assetsDir, int scale, const WindowChoice& remembered, std::string& error) {
  nameWindowClass();
  int w = kW * scale, h = kH * scale;
  if (scale == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    SDL_Rect usable;
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    scale = known ? std::clamp(std::min((usable.w - 40) / kW, (usable.h - 80) / kH), 1, 4) : 2;
    w = kW * scale, h = kH * scale;
    if (remembered.width > 0) {
      // A size kept from a larger display must still fit this one.
      w = known ? std::min(remembered.width, usable.w) : remembered.width;
      h = known ? std::min(remembered.height, usable.h) : remembered.height;
    }
  }
  if (!openWindow(assetsDir, w, h, error)) return false;
  fitIntoDisplay();
  if (remembered.fullscreen) {
    // A request made before the window manager has taken the window on is lost.
    int top, left, bottom, right;
    frameBorders(top, left, bottom, right);
    setFullscreen(true);
  }
  return true;
}

bool SdlApp::frameBorders(int& top, int& left, int& bottom, int& right) {
  top = left = bottom = right = 0;
#ifdef __EMSCRIPTEN__
  // A page has no window frame to wait for, and SDL_Delay there spins the main
  // thread: the 50 rounds below held the start-up for half a second.
  return false;
#endif
  if (!windowManagerPresent(window_)) return false;
  // The frame is known only once the window manager has put it on, a few event
  // rounds after the window maps (openbox: about 0.2 s).
  for (int i = 0; i < 50; ++i) {
    SDL_PumpEvents();  // the events stay queued for the game
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0)
      return true;
    SDL_Delay(10);
  }
  top = left = bottom = right = 0;
  return false;
}

void SdlApp::fitIntoDisplay() {
  SDL_Rect usable;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  int top = 0, left = 0, bottom = 0, right = 0;
  // Only a window near the display's size waits for its frame; the default size
  // leaves room for any title bar.
  if (w + 40 > usable.w || h + 80 > usable.h) frameBorders(top, left, bottom, right);
  const int fitW = std::max(kMinWindowSide, std::min(w, usable.w - left - right));
  const int fitH = std::max(kMinWindowSide, std::min(h, usable.h - top - bottom));
  if (fitW == w && fitH == h && w + left + right <= usable.w && h + top + bottom <= usable.h && w + 40 <= usable.w &&
      h + 80 <= usable.h)
    return;
  SDL_SetWindowSize(window_, fitW, fitH);
  SDL_SetWindowPosition(window_, usable.x + left + (usable.w - left - right - fitW) / 2,
                        usable.y + top + (usable.h - top - bottom - fitH) / 2);
  windowedW_ = fitW;
  windowedH_ = fitH;
}

bool SdlApp::fullscreen() const {
  return ownFullscreen_ || (window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
}

void SdlApp::setFullscreen(bool on) {
  if (on == fullscreen()) return;
  if (on && !windowManagerPresent(window_)) {
    // Nobody to hand the request to: cover the display with the window itself.
    // The X server grants a size and place asked for when nothing manages them.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return;
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    ownFullscreen_ = true;
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  } else if (!on && ownFullscreen_) {
    ownFullscreen_ = false;
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  } else {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
}

bool SdlApp::openWindow(const std::string& assetsDir, int width, int height, std::string& error) {
  nameWindowClass();
  // Touches must not double as mouse clicks, nor the mouse as touches.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The software renderer's frames go straight to the window, not through an
  // OpenGL texture: on a software GL that costs three times the drawing itself.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  IMG_Init(IMG_INIT_PNG);
  // Decoding the first frame's large pictures takes about as long as opening the
  // window and its renderer: both at once. The window's size gives the scale
  // they are kept at; a display that draws more pixels a unit reloads them.
  const double ppu = windowView(width, height).scale;
#ifdef __EMSCRIPTEN__
  ahead_.clear();  // the page fetches the pictures after the start; no threads there
#endif
  // SDL 2.26 works out the CPU's features on first use, unguarded: two decoders
  // making their first surfaces at once could leave them without SSE2, and
  // then no effect could be converted for the mixer (175 starts in 1000 lost every
  // sound). Worked out here, on one thread, before any decoder starts.
  (void)SDL_HasSSE2();
  // One decoder a picture: the first frame waits for the slowest, not for the sum.
  std::vector<TextureCache::Decoded> early(ahead_.size());
  std::vector<SdlThread> decoders;
  for (std::size_t i = 0; i < ahead_.size(); ++i)
    decoders.emplace_back(
        [&, i] { early[i] = TextureCache::decode(assetsDir + "/" + ahead_[i], TextureCache::loadScaleFor(ppu)); });
  struct Join {
    std::vector<SdlThread>& threads;
    std::vector<TextureCache::Decoded>& out;
    ~Join() {
      for (SdlThread& t : threads) t.join();
      for (auto& d : out)
        if (d.surface) SDL_FreeSurface(d.surface);
    }
  } join{decoders, early};
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // With no display SDL falls back to drawing nowhere, and the game would run
  // unseen for ever. A driver the user chose is the user's business.
  const char* driver = SDL_GetCurrentVideoDriver();
  // (The hint reads the SDL_VIDEODRIVER variable too.)
  if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && driver &&
      (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    error =
        "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY leads to one; "
        "SDL_VIDEODRIVER chooses a driver)";
    return false;
  }
  window_ = SDL_CreateWindow("Hammerstone", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  // No logical size: SDL would clip every frame to the 480 x 320 letterbox and
  // move the mouse into it; windowView does both here. SDL's renderer still rewrites
  // finger positions relative to its viewport, which stays the whole window, so
  // fingers and the mouse both arrive in window terms and are converted once.
  textures_ = std::make_unique<TextureCache>(renderer_, assetsDir, console_);
  for (SdlThread& t : decoders) t.join();
  textures_->adopt(ppu, ahead_, early);
  SDL_SetWindowMinimumSize(window_, kMinWindowSide, kMinWindowSide);
  windowedW_ = width;
  windowedH_ = height;
  return true;
}

bool SdlApp::attachTestPad(std::string& error) {
  const char* script = std::getenv(kTestPadVariable);
  if (!script || !*script) return true;
  testPad_ = std::make_unique<TestPad>();
  return testPad_->open(script, error);
}

WindowChoice SdlApp::windowChoice() const {
  WindowChoice c;
  c.width = windowedW_;
  c.height = windowedH_;
  c.fullscreen = fullscreen();
  return c;
}

void windowToLogical(double nx, double ny, int ww, int wh, double& x, double& y) {
  const View v = windowView(ww, wh);
  x = v.originX + nx * v.width;
  y = v.originY + ny * v.height;
}

void SdlApp::pad(const std::string& name, bool down, std::vector<InputEvent>& out) {
  out.push_back(InputEvent::keyEvent(name, down ? "down" : "up"));
}

void SdlApp::stick(int& was, int value, const char* less, const char* more, std::vector<InputEvent>& out) {
  // Hysteresis, so a stick resting near the threshold does not chatter.
  int now = value < -16000 ? -1 : value > 16000 ? 1 : (std::abs(value) < 8000 ? 0 : was);
  if (now == was) return;
  if (was == -1) pad(less, false, out);
  if (was == 1) pad(more, false, out);
  if (now == -1) pad(less, true, out);
  if (now == 1) pad(more, true, out);
  was = now;
}

void SdlApp::key(const SDL_KeyboardEvent& k, std::vector<InputEvent>& out) {
  if (k.repeat) return;
  const bool down = k.type == SDL_KEYDOWN;
  const SDL_Keycode sym = k.keysym.sym;
  if (down && (sym == SDLK_F11 || (sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT)))) {
    setFullscreen(!fullscreen());
    return;
  }
  std::string name;
  if (sym >= SDLK_a && sym <= SDLK_z)
    name = std::string(1, static_cast<char>('a' + (sym - SDLK_a)));
  else if (sym == SDLK_LEFT)
    name = "left";
  else if (sym == SDLK_RIGHT)
    name = "right";
  else if (sym == SDLK_UP)
    name = "up";
  else if (sym == SDLK_DOWN)
    name = "down";
  else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)
    name = "enter";
  else if (sym == SDLK_SPACE)
    name = "space";
  else if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK)
    name = "back";
  else if (sym == SDLK_VOLUMEUP)
    name = "volumeUp";
  else if (sym == SDLK_VOLUMEDOWN)
    name = "volumeDown";
  if (!name.empty()) pad(name, down, out);
}

void SdlApp::pump(std::vector<InputEvent>& out) {
  // The mouse comes in window points, fingers normalised to the window; the view
  // is in the renderer's pixels, which a high-density screen makes more.
  auto fromWindow = [&](double nx, double ny, const char* phase, int finger) {
    int pw = 1, ph = 1;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    double x, y;
    windowToLogical(nx, ny, pw, ph, x, y);
    out.push_back(InputEvent::touch(phase, x, y, finger));
  };
  auto fromMouse = [&](int mx, int my, const char* phase) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    fromWindow((mx + 0.5) / ww, (my + 0.5) / wh, phase, 0);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        out.push_back(InputEvent::suspend());
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          out.push_back(InputEvent::suspend());
        // The size to remember is the windowed one, not the screen's.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullscreen() &&
            !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
          windowedW_ = e.window.data1;
          windowedH_ = e.window.data2;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        key(e.key, out);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          mouseDown_ = true;
          fromMouse(e.button.x, e.button.y, "began");
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) fromMouse(e.motion.x, e.motion.y, "moved");
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
          mouseDown_ = false;
          fromMouse(e.button.x, e.button.y, "ended");
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const char* phase = e.type == SDL_FINGERDOWN ? "began" : e.type == SDL_FINGERMOTION ? "moved" : "ended";
        // Finger ids are large and arbitrary; keep them apart from the mouse's 0.
        fromWindow(e.tfinger.x, e.tfinger.y, phase, 1 + static_cast<int>(e.tfinger.fingerId & 0x3fffffff));
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
          pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(e.cdevice.which);
        if (it != pads_.end()) {
          SDL_GameControllerClose(it->second);
          pads_.erase(it);
        }
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_X:
            pad("buttonX", down, out);
            break;
          case SDL_CONTROLLER_BUTTON_Y:
            pad("buttonY", down, out);
            break;
          case SDL_CONTROLLER_BUTTON_A:
            pad("buttonZ", down, out);
            break;
          case SDL_CONTROLLER_BUTTON_B:
            pad("back", down, out);
            break;
          case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            pad("left", down, out);
            break;
          case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            pad("right", down, out);
            break;
          case SDL_CONTROLLER_BUTTON_DPAD_UP:
            pad("padUp", down, out);
            break;
          case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            pad("padDown", down, out);
            break;
          case SDL_CONTROLLER_BUTTON_START:
            pad("start", down, out);
            break;
          default:
            break;
        }
        break;
      }
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
          stick(stick_[e.caxis.which], e.caxis.value, "left", "right", out);
        // Up and down have names of their own: the stick's slant while running must
        // never jump the way the up arrow does.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
          stick(stickY_[e.caxis.which], e.caxis.value, "padUp", "padDown", out);
        break;
      default:
        break;
    }
  }
}

void SdlApp::run(const Scene& scene, const Loop& loop) {
  scene_ = &scene;
  loop_ = &loop;
  last_ = SDL_GetPerformanceCounter();
  owed_ = kTickSeconds;  // draw the title at once
#ifdef __EMSCRIPTEN__
  // A browser draws between frames of its own: one pass per animation frame. This
  // never returns: emscripten unwinds the stack to leave main, and the space is used
  // again, so the loop is kept here (what it reaches must not be on the stack either).
  kept_ = loop;
  loop_ = &kept_;
  emscripten_set_main_loop_arg([](void* app) { static_cast<SdlApp*>(app)->pass(); }, this, 0, 1);
#else
  // Nothing is due before the next tick: waking every millisecond costs more than
  // a frame's drawing.
  while (!quit_)
    if (!pass()) SDL_Delay(static_cast<Uint32>(std::max(1.0, (kTickSeconds - owed_) * 1000)));
#endif
}

bool SdlApp::pass() {
  const Loop& loop = *loop_;
  if (testPad_) testPad_->at(ticks_ + 1);
  pump(events_);
  if (quit_) return stopped();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 now = SDL_GetPerformanceCounter();
  const double elapsed = (now - last_) / freq;
  last_ = now;
  double early = 0;
#ifdef __EMSCRIPTEN__
  // The browser calls once a display frame, late by however busy its thread was.
  // Counted in whole frames of the display's period (learnt from the gaps of one
  // frame), that lateness never moves a tick to a neighbouring frame, and a tick
  // falls due on the frame nearest its time: 60 Hz frames give 33 ms between
  // ticks, not 17 / 50 ms pairs, and still 30 ticks a second.
  if (elapsed < frame_ * 1.5) frame_ += (std::clamp(elapsed, 1.0 / 240, 1.0 / 20) - frame_) / 16;
  owed_ += std::max(1.0, std::round(elapsed / frame_)) * frame_;
  early = frame_ / 2;
#else
  owed_ += elapsed;
#endif
  owed_ = std::min(owed_, kMaxCatchUp * kTickSeconds);
#ifdef __EMSCRIPTEN__
  if (!aheadDone_ && loop.ahead) {
    const Uint64 until = now + static_cast<Uint64>(kSliceSeconds * freq);
    while (!aheadDone_ && SDL_GetPerformanceCounter() < until) aheadDone_ = !loop.ahead();
    owed_ = kTickSeconds;  // the title is drawn as soon as this is done
    if (!aheadDone_) return false;
  }
  if (levelMustWait()) {
    // The level's pictures are not in: it starts when they are, from its first tick.
    events_.clear();
    owed_ = kTickSeconds;
    return false;
  }
  if (drawDue_) {
    // A tick's frame waits for its pictures, and the game with it (no tick runs
    // unseen); decoding them is spread over display frames, a few at a time.
    if (!picturesReady()) return false;
    drawDue_ = false;
    drawFrame(now / freq);
    finishTick();
    owed_ = 0;
    present();
    if (quit_) stopped();
    return true;
  }
#endif
  bool drew = false;
  while (owed_ >= kTickSeconds - early && !quit_) {
    owed_ -= kTickSeconds;
    loop.frame(events_);
    events_.clear();
    ++ticks_;
    // A level tapped before its pictures loads in this tick, as always; it is first
    // drawn, and its next tick run, once they are in.
    const bool wait = levelMustWait();
    if (wait) owed_ = 0;
    if (!wait && owed_ < kTickSeconds - early) {
#ifdef __EMSCRIPTEN__
      if (!picturesReady()) {
        drawDue_ = true;
        owed_ = 0;
        return false;
      }
#endif
      drawFrame(now / freq);
      drew = true;
    }
    finishTick();
  }
  if (drew) present();
  if (quit_) stopped();
  return drew;
}

// Draw what the frame set up, before the physics step moves it on.
void SdlApp::drawFrame(double seconds) {
  const Loop& loop = *loop_;
  drawWindow(renderer_, *textures_, *scene_, !loop.spareSides || loop.spareSides(), loop.backdrops);
  Highlight focus;
  if (loop.focus && loop.focus(focus)) {
    int pw = 1, ph = 1;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    drawHighlight(renderer_, *textures_, focus, windowView(pw, ph), seconds);
  }
}

void SdlApp::finishTick() {
  loop_->physics();
  if (loop_->done && loop_->done()) quit_ = true;
}

void SdlApp::present() {
  SDL_RenderPresent(renderer_);
  framePresented();
}

#ifdef __EMSCRIPTEN__
bool SdlApp::picturesReady() {
  const Loop& loop = *loop_;
  return textures_->decodeWithin(
      windowPictures(renderer_, *textures_, *scene_, !loop.spareSides || loop.spareSides(), loop.backdrops),
      kSliceSeconds);
}
#endif

bool SdlApp::stopped() {
#ifdef __EMSCRIPTEN__
  emscripten_cancel_main_loop();
#endif
  return false;
}

bool openWebAddress(const std::string& url, Console& console) {
  if (!isWebAddress(url)) {
    console.print("not opening '" + url + "': only http and https addresses are opened");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    console.print("could not open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

#ifdef _WIN32
// Settings, the window and progress all live in SDL's pref path (%APPDATA%).
std::string userConfigDir() { return userDataDir(); }
#else
std::string userConfigDir() {
  // As the XDG base directories say: a relative XDG_CONFIG_HOME is ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/hammerstone";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/hammerstone";
  return {};
}
#endif

std::string programDir() {
  char* p = SDL_GetBasePath();
  if (!p) return {};
  std::string dir(p);
  SDL_free(p);
  return dir;
}

std::string userDataDir(std::string* why) {
  auto none = [why](const std::string& reason) {
    if (why) *why = reason;
    return std::string();
  };
#ifdef __EMSCRIPTEN__
  // Under Node that would be a folder on the real disk that the browser build
  // never has; the page gives --save-dir. Without one the progress stays in memory.
  return none("this build saves only where --save-dir says");
#endif
#ifndef _WIN32
  // SDL takes an empty or relative XDG_DATA_HOME, or a relative HOME, as it stands
  // (an empty one puts the saves under /, a relative one under the current
  // folder); the XDG base directories say to ignore them.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (!xdg || xdg[0] != '/') {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return none("HOME is not set, nor XDG_DATA_HOME to a full path");
    if (home[0] != '/')
      return none("HOME is " + std::string(home) + ", not a full path, and XDG_DATA_HOME is not one either");
    return std::string(home) + "/.local/share/hammerstone/hammerstone";  // the save probe makes it
  }
#endif
  char* p = SDL_GetPrefPath("hammerstone", "hammerstone");
  if (!p) return none(SDL_GetError());
  std::string dir(p);
  SDL_free(p);
  while (!dir.empty() && isSeparator(dir.back())) dir.pop_back();
  return dir;
}

}  // namespace hs
