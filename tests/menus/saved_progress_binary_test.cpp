// Saved progress survives a restart of the real game: one run completes a level
// or changes the layout, the next run, on the same save folder, starts with it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;

using Outcome = hs::CommandResult;

// Runs the game without a window and waits for its result. Error output is dropped, so the text
// searched later is standard output alone. The arguments are joined without quoting, so paths
// among them must not contain spaces.
Outcome run(const std::string& args) {
  return hs::runCommand(std::string(HS_BINARY) + " --headless " + args + " 2>/dev/null");
}

// Finds a quoted key followed directly by a colon and a whole number, so "gameState":-10 gives
// -10. A missing key gives -1000, which no test expects, and so shows up as a failed comparison.
int stateNumber(const std::string& out, const char* key) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(std::string("\"") + key + "\":(-?\\d+)"))) return -1000;
  return std::stoi(m[1]);
}

// The temporary stream closes at the end of the statement, so the text is complete before the game
// is started to read it.
void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// Parsing is told not to throw. An unreadable dump or an unknown name gives a null value, and a
// field looked up in that is null too, so the caller's comparison fails instead of the test
// crashing.
nlohmann::json sceneObject(const fs::path& dump, const std::string& name) {
  std::ifstream in(dump);
  nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
  if (d.is_discarded()) return {};
  for (const auto& o : d["scene"])
    if (o["name"] == name) return o;
  return {};
}

// A folder for one test: assets made from the game's own, and a save folder.
struct Folder {
  // The process id in the name keeps test runs going on at the same time apart; clearing the
  // folder first covers an id that is used again.
  Folder() {
    root = fs::temp_directory_path() / ("hs-menus-restart-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "levels");
    fs::create_directories(root / "save");
    for (const char* sub : {"images", "sounds", "music"}) {
      // Built assets are linked, not copied. A kind that has not been built gets an empty folder,
      // so the game still finds the directory.
      const fs::path built = fs::path(HS_ASSET_DIR) / sub;
      if (fs::is_directory(built))
        fs::create_directory_symlink(built, root / "assets" / sub);
      else
        fs::create_directories(root / "assets" / sub);
    }
  }
  // remove_all deletes the links themselves and does not follow them, so the built assets stay.
  ~Folder() { fs::remove_all(root); }
  std::string assets() const { return (root / "assets").string(); }
  std::string save() const { return (root / "save").string(); }
  fs::path root;
};

// Level 1 as shipped, but with the cave over the caveman's start, so that its
// first frame completes it; and level 2, the shipped level 1 unchanged.
bool writeLevels(const Folder& f) {
  std::ifstream in(fs::path(HS_SOURCE_DIR) / "levels" / "level01.tmj");
  nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
  if (level.is_discarded()) return false;
  // Written before the cave is moved below, which is what keeps level 2 a plain copy.
  write(f.root / "assets" / "levels" / "level02.tmj", level.dump());
  // Both pointers lead into level itself, so a change made through cave is part of the text dumped
  // at the end.
  nlohmann::json* cave = nullptr;
  const nlohmann::json* start = nullptr;
  for (auto& layer : level["layers"])
    if (layer["name"] == "markers")
      for (auto& o : layer["objects"]) {
        if (o["name"] == "cave") cave = &o;
        if (o["name"] == "playerStart") start = &o;
      }
  if (!cave || !start) return false;
  // Centres are lined up, not corners, because the two rectangles may differ in size. With a start
  // at x 40 and width 20 the centre is 50, and a cave 60 wide then goes to x 20.
  const double cx = (*start)["x"].get<double>() + (*start)["width"].get<double>() / 2;
  const double cy = (*start)["y"].get<double>() + (*start)["height"].get<double>() / 2;
  (*cave)["x"] = cx - (*cave)["width"].get<double>() / 2;
  (*cave)["y"] = cy - (*cave)["height"].get<double>() / 2;
  write(f.root / "assets" / "levels" / "level01.tmj", level.dump());
  return true;
}

// The two runs share nothing but the save folder, so whatever the second one knows of level 1 was
// read from disk.
TEST(SavedProgressAcrossRuns, CompletedLevelIsUnlockedAtTheNextStart) {
  Folder f;
  ASSERT_TRUE(writeLevels(f));
  const std::string common = " --assets " + f.assets() + " --save-dir " + f.save() + " --print-state";

  write(f.root / "finish.replay", "10 end\n");
  Outcome first = run("--level 1 --replay " + (f.root / "finish.replay").string() + common);
  ASSERT_EQ(first.status, 0) << first.out;
  // An ASSERT, since the second run says nothing about saving unless the first really reached the
  // stage-complete state.
  ASSERT_EQ(stateNumber(first.out, "gameState"), -10) << "level 1 was completed\n" << first.out;

  // A fresh process: the title, then world 1's level select.
  write(f.root / "look.replay", "1 tap 380 280\n2 tap 120 180\n4 end\n");
  const fs::path dump = f.root / "dump.json";
  // Started without a level, so it opens on the title; the two taps hit the play button and then
  // world 1, which leads to state -3.
  Outcome second = run("--replay " + (f.root / "look.replay").string() + " --dump " + dump.string() + common);
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(stateNumber(second.out, "maxlevel"), 2) << second.out;
  EXPECT_EQ(stateNumber(second.out, "gameState"), -3) << second.out;
  // Progress 2 opens exactly the first two buttons: the second shows its number and the third
  // still shows the lock.
  EXPECT_EQ(sceneObject(dump, "levelButton2")["image"], "images/level2button.png");
  EXPECT_EQ(sceneObject(dump, "levelButton3")["image"], "images/levellockbutton.png");
}

// Level 2 is used because the altered level 1 would be completed in its first frame, before the
// pause button could be tapped.
TEST(SavedProgressAcrossRuns, LayoutChosenInThePauseMenuIsUsedAtTheNextStart) {
  Folder f;
  ASSERT_TRUE(writeLevels(f));
  const std::string common = " --assets " + f.assets() + " --save-dir " + f.save() + " --print-state";

  // Pause, then the control button.
  write(f.root / "layout.replay", "2 tap 450 30\n3 tap 320 100\n5 end\n");
  Outcome first = run("--level 2 --replay " + (f.root / "layout.replay").string() + common);
  ASSERT_EQ(first.status, 0) << first.out;
  // State 1 is the pause, where the control button leaves the game; anywhere else the tap would
  // not have switched the layout.
  ASSERT_EQ(stateNumber(first.out, "gameState"), 1) << first.out;

  write(f.root / "idle.replay", "2 end\n");
  const fs::path dump = f.root / "dump.json";
  Outcome second = run("--replay " + (f.root / "idle.replay").string() + " --dump " + dump.string() + common);
  ASSERT_EQ(second.status, 0) << second.out;
  std::ifstream in(dump);
  nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(d.is_discarded());
  // Checks the value that was read back as well as its effect: the right button at 75, and the
  // left one mirrored once.
  EXPECT_EQ(d["state"]["controlLayout"], 1);
  EXPECT_EQ(sceneObject(dump, "rightButton")["x"], 75);
  EXPECT_EQ(sceneObject(dump, "leftButton")["xScale"], -1);
}

// The shipped level 1 played to its cave by its recorded play-through.
TEST(SavedProgressAcrossRuns, RecordedPlayThroughOfLevel1UnlocksLevel2ForTheNextStart) {
  // The recording and the built images may both be absent, and the test is then skipped rather
  // than failed.
  const fs::path replay = fs::path(HS_SOURCE_DIR) / "levels" / "replays" / "level01.replay";
  if (!fs::exists(replay)) GTEST_SKIP() << "no recorded play-through of level 1 yet";
  if (!fs::is_directory(fs::path(HS_ASSET_DIR) / "images")) GTEST_SKIP() << "assets not built";
  Folder f;
  // Takes the shipped assets and not the folder's, so the real level 1 is played; only the saves
  // go to the temporary folder.
  const std::string common = std::string(" --assets ") + HS_ASSET_DIR + " --save-dir " + f.save() + " --print-state";
  Outcome first = run("--level 1 --replay " + replay.string() + common);
  ASSERT_EQ(first.status, 0) << first.out;
  write(f.root / "idle.replay", "2 end\n");
  Outcome second = run("--replay " + (f.root / "idle.replay").string() + common);
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(stateNumber(second.out, "maxlevel"), 2) << second.out;
}

}  // namespace
