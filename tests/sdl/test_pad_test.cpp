// The window tests' scripted gamepad: a bad script is named by file and line, and
// a good one attaches a pad that SDL opens as a game controller.
#include "platform/sdl/test_pad.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace hs {
namespace {

namespace fs = std::filesystem;

// The path is the same for every call in a process, so a new script overwrites the last one:
// finish with one before writing the next. The caller removes the file.
fs::path script(const std::string& text) {
  fs::path p = fs::temp_directory_path() / ("hs-pad-" + std::to_string(::getpid()) + ".pad");
  std::ofstream(p) << text;
  return p;
}

TEST(TestPad, ABadScriptIsNamedByFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Messages start at the colon because the path is put in front when comparing. Comments and
  // blank lines count: "wiggle" is the third line of its script, hence ":3".
  const Case cases[] = {
      {"10 press a\nten press a\n", ":2: a step starts with its tick"},
      {"10 press turbo\n", ":1: no gamepad button is called 'turbo'"},
      {"10 stick 1\n", ":1: stick takes X and Y"},
      {"# a comment\n\n10 wiggle a\n", ":3: steps are press, release or stick, not 'wiggle'"},
      {"20 press a\n10 release a\n", ":2: ticks must not go back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path p = script(c.text);
    TestPad pad;
    std::string error;
    EXPECT_FALSE(pad.open(p.string(), error));
    EXPECT_EQ(error, p.string() + c.message);
    fs::remove(p);
  }
  TestPad pad;
  std::string error;
  // With no file there is no line to name, so this message has a form of its own.
  EXPECT_FALSE(pad.open("/nonexistent/menus.pad", error));
  EXPECT_EQ(error, "test pad script /nonexistent/menus.pad cannot be read");
}

TEST(TestPad, AGoodScriptAttachesAGameControllerThatPressesItsButtons) {
  ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const fs::path p = script("# A, then the d-pad\n1 press a\n2 release a\n2 press dpup\n");
  {
    // The pad lives in this scope so that its destructor runs while the controller subsystem is
    // still up, which lets the joystick count be checked afterwards. The controller is closed
    // before the pad goes.
    TestPad pad;
    std::string error;
    ASSERT_TRUE(pad.open(p.string(), error)) << error;
    // Exactly one joystick means that device index 0 below is the scripted pad.
    ASSERT_EQ(SDL_NumJoysticks(), 1);
    ASSERT_TRUE(SDL_IsGameController(0)) << "SDL maps the virtual pad itself";
    SDL_GameController* c = SDL_GameControllerOpen(0);
    ASSERT_NE(c, nullptr);
    pad.at(1);
    // SDL reports button states as of its last update, so each at() needs one before the buttons
    // are read.
    SDL_GameControllerUpdate();
    EXPECT_EQ(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A), 1);
    // Two steps share tick 2, and this one call applies both: A goes up and the d-pad goes down.
    pad.at(2);
    SDL_GameControllerUpdate();
    EXPECT_EQ(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A), 0);
    EXPECT_EQ(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP), 1);
    SDL_GameControllerClose(c);
  }
  EXPECT_EQ(SDL_NumJoysticks(), 0) << "the pad goes with its script";
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  fs::remove(p);
}

}  // namespace
}  // namespace hs
