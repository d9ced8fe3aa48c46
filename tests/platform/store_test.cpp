#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/console.h"
#include "platform/store.h"
#include "support/child.h"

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

// A store that exists but cannot be read is never replaced: the player's 17 levels
// stay on disk, the run goes on with what is in memory. Each way of failing is real:
// a file the user may not read (as root the check drops to `nobody`), a folder where
// the file should be (open works, read fails), a FIFO (a read would block for ever)
// and a file over the size cap.
TEST(FileStore, AStoreThatCannotBeReadIsNeverOverwritten) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool asNobody;
    const char* why;
  };
  const std::string kept = "{\"a\":17,\"z\":1}";
  const Case cases[] = {
      {"no read permission",
       [&](const fs::path& f) {
         std::ofstream(f) << kept;
         ::chmod(f.c_str(), 0200);
       },
       true, "Permission denied"},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, false, "not a regular file"},
      {"a FIFO", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }, false, "not a regular file"},
      {"too large",
       [&](const fs::path& f) {
         std::ofstream out(f);
         out << "{\"a\":17,\"z\":1,\"note\":\"" << std::string(2 << 20, 'x') << "\"}";
       },
       false, "bytes"},
      // The writer recurses once per level: saving this back would overflow the stack.
      {"nested too deep",
       [&](const fs::path& f) {
         std::ofstream(f) << "{\"a\":17,\"z\":1,\"note\":" << std::string(70000, '[') << std::string(70000, ']') << "}";
       },
       false, "nested more than 64"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ::chmod(dir.path.c_str(), 0777);
    const fs::path file = dir.path / "progress.json";
    c.make(file);
    struct stat before {};
    ::stat(file.c_str(), &before);
    const std::string said = inChild(c.asNobody, [&]() -> std::string {
      CapturingConsole console;
      FileStore store(file.string(), console);
      if (store.get("a")) return "a value was read";
      if (store.save({{"a", 1}, {"z", 0}})) return "the save claims to have written";
      if (store.get("a") != 1) return "the run lost the value in memory";
      if (console.lines.empty()) return "no message";
      if (console.lines[0].find(file.string()) == std::string::npos ||
          console.lines[0].find(c.why) == std::string::npos)
        return "message: " + console.lines[0];
      return {};
    });
    if (said == "cannot drop root") {
      std::printf("note: cannot become nobody here; the permission case proves nothing as root\n");
      continue;
    }
    EXPECT_EQ(said, "") << c.name;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0) << c.name << ": the store was moved or removed";
    EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": the store was replaced";
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.name;
    if (S_ISREG(after.st_mode) && after.st_size < 100) {
      EXPECT_EQ(slurp(file), kept) << c.name;
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"progress.json"}) << c.name << ": something else was written";
  }
}

TEST(FileStore, KeysTheGameDoesNotOwnSurviveASave) {
  TempDir dir;
  CapturingConsole console;
  const fs::path file = dir.path / "progress.json";
  std::ofstream(file) << R"({"a": 3, "note": "my best run", "future": {"stars": [1, 2]}, "big": 1.5e300})";
  FileStore store(file.string(), console);
  EXPECT_EQ(store.get("a"), 3);
  EXPECT_TRUE(store.save({{"a", 4}}));
  EXPECT_EQ(slurp(file), "{\"a\":4,\"big\":1.5e+300,\"future\":{\"stars\":[1,2]},\"note\":\"my best run\"}\n");
  EXPECT_TRUE(console.lines.empty()) << console.lines[0];  // keys it never asks for are none of its business
}

// A link planted in a shared save folder under a name the game writes must not
// lead its writes to the link's target.
TEST(FileStore, APlantedLinkIsNeverFollowed) {
  TempDir dir;
  CapturingConsole console;
  const fs::path victim = dir.path / "victim.txt";
  std::ofstream(victim) << "precious";
  const fs::path file = dir.path / "progress.json";
  for (const char* name : {"progress.json.tmp", ".progress.json.tmp", ".write-test"})
    fs::create_symlink(victim, dir.path / name);
  FileStore store(file.string(), console);
  EXPECT_TRUE(store.save({{"a", 2}}));
  EXPECT_EQ(slurp(victim), "precious");
  EXPECT_EQ(slurp(file), "{\"a\":2}\n");
  EXPECT_TRUE(fs::is_symlink(dir.path / "progress.json.tmp"));
}

// Two games saving into one folder while a third reads: every read is one whole
// save or the other, never a mix of both.
TEST(FileStore, TwoWritersAndAReaderNeverSeeAMixedFile) {
  TempDir dir;
  const std::string file = (dir.path / "progress.json").string();
  const std::string one = std::string(40000, '1') + "\n", two = std::string(60000, '2') + "\n";
  std::string error;
  ASSERT_TRUE(writeFileAtomically(file, one, error)) << error;
  std::atomic<bool> done{false};
  std::atomic<int> failedWrites{0};
  auto writer = [&](const std::string& text) {
    std::string why;
    for (int i = 0; i < 300; ++i)
      if (!writeFileAtomically(file, text, why)) ++failedWrites;
  };
  int mixed = 0, reads = 0;
  std::thread reader([&] {
    while (!done) {
      std::string got = slurp(file);
      ++reads;
      if (got != one && got != two) ++mixed;
    }
  });
  std::thread a(writer, one), b(writer, two);
  a.join();
  b.join();
  done = true;
  reader.join();
  EXPECT_EQ(failedWrites, 0);
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"progress.json"});
}

// Two games on one folder: each saves what it earned, and neither takes back what
// the other earned. The highest level keeps the higher of the two; the layout is
// the last writer's; a key neither saved stays as the file has it.
TEST(FileStore, TwoGamesOnOneFolderKeepTheBestOfBoth) {
  TempDir dir;
  CapturingConsole console;
  const fs::path file = dir.path / "progress.json";
  std::ofstream(file) << R"({"a":1,"z":0})";
  FileStore window(file.string(), console), headless(file.string(), console);
  window.keepHighest("a", 1, 31);
  headless.keepHighest("a", 1, 31);
  ASSERT_TRUE(headless.save({{"a", 11}}));
  std::ofstream(dir.path / "elsewhere.json") << R"({"a":11,"z":0,"note":"by hand"})";
  fs::rename(dir.path / "elsewhere.json", file);
  ASSERT_TRUE(window.save({{"a", 2}}));
  EXPECT_EQ(window.get("a"), 11) << "the run learns the higher level too";
  ASSERT_TRUE(window.save({{"z", 1}}));
  EXPECT_EQ(slurp(file), "{\"a\":11,\"note\":\"by hand\",\"z\":1}\n");
  ASSERT_TRUE(headless.save({{"z", 0}}));
  EXPECT_EQ(slurp(file), "{\"a\":11,\"note\":\"by hand\",\"z\":0}\n");
  // A value no game writes is damage, not progress: the save replaces it.
  std::ofstream(file) << R"({"a":99,"z":0})";
  ASSERT_TRUE(window.save({{"a", 3}}));
  EXPECT_EQ(slurp(file), "{\"a\":3,\"z\":0}\n");
  EXPECT_TRUE(console.lines.empty()) << console.lines[0];
}

// The same, racing: two games saving rising levels into one folder while a reader
// watches. Without the folder's lock one re-reads, the other writes, and the first
// then writes its older view back: the level seen on disk goes down.
TEST(FileStore, RacingSavesNeverLowerTheLevelOnDisk) {
  TempDir dir;
  const std::string file = (dir.path / "progress.json").string();
  std::atomic<bool> done{false};
  std::atomic<int> failed{0};
  auto game = [&](int first) {
    CapturingConsole console;
    FileStore store(file, console);
    store.keepHighest("a", 1, 1000);
    for (int level = first; level <= 600; level += 2)
      if (!store.save({{"a", level}, {first == 1 ? "odd" : "even", level}})) ++failed;
  };
  int lowered = 0, reads = 0;
  std::thread reader([&] {
    double seen = 0;
    while (!done) {
      const nlohmann::json d = nlohmann::json::parse(slurp(file), nullptr, false);
      if (!d.is_object() || !d.contains("a")) continue;
      ++reads;
      if (d["a"].get<double>() < seen) ++lowered;
      seen = std::max(seen, d["a"].get<double>());
    }
  });
  std::thread odd(game, 1), even(game, 2);
  odd.join();
  even.join();
  done = true;
  reader.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(lowered, 0) << "of " << reads << " reads";
  EXPECT_EQ(slurp(file), "{\"a\":600,\"even\":600,\"odd\":599}\n");
}

// A save killed between its temporary and the rename leaves the temporary; the
// next start removes it, and only what a save of this file would have made.
TEST(FileStore, TemporariesOfAKilledRunAreRemovedAtStart) {
  TempDir dir;
  CapturingConsole console;
  const fs::path file = dir.path / "progress.json";
  std::ofstream(file) << R"({"a":4})";
  std::ofstream(dir.path / ".progress.json.Ab3xYz") << R"({"a":5})";
  std::ofstream(dir.path / ".progress.json.mine") << "not of the game's making";
  std::ofstream(dir.path / ".settings.json.Qq1234") << "another file's";
  fs::create_symlink(file, dir.path / ".progress.json.Lk9876");
  FileStore store(file.string(), console);
  EXPECT_EQ(store.get("a"), 4);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".progress.json.Lk9876", ".progress.json.mine", ".settings.json.Qq1234",
                                            "progress.json"}));
}

// A file right at the size cap: the save would come out a byte over it (its
// newline), and the next start could not read it back. It is refused instead.
TEST(FileStore, ASaveThatWouldPassTheSizeCapIsRefused) {
  TempDir dir;
  CapturingConsole console;
  const fs::path file = dir.path / "progress.json";
  const std::string head = "{\"a\":3,\"z\":1,\"note\":\"";
  const std::string text = head + std::string(kMaxStoreBytes - head.size() - 2, 'x') + "\"}";
  std::ofstream(file) << text;
  FileStore store(file.string(), console);
  EXPECT_EQ(store.get("a"), 3);
  EXPECT_FALSE(store.save({{"a", 4}}));
  EXPECT_EQ(store.get("a"), 4) << "the run plays on with it";
  EXPECT_TRUE(slurp(file) == text);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_NE(console.lines[0].find("would be 1048577 bytes, more than the 1048576 it may hold"), std::string::npos)
      << console.lines[0];
}

}  // namespace
}  // namespace hs
