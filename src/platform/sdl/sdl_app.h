#pragma once
// The real device: a resizable window showing the 480 x 320 logical screen
// letterboxed, a fixed 30 Hz tick, touch, mouse, keys and gamepads.

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/sdl/highlight.h"
#include "platform/sdl/test_pad.h"
#include "platform/sdl/window_frame.h"
#include "platform/window_choice.h"

namespace hs {

class SdlApp {
 public:
  explicit SdlApp(Console& console) : console_(console) {}
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  /// Opens the window; `scale` 0 takes the remembered size, or else the largest
  /// whole scale that fits the display; fullscreen if it was.
  bool openWindow(const std::string& assetsDir, int scale, const WindowChoice& remembered, std::string& error);
  /// Opens a window of width x height (a phone's shape, say).
  bool openWindow(const std::string& assetsDir, int width, int height, std::string& error);
  /// The window tests' scripted pad, when HAMMERSTONE_TEST_PAD names one; false
  /// with `error` naming the script and why (a fault of the script, not the window).
  bool attachTestPad(std::string& error);
  /// Pictures the first frame needs, decoded on a worker while the window opens.
  void decodeAhead(std::vector<std::string> paths) { ahead_ = std::move(paths); }
  /// The size the window had when last windowed, and whether it is fullscreen now.
  WindowChoice windowChoice() const;

  struct Loop {
    std::function<void(const std::vector<InputEvent>&)> frame;  // input + onFrame
    std::function<void()> physics;                              // step + collisions
    std::function<bool()> done;                                 // checked after each tick
    std::function<bool()> spareSides;       // may the scene show beside the 480 x 320 screen (unset: yes)
    std::vector<NodeId> backdrops;          // repeated beside themselves in the spare sides
    std::function<bool(Highlight&)> focus;  // the focused button, if any
    // Work the first ticks would do at once, a little a call; true while some is
    // left. The browser build does it before the first tick, a few milliseconds
    // a display frame, so that no frame waits long for it.
    std::function<bool()> ahead;
  };
  /// Runs ticks at 30 Hz until the window closes, `quit` is called or `done`.
  void run(const Scene& scene, const Loop& loop);
  void quit() { quit_ = true; }
  SDL_Window* window() const { return window_; }

 private:
  bool pass();                     // one round of input, due ticks and drawing; true if it drew
  bool stopped();                  // the loop ends
  void drawFrame(double seconds);  // the scene and the focus highlight
  void finishTick();               // the physics step after a tick's frame
  void present();
#ifdef __EMSCRIPTEN__
  bool picturesReady();  // decodes for a while those the next frame draws
#endif
  void pump(std::vector<InputEvent>& out);
  void key(const SDL_KeyboardEvent& k, std::vector<InputEvent>& out);
  void pad(const std::string& name, bool down, std::vector<InputEvent>& out);
  void stick(int& was, int value, const char* less, const char* more, std::vector<InputEvent>& out);
  bool fullscreen() const;
  void setFullscreen(bool on);
  void fitIntoDisplay();  // the window and its frame within the display's usable area
  bool frameBorders(int& top, int& left, int& bottom, int& right);  // false: no frame came

  Console& console_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextureCache> textures_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_JoystickID, int> stick_;   // -1 left, 0 centre, 1 right
  std::map<SDL_JoystickID, int> stickY_;  // -1 up, 0 centre, 1 down
  std::unique_ptr<TestPad> testPad_;
  int windowedW_ = 0, windowedH_ = 0;
  // Full screen made by the game itself, where no window manager would make it.
  bool ownFullscreen_ = false;
  int windowedX_ = 0, windowedY_ = 0;
  std::vector<std::string> ahead_;
  bool mouseDown_ = false;
  bool quit_ = false;
  const Scene* scene_ = nullptr;
  const Loop* loop_ = nullptr;
#ifdef __EMSCRIPTEN__
  Loop kept_;  // the browser's loop outlives run's caller
#endif
  Uint64 last_ = 0;
  double owed_ = 0;  // seconds of ticks not yet run
#ifdef __EMSCRIPTEN__
  double frame_ = 1.0 / 60;  // the display's frame interval, smoothed
  bool drawDue_ = false;     // a tick ran, and its frame waits for pictures
  bool aheadDone_ = false;   // Loop::ahead has nothing left
#endif
  std::vector<InputEvent> events_;
  long ticks_ = 0;  // ticks run, for the test pad's script
};

/// A position normalised to a ww x wh window, in logical screen units (beyond
/// 0..480 and 0..320 on the spare sides): the window's view (windowView).
void windowToLogical(double nx, double ny, int ww, int wh, double& x, double& y);

/// Opens an http or https address in the system browser; anything else is refused.
bool openWebAddress(const std::string& url, Console& console);
/// The user's data folder for saves, or empty with `why` (a relative HOME or
/// XDG_DATA_HOME counts as none). Under XDG_DATA_HOME it is created; the
/// fallback under HOME is left for the save probe to make.
std::string userDataDir(std::string* why = nullptr);
/// The user's config folder for the game ($XDG_CONFIG_HOME/hammerstone, else
/// ~/.config/hammerstone; not created), or empty when neither can be found.
std::string userConfigDir();
/// The folder holding the running program, with a trailing slash, or empty.
std::string programDir();

}  // namespace hs
