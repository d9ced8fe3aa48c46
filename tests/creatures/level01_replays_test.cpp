// Level 1 lost to each of its enemy kinds and to hunger, and won at the cave, in
// the real binary: each replay of levels/replays/level01*.replay is played
// headless from a fresh save, and the game context it dumps at its end tells
// what killed the caveman, or where he ended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Scratch {
  fs::path path;
  explicit Scratch(const std::string& tag) {
    path = fs::temp_directory_path() / ("hs-creatures-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Scratch() { fs::remove_all(path); }
};

// Headless never draws, so the level and settings files are all it needs: an
// assets folder with an empty images/ keeps the test off the art build.
void makeAssets(const fs::path& dir) {
  fs::create_directories(dir / "images");
  fs::create_directories(dir / "levels");
  fs::copy_file(fs::path(HS_SOURCE_DIR) / "levels" / "level01.tmj", dir / "levels" / "level01.tmj");
  fs::copy_file(fs::path(HS_SOURCE_DIR) / "data" / "settings.json", dir / "settings.json");
}

struct Played {
  int status = -1;
  std::string out;
  json dump;
};

Played play(const std::string& replay, const std::string& tag) {
  Scratch dir(tag);
  makeAssets(dir.path / "assets");
  const fs::path dumpFile = dir.path / "dump.json";
  const std::string cmd = std::string(HS_BINARY) + " --headless --level 1 --replay " + replay + " --save-dir " +
                          (dir.path / "save").string() + " --assets " + (dir.path / "assets").string() + " --dump " +
                          dumpFile.string() + " --print-state 2>&1";
  Played r;
  const hs::CommandResult c = hs::runCommand(cmd);
  r.status = c.status;
  r.out = c.out;
  std::ifstream in(dumpFile);
  if (in) r.dump = json::parse(in, nullptr, false);
  return r;
}

struct Loss {
  const char* file;
  int look;  // -1: starved
};

class LevelOneLost : public ::testing::TestWithParam<Loss> {};

TEST_P(LevelOneLost, ToWhatTheReplaySays) {
  const Loss& c = GetParam();
  Played r = play(std::string(HS_SOURCE_DIR) + "/levels/replays/" + c.file, std::to_string(c.look + 1));
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  const json& man = r.dump["player"];
  const json& body = man["object"];
  EXPECT_EQ(man["health"], -10) << "dead, his death carried out";
  EXPECT_LT(body["y"].get<double>(), 500) << "not a fall out of the world";
  EXPECT_EQ(r.dump["state"]["maxlevel"], 1);

  // While he sinks the world stands still, so whoever touched him is still beside him.
  const double x = body["x"], w = body["width"];
  int touching = 0, touchingLook = -1;
  for (const json& e : r.dump["enemies"]) {
    const json& o = e["object"];
    const double ex = o["x"], ew = o["width"];
    if (e["health"].get<double>() > 0 && x + w / 2 > ex - ew / 2 - 2 && x - w / 2 < ex + ew / 2 + 2) {
      ++touching;
      touchingLook = e["look"];
    }
  }
  if (c.look < 0) {
    EXPECT_LE(r.dump["energyBar"]["health"].get<int>(), 0);
    EXPECT_EQ(touching, 0);
  } else {
    EXPECT_GT(r.dump["energyBar"]["health"].get<int>(), 0);
    EXPECT_EQ(touching, 1);
    EXPECT_EQ(touchingLook, c.look);
  }
}

INSTANTIATE_TEST_SUITE_P(Replays, LevelOneLost,
                         ::testing::Values(Loss{"level01-lost-hunger.replay", -1},
                                           Loss{"level01-lost-triceratops.replay", 2},
                                           Loss{"level01-lost-pterodactyl.replay", 1}),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           n = n.substr(std::string("level01-lost-").size());
                           return n.substr(0, n.find('.'));
                         });

TEST(Replays, LevelOneIsWonAtTheCave) {
  Played r = play(std::string(HS_SOURCE_DIR) + "/levels/replays/level01.replay", "won");
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["state"]["gameState"], -10);
  EXPECT_EQ(r.dump["state"]["maxlevel"], 2);
  EXPECT_EQ(r.dump["player"]["health"], 1);
  const json& man = r.dump["player"]["object"];
  const json& cave = r.dump["caveExit"];
  EXPECT_LT(std::abs(man["x"].get<double>() - cave["x"].get<double>()), 0.1 * 85 + 10);
  EXPECT_LT(std::abs(man["y"].get<double>() - cave["y"].get<double>()), 0.1 * 85 + 19.5);
}

}  // namespace
