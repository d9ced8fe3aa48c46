// The real binary against hostile surroundings: full disks, planted links, no
// display, endless or enormous input, terminal escapes in files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;

using Outcome = hs::CommandResult;  // out: stdout and stderr

// `env` goes before the binary (an `env -u ...` prefix); a run that hangs is
// stopped after 20 s and reports status 124.
Outcome run(const std::string& args, const std::string& env = "") {
  return hs::runCommand(env + " timeout 20 " + std::string(HS_BINARY) + " " + args + " 2>&1");
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A scratch folder with assets made from the built ones (levels copied, so a test
// may spoil one) and an empty save folder.
struct Folder {
  explicit Folder(const char* tag) {
    root = fs::temp_directory_path() / (std::string("hs-hard-") + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "save");
    fs::create_directories(root / "assets");
    for (const char* sub : {"images", "sounds", "music"})
      if (fs::is_directory(fs::path(HS_ASSET_DIR) / sub))
        fs::create_directory_symlink(fs::path(HS_ASSET_DIR) / sub, root / "assets" / sub);
    fs::copy(fs::path(HS_ASSET_DIR) / "levels", root / "assets" / "levels", fs::copy_options::recursive);
    fs::copy_file(fs::path(HS_ASSET_DIR) / "settings.json", root / "assets" / "settings.json");
  }
  ~Folder() { fs::remove_all(root); }
  std::string common() const {
    return "--headless --assets " + (root / "assets").string() + " --save-dir " + (root / "save").string();
  }
  fs::path save(const char* name) const { return root / "save" / name; }
  fs::path level(int n) const {
    char file[16];
    std::snprintf(file, sizeof file, "level%02d.tmj", n);
    return root / "assets" / "levels" / file;
  }
  fs::path root;
};

// A file system with no room left: a small tmpfs filled to the brim. Mounting
// needs root (as CI runs); elsewhere the test says so and uses /dev/full only.
struct FullDisk {
  FullDisk() {
    dir = fs::temp_directory_path() / ("hs-full-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!mounted) return;
    std::string block(4096, 'x');
    int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }
  ~FullDisk() {
    if (mounted) ::umount(dir.c_str());
    fs::remove_all(dir);
  }
  fs::path dir;
  bool mounted = false;
};

// Every output file is checked through its close: a write that did not land is a
// message naming the file and exit status 2, and no empty file is left claiming success.
TEST(Hardening, AnOutputThatCannotBeWrittenIsExitStatusTwo) {
  Folder f("full");
  FullDisk disk;
  std::vector<std::string> targets = {"/dev/full"};
  if (disk.mounted)
    targets.push_back((disk.dir / "out").string());
  else
    std::printf("note: cannot mount a tmpfs here (not root?); checking /dev/full only\n");
  const char* options[] = {"--record", "--audio-log", "--screenshot", "--overview", "--dump"};
  for (const std::string& target : targets) {
    for (const char* option : options) {
      Outcome r = run(f.common() + " --level 1 --frames 5 " + option + " " + target);
      EXPECT_EQ(r.status, 2) << option << " " << target << "\n" << r.out;
      EXPECT_NE(r.out.find("cannot write " + target), std::string::npos) << option << " " << target << "\n" << r.out;
      if (target != "/dev/full") {
        EXPECT_FALSE(fs::exists(target)) << option << ": a half-written file was left";
      }
    }
  }
}

TEST(Hardening, PlantedLinksInTheSaveFolderAreNotFollowed) {
  Folder f("links");
  const fs::path victim = f.root / "victim.txt";
  std::ofstream(victim) << "precious";
  for (const char* name : {".write-test", "progress.json.tmp"}) fs::create_symlink(victim, f.save(name));
  Outcome r = run(f.common() + " --frames 2");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(slurp(victim), "precious");
  EXPECT_EQ(slurp(f.save("progress.json")), "{\"a\":1,\"z\":0}\n");
}

// Without a display SDL would fall back to drawing nowhere and run unseen for ever.
TEST(Hardening, NoDisplayWithoutHeadlessIsAMessageAndExitTwo) {
  Folder f("nodisplay");
  const std::string args = "--assets " + (f.root / "assets").string() + " --save-dir " + (f.root / "save").string();
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy";
  Outcome r = run(args, noDisplay);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
  // A driver the user chose is the user's business. (The offscreen driver's GL
  // libraries, opened and closed by SDL, leave allocations the leak checker of a
  // sanitizer build would count against the game.)
  Outcome chosen = run(args + " --frames 3", noDisplay + " SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0");
  EXPECT_EQ(chosen.status, 0) << chosen.out;
}

TEST(Hardening, LimitsOnWhatIsRead) {
  Folder f("limits");
  const fs::path dir = f.root;
  std::ofstream(dir / "endless.replay") << "1 tap 10 10\n9223372036854775807 end\n";
  {
    std::ofstream bad(dir / "bad.replay");
    for (int i = 0; i < 100000; ++i) bad << "x\n";
  }
  {
    std::ofstream huge(dir / "huge.replay");
    huge << "1 end\n";
    for (int i = 0; i < (20 << 20) / 64; ++i) huge << "# " << std::string(61, 'x') << "\n";
  }
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"a device as the replay", [] {}, "--replay /dev/zero", 2, "/dev/zero: cannot be read (not a regular file)"},
      {"an end tick beyond any run", [] {}, "--replay " + (dir / "endless.replay").string(), 2,
       "'9223372036854775807' is not a tick (a whole number from 1 to 100000000)"},
      {"a replay over the size cap", [] {}, "--replay " + (dir / "huge.replay").string(), 2, "bytes, more than"},
      {"a FIFO as the store", [&] { ::mkfifo(f.save("progress.json").c_str(), 0644); }, "--frames 2", 0,
       "progress.json cannot be read (not a regular file)"},
      {"a FIFO as the settings", [&] { ::mkfifo(f.save("settings.json").c_str(), 0644); }, "--frames 2", 0,
       "settings.json: cannot be read (not a regular file)"},
  };
  for (const Case& c : cases) {
    fs::remove(f.save("progress.json"));
    fs::remove(f.save("settings.json"));
    c.setup();
    Outcome r = run(f.common() + " " + c.args);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << "\n" << r.out.substr(0, 2000);
  }

  // A replay of 100,000 bad lines prints 20 of them and counts the rest.
  Outcome r = run(f.common() + " --replay " + (dir / "bad.replay").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_LT(std::count(r.out.begin(), r.out.end(), '\n'), 30) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("99980 more faults"), std::string::npos) << r.out.substr(0, 2000);
}

// An escape sequence in a file could retitle or clear the player's terminal.
TEST(Hardening, ControlCharactersFromFilesAreEscaped) {
  Folder f("escapes");
  {
    std::ifstream in(f.level(2));
    nlohmann::json level = nlohmann::json::parse(in);
    for (auto& p : level["properties"])
      if (p["name"] == "backdropImage") p["value"] = "\x1b]0;pwned\x07";
    std::ofstream(f.level(2)) << level.dump();
  }
  std::ofstream(f.save("settings.json")) << "{\"\\u001b[2J\": 1}";
  std::ofstream(f.root / "escape.replay") << "1 jump \x1b[2J\x9b"
                                             "31m\n";
  Outcome r = run(f.common() + " --frames 2");
  EXPECT_EQ(r.status, 0) << r.out;
  Outcome replay = run(f.common() + " --replay " + (f.root / "escape.replay").string());
  EXPECT_EQ(replay.status, 2) << replay.out;
  r.out += replay.out;
  for (const char* says : {"level02.tmj", "settings.json", "escape.replay"})
    EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;
  EXPECT_NE(r.out.find("\\x1b]0;pwned\\x07"), std::string::npos) << r.out;
  for (char c : r.out) {
    auto u = static_cast<unsigned char>(c);
    EXPECT_FALSE((u < 0x20 && c != '\n') || u == 0x7f || u == 0x9b) << "a raw control character " << int(u);
  }
}

TEST(Hardening, AFaultyLevelAskedForByNumberIsExitTwoWithItsFault) {
  Folder f("level");
  std::ofstream(f.level(4)) << "{ \"layers\": ";
  Outcome r = run(f.common() + " --level 4 --frames 5");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("level 4 cannot be played: " + f.level(4).string() + ": not valid JSON"), std::string::npos)
      << r.out;
  fs::remove(f.level(5));
  r = run(f.common() + " --level 5 --frames 5");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("level 5 cannot be played: " + f.level(5).string() + ": no level file"), std::string::npos)
      << r.out;
}

TEST(Hardening, ABadValueInTheStoreNamesTheFile) {
  Folder f("storename");
  std::ofstream(f.save("progress.json")) << "{\"a\": 99, \"z\": 0}";
  Outcome r = run(f.common() + " --frames 2");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("saved progress " + f.save("progress.json").string() + ": highest level \"a\" = 99"),
            std::string::npos)
      << r.out;
}

// A progress file nested 70000 deep: saving it back would overflow the writer's
// stack when level 1 is completed. It is left alone and the level plays on.
TEST(Hardening, ADeepStoreIsLeftAloneAndPlayGoesOn) {
  Folder f("deepstore");
  const std::string deep = "{\"a\":1,\"z\":0,\"note\":" + std::string(70000, '[') + std::string(70000, ']') + "}";
  std::ofstream(f.save("progress.json")) << deep;
  Outcome r = run(f.common() + " --level 1 --replay " + HS_SOURCE_DIR + "/levels/replays/level01.replay");
  EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("saved progress " + f.save("progress.json").string() +
                       " cannot be read (nested more than 64 arrays or objects deep)"),
            std::string::npos)
      << r.out.substr(0, 2000);
  EXPECT_TRUE(slurp(f.save("progress.json")) == deep) << "the file was rewritten";
}

// A relative HOME would put the saves under whatever folder the game was started
// in; it is ignored, as a relative XDG folder is, and the message says why.
TEST(Hardening, ARelativeHomeKeepsNoSavesAndSaysWhy) {
  Folder f("relhome");
  Outcome r =
      hs::runCommand("cd " + f.root.string() + " && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=relhome timeout 20 " +
                     HS_BINARY + " --headless --frames 2 --assets " + (f.root / "assets").string() + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(fs::exists(f.root / "relhome")) << r.out;
  EXPECT_NE(r.out.find("no folder for saved progress could be found (HOME is relhome, not a full path"),
            std::string::npos)
      << r.out;
}

// The window tests' pad script: a fault of the script is not one of the window,
// so its message does not send the player to --headless.
TEST(Hardening, ABadTestPadScriptIsItsOwnMessage) {
  Folder f("pad");
  Outcome r = run(f.common().substr(std::string("--headless ").size()) + " --frames 2",
                  "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
                  "HAMMERSTONE_TEST_PAD=" +
                      f.root.string());
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("test pad script " + f.root.string() + " cannot be read (not a regular file: a folder)"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("try --headless"), std::string::npos) << r.out;
}

// A closed terminal sends SIGHUP: the game ends as it does on SIGTERM, closing
// its window and remembering it, instead of dying with the window forgotten.
TEST(Hardening, AHangUpEndsTheGameAsSigtermDoes) {
  Folder f("hangup");
  const fs::path config = f.root / "config";
  for (const char* sig : {"HUP", "TERM"}) {
    SCOPED_TRACE(sig);
    fs::remove_all(config);
    Outcome r = hs::runCommand("env XDG_CONFIG_HOME=" + config.string() +
                               " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 sh -c '" +
                               "timeout 20 " + HS_BINARY + " --assets " + (f.root / "assets").string() +
                               " --save-dir " + (f.root / "save").string() +
                               " --frames 100000 & p=$!; sleep 1; kill -" + sig + " $p; wait $p; echo status $?' 2>&1");
    EXPECT_NE(r.out.find("status 0"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_regular_file(config / "hammerstone" / "window.json")) << r.out;
  }
}

// Two games on one save folder: a window plays level 5 on the window's clock
// while a headless game completes level 10 and unlocks 11. The window saves its
// level 6 last, and level 11 stays open.
TEST(Hardening, TwoGamesOnOneSaveFolderBothKeepWhatTheyEarned) {
  Folder f("twogames");
  std::ofstream(f.save("progress.json")) << "{\"a\":1,\"z\":0}";
  const std::string replays = std::string(HS_SOURCE_DIR) + "/levels/replays/";
  const std::string save = " --assets " + (f.root / "assets").string() + " --save-dir " + (f.root / "save").string();
  Outcome r = hs::runCommand("env -u XDG_CONFIG_HOME HOME=" + f.root.string() +
                             " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 sh -c '" +
                             "timeout 60 " + HS_BINARY + save + " --level 5 --replay " + replays +
                             "level05.replay & w=$!; sleep 1; " + "timeout 60 " + HS_BINARY + " --headless" + save +
                             " --level 10 --replay " + replays + "level10.replay; echo headless $?; cat " +
                             f.save("progress.json").string() + "; wait $w; echo window $?' 2>&1");
  EXPECT_NE(r.out.find("headless 0\n{\"a\":11,\"z\":0}"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("window 0"), std::string::npos) << r.out;
  EXPECT_EQ(slurp(f.save("progress.json")), "{\"a\":11,\"z\":0}\n");
}

}  // namespace
