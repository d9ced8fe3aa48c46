/*
 * Turns a text script into timed input on a virtual SDL gamepad. open() parses the whole script
 * into steps_ before it attaches the device, so a bad line fails with no pad attached. at() then
 * replays the steps through a cursor that only moves forward, so it needs a successful open()
 * first and ticks that do not decrease.
 */
#include "platform/sdl/test_pad.h"

#include <cmath>
#include <sstream>

#include "platform/files.h"

namespace hs {
namespace {

// Clamping first keeps the result within Sint16: 0.5 gives 16384, and both -1 and -3 give -32767.
Sint16 axis(double v) { return static_cast<Sint16>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767)); }

}  // namespace

TestPad::~TestPad() {
  // The handle is closed while its device is still attached; the checks cover a pad that never got
  // that far.
  if (joystick_) SDL_JoystickClose(joystick_);
  if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
}

bool TestPad::open(const std::string& path, std::string& error) {
  // The capped reader, as for every other file: a FIFO would hang start-up and
  // /dev/zero would never end.
  FileRead file = readSmallFile(path, kMaxTestPadBytes);
  if (file.status != FileRead::Status::Read) {
    error = "test pad script " + path + " cannot be read (" + file.error + ")";
    return false;
  }
  std::istringstream in(file.text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string verb, name;
    long tick = 0;
    if (!(words >> tick)) {
      // Blank and comment-only lines still count in n, so errors name the script's real line; \r
      // allows for CRLF files.
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      error = path + ":" + std::to_string(n) + ": a step starts with its tick";
      return false;
    }
    words >> verb;
    Step s{tick, -1, 0, 0};
    if (verb == "press" || verb == "release") {
      words >> name;
      s.button = SDL_GameControllerGetButtonFromString(name.c_str());
      s.value = verb == "press";
      // INVALID is -1, the mark of a stick step, so an unknown name let through would be replayed
      // as a stick move.
      if (s.button == SDL_CONTROLLER_BUTTON_INVALID) {
        error = path + ":" + std::to_string(n) + ": no gamepad button is called '" + name + "'";
        return false;
      }
    } else if (verb == "stick") {
      double x = 0, y = 0;
      if (!(words >> x >> y)) {
        error = path + ":" + std::to_string(n) + ": stick takes X and Y";
        return false;
      }
      s.value = axis(x);
      s.y = axis(y);
    } else {
      error = path + ":" + std::to_string(n) + ": steps are press, release or stick, not '" + verb + "'";
      return false;
    }
    // Equal ticks pass, so several steps can share one; at() stops at the first later step and
    // relies on this order.
    if (!steps_.empty() && tick < steps_.back().tick) {
      error = path + ":" + std::to_string(n) + ": ticks must not go back";
      return false;
    }
    steps_.push_back(s);
  }

  // A game-controller-typed virtual joystick with every button and axis gets
  // SDL's own mapping, button i standing for SDL_GameControllerButton i.
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.name = "Hammerstone test pad";
  device_ = SDL_JoystickAttachVirtualEx(&desc);
  if (device_ < 0 || !(joystick_ = SDL_JoystickOpen(device_))) {
    error = std::string("cannot attach the test pad: ") + SDL_GetError();
    return false;
  }
  return true;
}

void TestPad::at(long tick) {
  // Catches up on skipped ticks: with steps at 5, 5 and 9, at(7) plays the first two and leaves
  // next_ at 2.
  for (; next_ < steps_.size() && steps_[next_].tick <= tick; ++next_) {
    const Step& s = steps_[next_];
    if (s.button >= 0) {
      SDL_JoystickSetVirtualButton(joystick_, s.button, static_cast<Uint8>(s.value));
    } else {
      SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(s.value));
      SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(s.y));
    }
  }
}

}  // namespace hs
