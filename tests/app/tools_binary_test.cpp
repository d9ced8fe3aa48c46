// The replay finder and the level checker from outside: bad numbers are refused
// with a message, the finder's output is written as the game writes its saves,
// and level text reaches the terminal escaped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(HS_BINARY).parent_path();

hs::CommandResult tool(const std::string& name, const std::string& args) {
  return hs::runCommand("timeout 120 " + (kBuild / name).string() + " " + args + " 2>&1");
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Scratch {
  Scratch() {
    dir = fs::temp_directory_path() / ("hs-tools-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
  fs::path dir;
};

TEST(FinderOptions, BadNumbersAreRefusedWithAMessage) {
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"99999999999", "the level must be 1..30, not 99999999999"},
      {"31", "the level must be 1..30, not 31"},
      {"1 --jobs 100000", "--jobs takes a number of threads from 1 to "},
      {"1 --jobs 0", "--jobs takes a number of threads from 1 to "},
      {"1 --jobs 2.5", "--jobs takes a number of threads"},
      {"1 --time-limit 0", "--time-limit takes seconds, more than 0"},
      {"1 --time-limit -1", "--time-limit takes seconds, more than 0"},
      {"1 --time-limit nan", "--time-limit takes seconds"},
      {"1 --polish -3", "--polish takes seconds, from 0"},
      {"1 --max-ticks 0", "--max-ticks takes a number of ticks from 1 to 100000000, not '0'"},
      {"1 --max-ticks -5", "--max-ticks takes a number of ticks from 1 to 100000000, not '-5'"},
      {"1 --max-ticks 99999999999999999999", "--max-ticks takes a number of ticks"},
      {"1 --seed -1", "--seed takes a whole number from 0 to 4294967295"},
      {"1 --level 40", "--level takes a level number from 1 to 30"},
      {"1 --jobs", "--jobs takes a number of threads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const hs::CommandResult r = tool("findreplay", c.args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(std::string("findreplay: ") + c.says), std::string::npos) << r.out;
  }
}

// -o names a file to replace: a device node, a FIFO, a folder or a link is left
// as it is; a link planted at the old temporary's name leads nowhere; a
// successful run leaves only the replay.
TEST(FinderOptions, TheOutputIsWrittenAsTheGameWritesItsSaves) {
  Scratch s;
  const std::string fixture = std::string(HS_SOURCE_DIR) + "/tools/findreplay/fixture.tmj --level 1 --jobs 2";
  const fs::path victim = s.dir / "victim.txt";
  std::ofstream(victim) << "precious";
  const fs::path device = s.dir / "device";
  if (::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) != 0) ::mkfifo(device.c_str(), 0600);  // not root
  fs::create_symlink(victim, s.dir / "link.replay");
  fs::create_directory(s.dir / "folder.replay");
  for (const char* name : {"device", "link.replay", "folder.replay"}) {
    SCOPED_TRACE(name);
    struct stat before {};
    ASSERT_EQ(::lstat((s.dir / name).c_str(), &before), 0);
    const hs::CommandResult r = tool("findreplay", fixture + " -o " + (s.dir / name).string());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(" is not a regular file; it is not replaced"), std::string::npos) << r.out;
    struct stat after {};
    ASSERT_EQ(::lstat((s.dir / name).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
  }
  EXPECT_EQ(slurp(victim), "precious");

  const fs::path out = s.dir / "found.replay";
  fs::create_symlink(victim, s.dir / "found.replay.part");
  std::ofstream(out) << "an older replay\n";
  const hs::CommandResult r = tool("findreplay", fixture + " --time-limit 60 -o " + out.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(slurp(victim), "precious");
  EXPECT_NE(slurp(out).find(" end\n"), std::string::npos);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(s.dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"device", "folder.replay", "found.replay", "found.replay.part",
                                            "link.replay", "victim.txt"}));
}

// A map property named with terminal escapes: both tools print it as the game
// does, "\x1b", never the raw byte that would retitle or clear the terminal.
TEST(ToolMessages, LevelTextIsEscaped) {
  Scratch s;
  nlohmann::json level = nlohmann::json::parse(std::ifstream(std::string(HS_SOURCE_DIR) + "/levels/level01.tmj"));
  level["properties"].push_back({{"name", "evil\x1b]0;PWNED\x07\x1b[2J"}, {"type", "int"}, {"value", 1}});
  const fs::path file = s.dir / "level01.tmj";
  std::ofstream(file) << level.dump();
  const hs::CommandResult check = tool("levelcheck", file.string());
  const hs::CommandResult find = tool("findreplay", file.string() + " --time-limit 1");
  for (const hs::CommandResult* r : {&check, &find}) {
    EXPECT_NE(r->out.find("evil\\x1b]0;PWNED\\x07\\x1b[2J"), std::string::npos) << r->out;
    for (char c : r->out) {
      const auto u = static_cast<unsigned char>(c);
      EXPECT_FALSE((u < 0x20 && c != '\n' && c != '\r') || u == 0x7f) << "a raw control character " << int(u);
    }
  }
}

}  // namespace
