// The window tests' scripted gamepad: a bad script is named by file and line, and
// a good one attaches a pad that SDL opens as a game controller.
#include "platform/sdl/test_pad.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/child.h"

namespace hs {
namespace {

namespace fs = std::filesystem;

// The name carries the process id, so test processes running at once do not share a file. Within
// one process each call overwrites the previous script, so a caller must be done with one before
// it asks for the next. The unnamed stream closes at the end of its statement, so the text is on
// disk before the path is returned.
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
}

// Read like every other file: capped, and never blocking on a FIFO or a device.
// Each case runs in a child stopped after 10 s, so a hang fails instead of waiting.
TEST(TestPad, TheScriptIsReadThroughTheCappedReader) {
  const fs::path dir = fs::temp_directory_path() / ("hs-pad-caps-" + std::to_string(::getpid()));
  // Leftovers of an earlier run with the same process id would make mkfifo fail.
  fs::remove_all(dir);
  fs::create_directories(dir / "a-folder");
  ::mkfifo((dir / "fifo.pad").c_str(), 0644);
  {
    std::ofstream big(dir / "big.pad");
    // Each line is 16 bytes and the loop runs once past the cap: 65537 * 16 = 1048592. Every step
    // is valid, so only the size can refuse the file.
    for (std::size_t n = 0; n <= kMaxTestPadBytes / 16; ++n) big << "1 press a      \n";
  }
  struct Case {
    std::string path;
    std::string why;
  };
  const Case cases[] = {
      {"/nonexistent/menus.pad", "No such file or directory"},
      {(dir / "fifo.pad").string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {(dir / "a-folder").string(), "not a regular file: a folder"},
      {(dir / "big.pad").string(), "1048592 bytes, more than the 1048576 it may hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A pad that opens returns "opened", which matches no expected message.
    const std::string said = inChild(false, [&] {
      TestPad pad;
      std::string error;
      return pad.open(c.path, error) ? std::string("opened") : error;
    });
    EXPECT_EQ(said, "test pad script " + c.path + " cannot be read (" + c.why + ")");
  }
  fs::remove_all(dir);
}

TEST(TestPad, AGoodScriptAttachesAGameControllerThatPressesItsButtons) {
  ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const fs::path p = script("# A, then the d-pad\n1 press a\n2 release a\n2 press dpup\n");
  {
    // The pad lives in its own block, so it is destroyed while SDL is still running and the count
    // below can see it gone.
    TestPad pad;
    std::string error;
    ASSERT_TRUE(pad.open(p.string(), error)) << error;
    // Exactly one device also means that index 0 below is this pad; a real controller plugged in
    // would fail here.
    ASSERT_EQ(SDL_NumJoysticks(), 1);
    ASSERT_TRUE(SDL_IsGameController(0)) << "SDL maps the virtual pad itself";
    SDL_GameController* c = SDL_GameControllerOpen(0);
    ASSERT_NE(c, nullptr);
    pad.at(1);
    // Button state is read as of the last update, so each at() needs one before its checks.
    SDL_GameControllerUpdate();
    EXPECT_EQ(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A), 1);
    // Both steps of tick 2 must apply, the release and the press.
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
