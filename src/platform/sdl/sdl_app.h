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
#include "platform/sdl/render.h"

namespace hs {

class SdlApp {
 public:
  explicit SdlApp(Console& console) : console_(console) {}
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  /// Opens the window; `scale` 0 picks the largest whole scale that fits the display.
  bool openWindow(const std::string& assetsDir, int scale, std::string& error);
  /// Opens a window of width x height (a phone's shape, say).
  bool openWindow(const std::string& assetsDir, int width, int height, std::string& error);

  struct Loop {
    std::function<void(const std::vector<InputEvent>&)> frame;  // input + onFrame
    std::function<void()> physics;                              // step + collisions
    std::function<bool()> done;                                 // checked after each tick
    std::function<bool()> spareSides;  // may the scene show beside the 480 x 320 screen (unset: yes)
  };
  /// Runs ticks at 30 Hz until the window closes, `quit` is called or `done`.
  void run(const Scene& scene, const Loop& loop);
  void quit() { quit_ = true; }
  SDL_Window* window() const { return window_; }

 private:
  bool pass();     // one round of input, due ticks and drawing; true if it drew
  bool stopped();  // the loop ends
  void pump(std::vector<InputEvent>& out);
  void key(const SDL_KeyboardEvent& k, std::vector<InputEvent>& out);
  void pad(const std::string& name, bool down, std::vector<InputEvent>& out);

  Console& console_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextureCache> textures_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_JoystickID, int> stick_;  // -1 left, 0 centre, 1 right
  bool mouseDown_ = false;
  bool quit_ = false;
  const Scene* scene_ = nullptr;
  const Loop* loop_ = nullptr;
  Uint64 last_ = 0;
  double owed_ = 0;  // seconds of ticks not yet run
  std::vector<InputEvent> events_;
};

/// A position normalised to a ww x wh window, in logical screen units (beyond
/// 0..480 and 0..320 on the spare sides): the window's view (windowView).
void windowToLogical(double nx, double ny, int ww, int wh, double& x, double& y);

/// Opens an http or https address in the system browser; anything else is refused.
bool openWebAddress(const std::string& url, Console& console);
/// The user's data folder for saves (created), or empty.
std::string userDataDir();

}  // namespace hs
