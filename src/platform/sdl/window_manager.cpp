#include "platform/sdl/window_manager.h"

#if HS_X11
// Debian's SDL_config.h names no video driver; the X11 part of SDL_syswm.h needs it.
#ifndef SDL_VIDEO_DRIVER_X11
#define SDL_VIDEO_DRIVER_X11 1
#endif
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace hs {

#if HS_X11
namespace {

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The window an EWMH manager names on the root, or None.
Window checkWindow(Display* d, Window of, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = None;
  if (XGetWindowProperty(d, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    found = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return found;
}

}  // namespace

bool windowManagerPresent(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* d = info.info.x11.display;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  // A manager that has quit leaves its property naming a window that is gone:
  // asking that window must not end the game with X's default error handler.
  XSync(d, False);
  auto* previous = XSetErrorHandler(ignoreErrors);
  const Window wm = checkWindow(d, DefaultRootWindow(d), check);
  const bool alive = wm != None && checkWindow(d, wm, check) == wm;
  XSync(d, False);
  XSetErrorHandler(previous);
  return alive;
}
#else
bool windowManagerPresent(SDL_Window*) { return true; }
#endif

}  // namespace hs
