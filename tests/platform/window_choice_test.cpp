// The remembered window: what the game writes it reads back, and a damaged file
// is named and ignored.
#include "platform/window_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace hs {
namespace {

namespace fs = std::filesystem;

// The name depends on the process alone, so two of these alive at once in one process would share
// a directory and delete each other's files; each test here holds one. The constructor clears
// leftovers but makes nothing, so a test that writes there itself must call create_directories
// first.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("hs-window-" + std::to_string(::getpid()));
  Folder() { fs::remove_all(path); }
  ~Folder() { fs::remove_all(path); }
};

TEST(WindowChoice, WhatIsSavedIsReadBackIntoAFolderMadeForIt) {
  Folder f;
  const std::string file = (f.path / "hammerstone" / "window.json").string();
  CapturingConsole console;
  // The folder does not exist at this point, so the save has to make two levels: the temporary one
  // and hammerstone inside it.
  ASSERT_TRUE(saveWindowChoice(file, {1280, 720, true}, console));
  WindowChoice c = loadWindowChoice(file, console);
  EXPECT_EQ(c.width, 1280);
  EXPECT_EQ(c.height, 720);
  EXPECT_TRUE(c.fullscreen);
  EXPECT_TRUE(console.lines.empty());
  EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST(WindowChoice, AMissingFileIsAFirstRunAndSaysNothing) {
  CapturingConsole console;
  WindowChoice c = loadWindowChoice("/nonexistent/window.json", console);
  EXPECT_EQ(c.width, 0);
  EXPECT_FALSE(c.fullscreen);
  EXPECT_TRUE(console.lines.empty());
}

TEST(WindowChoice, BadValuesAreNamedAndTheRestIsKept) {
  struct Case {
    const char* text;
    int width, height;
    bool fullscreen;
    const char* message;  // empty: none
  };
  // Width and height stand or fall together, while fullscreen is judged alone: a height of 99999
  // drops the good width of 960 too, giving 0 by 0, yet fullscreen stays true.
  const Case cases[] = {
      {"not json", 0, 0, false, "not a JSON object"},
      {"[960, 640]", 0, 0, false, "not a JSON object"},
      {R"({"width": 960, "height": 640, "fullscreen": "yes"})", 960, 640, false,
       "\"fullscreen\" must be true or false"},
      {R"({"width": 20, "height": 640})", 0, 0, false, "\"width\" is not a whole number from 160 to 16384"},
      {R"({"width": 960.5, "height": 640})", 0, 0, false, "\"width\" is not a whole number"},
      {R"({"width": 960, "height": 99999, "fullscreen": true})", 0, 0, true, "\"height\" is not a whole number"},
      {R"({"width": 960, "height": 640, "colour": 3})", 960, 640, false, ""},  // a later version's key
  };
  Folder f;
  fs::create_directories(f.path);
  const std::string file = (f.path / "window.json").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the load; opening it also truncates what the previous case left.
    std::ofstream(file) << c.text;
    CapturingConsole console;
    WindowChoice got = loadWindowChoice(file, console);
    EXPECT_EQ(got.width, c.width);
    EXPECT_EQ(got.height, c.height);
    EXPECT_EQ(got.fullscreen, c.fullscreen);
    if (*c.message) {
      ASSERT_EQ(console.lines.size(), 1u);
      EXPECT_NE(console.lines[0].find(file), std::string::npos) << "names the file";
      EXPECT_NE(console.lines[0].find(c.message), std::string::npos) << console.lines[0];
    } else {
      EXPECT_TRUE(console.lines.empty());
    }
  }
}

TEST(WindowChoice, AFolderThatCannotBeMadeIsReported) {
  Folder f;
  fs::create_directories(f.path);
  // A plain file as the parent makes the folder impossible to create even for root, which a
  // permission bit would not.
  std::ofstream(f.path / "blocker") << "a file where a folder should be";
  CapturingConsole console;
  EXPECT_FALSE(saveWindowChoice((f.path / "blocker" / "window.json").string(), {960, 640, false}, console));
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_NE(console.lines[0].find("window settings not kept"), std::string::npos);
}

}  // namespace
}  // namespace hs
