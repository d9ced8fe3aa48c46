// Every recorded play-through levels/replays/levelNN.replay completes its level
// in the real binary: started with --level NN on a fresh save, it must end with the
// next level unlocked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;

// A run passes on its exit status and on the maxlevel it prints, so the test sees a level
// completed only through the state dump.
TEST(LevelReplays, EachRecordedPlayThroughCompletesItsLevel) {
  const fs::path dir = fs::path(HS_SOURCE_DIR) / "levels" / "replays";
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no replays yet";
  int played = 0;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::smatch m;
    const std::string name = file.filename().string();
    // The whole name has to match, so level7.replay or a stray note in the folder is passed over.
    // m points into name, which therefore has to be a variable that outlives it.
    if (!std::regex_match(name, m, std::regex(R"(level(\d\d)\.replay)"))) continue;
    const int level = std::stoi(m[1]);
    // The process id and level keep runs apart. Clearing the folder first matters because a
    // leftover save could already hold a higher maxlevel and pass for a completed level.
    const fs::path saves = fs::temp_directory_path() / ("hs-replay-" + std::to_string(::getpid()) + "-" + m[1].str());
    fs::remove_all(saves);
    std::string cmd = std::string(HS_BINARY) + " --headless --print-state --level " + std::to_string(level) +
                      " --replay " + file.string() + " --save-dir " + saves.string() + " --assets " + HS_ASSET_DIR +
                      " 2>/dev/null";
    const hs::CommandResult r = hs::runCommand(cmd);
    const std::string& out = r.out;
    fs::remove_all(saves);
    EXPECT_EQ(r.status, 0) << name << "\n" << out;
    std::smatch ml;
    // This has to be fatal because ml[1] is read next; one missing maxlevel therefore also ends
    // the test for the replays still to come.
    ASSERT_TRUE(std::regex_search(out, ml, std::regex(R"("maxlevel":(\d+))"))) << name << "\n" << out;
    EXPECT_GT(std::stoi(ml[1]), level) << name << " did not complete its level:\n" << out;
    ++played;
  }
  if (played == 0) GTEST_SKIP() << "no level replays yet";
}

}  // namespace
