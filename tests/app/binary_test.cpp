// The real binary, headless, as a player's tools and CI run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;

using Outcome = hs::CommandResult;  // out: stdout and stderr

// Puts `env` directly before the binary's path, so a caller passes whole shell assignments that
// end in a space. The `2>&1` folds stderr into `out`, which lets the tests look for messages and
// state in one string.
Outcome run(const std::string& args, const std::string& env = "") {
  return hs::runCommand(env + std::string(HS_BINARY) + " " + args + " 2>&1");
}

// The tag keeps the tests of one process apart and the process id keeps parallel runs apart. A
// folder left by an earlier process with the same id is wiped first. The destructor deletes
// everything, so a test must read its output files while the object lives.
struct TempDir {
  fs::path path;
  explicit TempDir(const char* tag) {
    path = fs::temp_directory_path() / (std::string("hs-bin-") + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

const std::string kAssets = std::string("--assets ") + HS_ASSET_DIR;

TEST(Binary, HeadlessPrintsTheTitleState) {
  TempDir saves("title");
  Outcome r = run("--headless --frames 60 --print-state --save-dir " + saves.path.string() + " " + kAssets);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"gameState\":-1"), std::string::npos) << r.out;
  // One tick per frame: 60 frames end at tick 60.
  EXPECT_NE(r.out.find("\"tick\":60"), std::string::npos) << r.out;
}

TEST(Binary, ScreenshotWithoutAnyDisplay) {
  TempDir saves("shot");
  fs::path png = saves.path / "title.png";
  Outcome r = run("--headless --frames 2 --screenshot " + png.string() + " --save-dir " + saves.path.string() + " " +
                  kAssets + " --window-scale 2");
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream in(png, std::ios::binary);
  // 24 bytes reach just past a PNG's size: 8 of signature, 4 of chunk length, 4 of chunk type,
  // then width at 16 and height at 20. The zero fill makes an absent or short file fail the checks
  // below.
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  EXPECT_EQ(head[1], 'P');
  EXPECT_EQ(head[2], 'N');
  EXPECT_EQ(head[3], 'G');
  // PNG numbers have their high byte first. A width of 960 is stored as 0, 0, 3, 192, which gives
  // 3 * 256 + 192.
  auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  EXPECT_EQ(be32(16), 960);
  EXPECT_EQ(be32(20), 640);
}

TEST(Binary, BadInputGivesOneClearMessage) {
  TempDir saves("bad");
  fs::path settingsDir = saves.path / "with-settings";
  fs::create_directories(settingsDir);
  // The temporary stream closes at the end of this statement, so the broken text is on disk before
  // the binary starts.
  std::ofstream(settingsDir / "settings.json") << "{ broken";
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  // Status 2 goes with input the run cannot do without, status 0 with trouble it reports and then
  // carries on from. No folder can be made under /proc, even by root, so that case holds for every
  // user.
  const Case cases[] = {
      {"--bogus", 2, "unknown option '--bogus'"},
      {"--headless --assets /nonexistent/assets", 2, "assets folder /nonexistent/assets is missing"},
      {"--headless --replay /nonexistent/r.replay " + kAssets, 2, "/nonexistent/r.replay: cannot be read"},
      {"--headless --save-dir /proc/hs-cannot " + kAssets, 0, "save folder /proc/hs-cannot cannot be written"},
      {"--headless --save-dir " + settingsDir.string() + " " + kAssets, 0,
       "settings " + (settingsDir / "settings.json").string() + ": not a JSON object"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST(Binary, AReplayIsRecordedAndPlaysTheSameState) {
  TempDir dir("replay");
  fs::path replay = dir.path / "in.replay";
  // Each line starts with its tick. The `end` line stops the run at tick 40, so no --frames is
  // needed.
  std::ofstream(replay) << "3 tap 380 280\n5 key down back\n40 end\n";
  fs::path recorded = dir.path / "out.replay";
  std::string common = "--headless --print-state " + kAssets + " --save-dir " + dir.path.string();
  Outcome first = run(common + " --replay " + replay.string() + " --record " + recorded.string());
  ASSERT_EQ(first.status, 0) << first.out;
  // Plays the recording, not the hand-written file, so an event lost or moved while recording can
  // show up as a different state.
  Outcome second = run(common + " --replay " + recorded.string());
  ASSERT_EQ(second.status, 0) << second.out;
  // Takes the text from the last state line on, so messages printed before it don't count. Without
  // a state line `substr` throws and the test fails.
  auto state = [](const std::string& out) { return out.substr(out.rfind("{\"tick\"")); };
  EXPECT_EQ(state(first.out), state(second.out));
}

}  // namespace

namespace {

TEST(Binary, StateLineCountsTheEnemiesALevelPlaces) {
  TempDir saves("alive");
  Outcome r = run("--headless --level 1 --frames 2 --print-state --save-dir " + saves.path.string() + " " + kAssets);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"currentLevel\":1,\"levelRunning\":1"), std::string::npos) << r.out;
  // The closing brace ends the number: without it a count of 40 would pass as 4.
  EXPECT_NE(r.out.find("\"enemiesAlive\":4}"), std::string::npos) << r.out;  // level 1's four, not the parked spares
}

}  // namespace

// An overview is a picture of the level, nothing more: with neither a display nor
// a sound device to be had it still draws, where a window or the mixer would fail.
TEST(Binary, OverviewOpensNoWindowNorSoundDevice) {
  TempDir saves("overview");
  fs::path png = saves.path / "level10.png";
  // Runs without --headless, so it is --overview alone that must keep SDL's video and sound
  // closed.
  Outcome r = run("--level 10 --overview " + png.string() + " --save-dir " + saves.path.string() + " " + kAssets,
                  "SDL_VIDEODRIVER=nosuchdriver SDL_AUDIODRIVER=nosuchdriver ");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("window"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("audio"), std::string::npos) << r.out;
  std::ifstream in(png, std::ios::binary);
  std::array<unsigned char, 4> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  EXPECT_EQ(head[1], 'P');
  EXPECT_EQ(head[2], 'N');
  EXPECT_EQ(head[3], 'G');
}
