#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/console.h"
#include "platform/store.h"

namespace hs {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("hs-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  static inline int counter = 0;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FileStore, SavesSurviveARestart) {
  TempDir dir;
  CapturingConsole console;
  const std::string file = (dir.path / "progress.json").string();
  {
    FileStore store(file, console);
    EXPECT_FALSE(store.get("a"));
    EXPECT_TRUE(store.save({{"a", 4}}));
    EXPECT_TRUE(store.save({{"z", 1}}));
  }
  FileStore again(file, console);
  EXPECT_EQ(again.get("a"), 4);
  EXPECT_EQ(again.get("z"), 1);
  EXPECT_EQ(slurp(file), "{\"a\":4,\"z\":1}\n");
  EXPECT_TRUE(console.lines.empty());
}

TEST(FileStore, ASaveInterruptedBeforeTheRenameLeavesTheOldFileWhole) {
  TempDir dir;
  CapturingConsole console;
  const std::string file = (dir.path / "progress.json").string();
  FileStore store(file, console);
  store.save({{"a", 7}});
  const std::string before = slurp(file);
  store.failBeforeRename = true;
  store.save({{"a", 8}});
  EXPECT_EQ(slurp(file), before);
  FileStore reread(file, console);
  EXPECT_EQ(reread.get("a"), 7);
}

TEST(FileStore, AnUnreadableFileIsMovedAsideWithAMessage) {
  struct Case {
    const char* text;
    const char* why;
  };
  for (const Case& c : {Case{"{\"a\": 3", "not JSON"}, Case{"[1,2]", "not a JSON object"}, Case{"", "not JSON"}}) {
    TempDir dir;
    CapturingConsole console;
    const fs::path file = dir.path / "progress.json";
    std::ofstream(file) << c.text;
    FileStore store(file.string(), console);
    EXPECT_FALSE(store.get("a")) << c.text;
    ASSERT_FALSE(store.movedAside().empty());
    EXPECT_EQ(slurp(store.movedAside()), c.text);  // nothing the player had is lost
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find(file.string()), std::string::npos);
    EXPECT_NE(console.lines[0].find(c.why), std::string::npos);
    EXPECT_NE(console.lines[0].find(store.movedAside()), std::string::npos);
    store.save({{"a", 1}});
    EXPECT_EQ(slurp(store.movedAside()), c.text);
  }
}

TEST(FileStore, ANonNumberValueIsReportedAndIgnored) {
  TempDir dir;
  CapturingConsole console;
  const fs::path file = dir.path / "progress.json";
  std::ofstream(file) << "{\"a\": \"lots\", \"z\": 1}";
  FileStore store(file.string(), console);
  EXPECT_FALSE(store.get("a"));
  EXPECT_EQ(store.get("z"), 1);
  EXPECT_TRUE(console.contains("\"a\" is not a number"));
}

TEST(FileStore, AFolderThatCannotBeWrittenGivesAMessageNotACrash) {
  CapturingConsole console;
  FileStore store("/proc/hs-no-such-dir/progress.json", console);
  EXPECT_FALSE(store.save({{"a", 2}}));
  EXPECT_EQ(store.get("a"), 2);  // the run goes on with the value
  EXPECT_TRUE(console.contains("could not save progress"));
}

}  // namespace
}  // namespace hs
