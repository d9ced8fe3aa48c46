// The remembered window: what the game writes it reads back, and a damaged file
// is named and ignored.
#include "platform/window_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/files.h"

namespace hs {
namespace {

namespace fs = std::filesystem;

// A scratch folder named by process id and cleared at both ends of a test, so leftovers of an
// earlier test are not picked up. The constructor only deletes: a test that writes files in it
// directly must create it first.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("hs-window-" + std::to_string(::getpid()));
  Folder() { fs::remove_all(path); }
  ~Folder() { fs::remove_all(path); }
};

TEST(WindowChoice, WhatIsSavedIsReadBackIntoAFolderMadeForIt) {
  Folder f;
  const std::string file = (f.path / "hammerstone" / "window.json").string();
  CapturingConsole console;
  // Neither the scratch folder nor hammerstone inside it exists yet, so the save has to create
  // both levels before it can write.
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
  // Width and height stand or fall together, while fullscreen is judged by itself. With height
  // 99999 the good width 960 is dropped too, giving 0 x 0, yet fullscreen stays true; with
  // fullscreen "yes" the size survives and fullscreen falls back to false. An unknown key is
  // passed over in silence.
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
    // The unnamed stream truncates the last case's text and closes at the end of this statement,
    // so the whole text is written before the load.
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
  // A regular file in the folder's place stops the save for root as well, which a folder without
  // write permission would not do.
  std::ofstream(f.path / "blocker") << "a file where a folder should be";
  CapturingConsole console;
  EXPECT_FALSE(saveWindowChoice((f.path / "blocker" / "window.json").string(), {960, 640, false}, console));
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_NE(console.lines[0].find("window settings not kept"), std::string::npos);
}

TEST(WindowChoice, SizesBeyondTheReadersLimitsAreBroughtWithinThemWhenSaved) {
  struct Case {
    int width, height, keptWidth, keptHeight;
  };
  // The two sides are clamped separately to 160..16384: 20000 x 300 becomes 16384 x 300, and 160 x
  // 16384, on both limits, passes unchanged. 0 x 0 becomes 160 x 160, so a save does not write the
  // 0 that a load gives for no size.
  const Case cases[] = {{100, 60, 160, 160}, {20000, 300, 16384, 300}, {160, 16384, 160, 16384}, {0, 0, 160, 160}};
  Folder f;
  const std::string file = (f.path / "window.json").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    CapturingConsole console;
    ASSERT_TRUE(saveWindowChoice(file, {c.width, c.height, false}, console));
    WindowChoice got = loadWindowChoice(file, console);
    EXPECT_EQ(got.width, c.keptWidth);
    EXPECT_EQ(got.height, c.keptHeight);
    EXPECT_TRUE(console.lines.empty()) << "the reader takes what the writer wrote: " << console.lines[0];
  }
}

// A file the game cannot read is the user's: reported, and marked to be left as it is.
TEST(WindowChoice, AFileThatCannotBeReadIsReportedAndLeftAlone) {
  Folder f;
  fs::create_directories(f.path);
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // The last three texts are well-formed JSON, so the refusal must come from size, depth or
  // permission and not from syntax. The nested one is about 40000 bytes, shorter than the 70000
  // used to pass the cap. The FIFO has no writer, so a plain blocking open for reading would hang
  // the test instead of failing it.
  const std::vector<Case> cases = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"over the cap", [](const fs::path& p) { std::ofstream(p) << std::string(70000, ' ') << "{}"; }},
      {"nested too deep",
       [](const fs::path& p) { std::ofstream(p) << "{\"note\":" << std::string(20000, '[') << std::string(20000, ']') << "}"; }},
      {"mode 000",
       [](const fs::path& p) {
         // A good size on purpose: if the file were read after all, the width would come back as
         // 960 and not 0.
         std::ofstream(p) << R"({"width": 960, "height": 640})";
         fs::permissions(p, fs::perms::none);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "mode 000" && ::geteuid() == 0) continue;  // root reads it anyway
    const fs::path file = f.path / "window.json";
    fs::remove_all(file);
    c.make(file);
    CapturingConsole console;
    WindowChoice got = loadWindowChoice(file.string(), console);
    EXPECT_TRUE(got.leftAlone);
    EXPECT_EQ(got.width, 0);
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find(file.string() + ": cannot be read"), std::string::npos) << console.lines[0];
    EXPECT_NE(console.lines[0].find("left as it is"), std::string::npos) << console.lines[0];
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
  }
}

TEST(WindowChoice, ALinkIsWrittenThroughToItsTarget) {
  Folder f;
  fs::create_directories(f.path / "config");
  fs::create_directories(f.path / "dotfiles");
  struct Case {
    const char* name;
    bool targetExists;
  };
  for (const Case c : {Case{"a link to a file", true}, Case{"a link to a file not made yet", false}}) {
    SCOPED_TRACE(c.name);
    const fs::path link = f.path / "config" / "window.json", target = f.path / "dotfiles" / "window.json";
    // Removes the link itself and not what it points to, hence the second call. Neither call minds
    // a missing path, as on the first pass.
    fs::remove(link);
    fs::remove(target);
    if (c.targetExists) std::ofstream(target) << "{}";
    // A relative target is resolved from the folder that holds the link and not from the working
    // folder, so it leads from config to dotfiles beside it.
    fs::create_symlink("../dotfiles/window.json", link);
    CapturingConsole console;
    ASSERT_TRUE(saveWindowChoice(link.string(), {1024, 600, true}, console));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link is kept";
    WindowChoice got = loadWindowChoice(target.string(), console);
    EXPECT_EQ(got.width, 1024);
    EXPECT_TRUE(got.fullscreen);
    // The link is the only entry in config, so no temporary was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.path / "config"), fs::directory_iterator()), 1);
  }
}

// A run killed between writing its temporary and renaming it leaves the
// temporary; the next start removes it, and nothing else.
TEST(WindowChoice, TemporariesOfAKilledRunAreRemovedAtStart) {
  Folder f;
  fs::create_directories(f.path);
  const fs::path file = f.path / "window.json";
  std::string error;
  // Two stopped writes leave temporaries but no window.json, as the rename never happened; that is
  // why window.json is not in the expected list below.
  ASSERT_TRUE(writeFileAtomically(file.string(), "{}", error, /*stopBeforeRename=*/true)) << error;
  ASSERT_TRUE(writeFileAtomically(file.string(), "{}", error, /*stopBeforeRename=*/true)) << error;
  // Each name misses ".window.json." plus six characters in one point: a suffix of four, no
  // leading dot, another file's name, a suffix of seven.
  const std::vector<std::string> others = {".window.json.keep", "window.json.Ab12Cd", ".progress.json.Ab12Cd",
                                           ".window.json.Ab12Cde"};
  for (const std::string& name : others) std::ofstream(f.path / name) << "not ours";
  // This name does fit, Folder being six letters, so only its being a folder keeps it.
  fs::create_directory(f.path / ".window.json.Folder");
  CapturingConsole console;
  loadWindowChoice(file.string(), console);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(f.path)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = others;
  expected.push_back(".window.json.Folder");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace hs
