// The window reads the level files after its first frame: a level tapped through
// the menus must still load, and a faulty file must still be reported. The real
// binary in a real (dummy-driver) window, with its own assets folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;

using Outcome = hs::CommandResult;  // out: stdout and stderr

Outcome run(const std::string& cmd) { return hs::runCommand(cmd + " 2>&1"); }

TEST(WindowStartUp, LevelsReadAfterTheFirstFrameStillLoadAndReport) {
  const fs::path dir = fs::temp_directory_path() / ("hs-window-start-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path assets = dir / "assets";
  fs::create_directories(assets);
  for (const char* sub : {"images", "sounds", "music", "settings.json"})
    fs::create_symlink(fs::path(HS_ASSET_DIR) / sub, assets / sub);
  fs::copy(fs::path(HS_ASSET_DIR) / "levels", assets / "levels");
  fs::remove(assets / "levels" / "level05.tmj");
  std::ofstream(assets / "levels" / "level05.tmj") << "{ \"width\": ";

  struct Case {
    const char* name;
    const char* replay;  // play, world 1, level 1
  };
  const Case cases[] = {
      {"a tap a screen", "1 tap 380 280\n3 tap 120 180\n5 tap 80 100\n40 end\n"},
      {"every tap before the first frame", "1 tap 380 280\n1 tap 120 180\n1 tap 80 100\n40 end\n"},
  };
  for (const Case& c : cases) {
    const fs::path saves = dir / "saves";
    fs::remove_all(saves);
    fs::create_directories(saves);
    std::ofstream(dir / "menus.replay") << c.replay;
    Outcome r = run("env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(HS_BINARY) + " --print-state" +
                    " --replay " + (dir / "menus.replay").string() + " --save-dir " + saves.string() + " --assets " +
                    assets.string());
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find("\"currentLevel\":1,\"levelRunning\":1"), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find("level05.tmj"), std::string::npos) << c.name << ": no word of the faulty file\n" << r.out;
  }
  fs::remove_all(dir);
}

// The title's two large pictures are decoded while the window opens: one broken
// and one missing must still be named once each, and the game go on.
TEST(WindowStartUp, TitlePicturesDecodedAheadStillReportWhenFaulty) {
  const fs::path dir = fs::temp_directory_path() / ("hs-window-ahead-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path assets = dir / "assets";
  fs::create_directories(assets / "images");
  for (const char* sub : {"sounds", "music", "levels", "settings.json"})
    fs::create_symlink(fs::path(HS_ASSET_DIR) / sub, assets / sub);
  for (const auto& e : fs::directory_iterator(fs::path(HS_ASSET_DIR) / "images"))
    if (e.path().filename() != "mountains1.png" && e.path().filename() != "title1.png")
      fs::create_symlink(e.path(), assets / "images" / e.path().filename());
  std::ofstream(assets / "images" / "mountains1.png") << "not a picture";
  fs::create_directories(dir / "saves");
  std::ofstream(dir / "title.replay") << "20 end\n";
  Outcome r = run("env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(HS_BINARY) + " --print-state" +
                  " --replay " + (dir / "title.replay").string() + " --save-dir " + (dir / "saves").string() +
                  " --assets " + assets.string());
  EXPECT_EQ(r.status, 0) << r.out;
  for (const std::string& line : {"image " + assets.string() + "/images/mountains1.png cannot be decoded",
                                  "missing image " + assets.string() + "/images/title1.png"}) {
    const std::size_t at = r.out.find(line);
    EXPECT_NE(at, std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(r.out.find(line, at + 1), std::string::npos) << line << ": said twice\n" << r.out;
  }
  fs::remove_all(dir);
}

}  // namespace
