// The real binary as a desktop user meets it: --help and --version, messages on
// standard error, and the user's files where the XDG base directories put them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/cli.h"
#include "support/command.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the binary under `env` (VAR=value ...), standard output and error apart.
Outcome run(const std::string& env, const std::string& args, const fs::path& errFile) {
  // The shell sends standard error to errFile, so what runCommand collects is standard output
  // alone. The redirection empties the file on each run, which lets a test reuse one path for
  // several runs.
  Outcome r;
  const hs::CommandResult c = hs::runCommand("env " + env + " " + HS_BINARY + " " + args + " 2>" + errFile.string());
  r.status = c.status;
  r.out = c.out;
  std::ifstream in(errFile);
  std::stringstream s;
  s << in.rdbuf();
  r.err = s.str();
  return r;
}

// A home folder for one test, emptied on construction and deleted on destruction. The path depends
// on the process id alone, so two of these alive at once in one process would share a folder and
// the first to go would delete it for both.
struct Home {
  fs::path path = fs::temp_directory_path() / ("hs-user-" + std::to_string(::getpid()));
  Home() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Home() { fs::remove_all(path); }
  // Both XDG variables are unset rather than left alone, since values from the tester's own
  // session would otherwise lead the binary away from this HOME.
  std::string env() const { return "-u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=" + path.string(); }
};

const std::string kAssets = std::string("--assets ") + HS_ASSET_DIR;

TEST(UserFiles, HelpExplainsEveryOptionOfTheUsageAndVersionLeadsWithTheVersion) {
  Home home;
  Outcome help = run(home.env(), "--help", home.path / "err");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // The option names come from the usage text linked into the test, the explanations from the
  // running binary, so an option added to one and forgotten in the other shows up here.
  const std::string u = hs::usage();
  const auto at = help.out.find("Options:");
  ASSERT_NE(at, std::string::npos);
  // Searching only from this heading on means that an option mentioned earlier in the help does
  // not count as explained.
  const std::string optionLines = help.out.substr(at);
  int options = 0;
  // The hyphen in the set keeps a name such as --save-dir in one match. The space added in the
  // search below stops a short name from being found as the start of a longer one.
  const std::regex option("--[a-z-]+");
  for (std::sregex_iterator it(u.begin(), u.end(), option), end; it != end; ++it, ++options)
    EXPECT_NE(optionLines.find(it->str() + " "), std::string::npos) << it->str() << " is not explained";
  // Without this an empty usage text would run the loop zero times and pass.
  EXPECT_GT(options, 10);
  for (const char* part : {"Controls:", "Gamepad:", "progress.json", "Exit status"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;

  Outcome version = run(home.env(), "--version", home.path / "err");
  EXPECT_EQ(version.status, 0);
  // Only the first line is compared; if there is no newline, find gives npos and substr takes the
  // whole output.
  EXPECT_EQ(version.out.substr(0, version.out.find('\n')), std::string("hammerstone ") + HS_VERSION);
  EXPECT_EQ(version.err, "");
}

TEST(UserFiles, ErrorsGoToStandardErrorAfterTheProgramsName) {
  Home home;
  // An unknown option, a level number that is refused and an option with its value left out all
  // have to end in the same status and form of message.
  for (const char* args : {"--no-such-option", "--level 31", "--frames"}) {
    SCOPED_TRACE(args);
    Outcome r = run(home.env(), std::string("--headless ") + args, home.path / "err");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "") << "nothing on standard output";
    // With a start position of 0, rfind can match only at the very beginning, so this is a
    // starts-with test.
    EXPECT_EQ(r.err.rfind("hammerstone: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << "points to the help";
  }
}

TEST(UserFiles, SavesInTheDataFolderSettingsFromTheConfigFolderTheSaveFolderWins) {
  Home home;
  const fs::path config = home.path / ".config/hammerstone";
  fs::create_directories(config);
  std::ofstream(config / "settings.json") << R"({"moreGamesUrl": "https://config.example/games"})";
  // A tap on the more-games button, headless: the address it would open shows the setting.
  const fs::path replay = home.path / "more.replay";
  // The tap comes at frame 2 and the run ends at frame 3, so the message about the address has to
  // appear within that short run.
  std::ofstream(replay) << "2 tap 90 280\n3 end\n";
  const std::string args = "--headless --print-state --replay " + replay.string() + " " + kAssets;

  Outcome r = run(home.env(), args, home.path / "err");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("would open https://config.example/games"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_regular_file(home.path / ".local/share/hammerstone/hammerstone/progress.json"));
  EXPECT_FALSE(fs::exists(config / "window.json")) << "headless runs have no window to remember";

  // The save folder's settings.json, read before the config folder existed, still wins.
  const fs::path saves = home.path / "saves";
  fs::create_directories(saves);
  std::ofstream(saves / "settings.json") << R"({"moreGamesUrl": "https://saves.example/games"})";
  // Both settings files exist by now and name different addresses, so the one printed tells which
  // file won.
  r = run(home.env(), args + " --save-dir " + saves.string(), home.path / "err");
  EXPECT_NE(r.err.find("would open https://saves.example/games"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_regular_file(saves / "progress.json"));

  // A bad config file is named, and the game carries on.
  std::ofstream(config / "settings.json") << "{ broken";
  // Without --save-dir the other settings file is out of play, and the broken one has to be read.
  r = run(home.env(), args, home.path / "err");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find((config / "settings.json").string() + ": not a JSON object"), std::string::npos) << r.err;
}

}  // namespace
