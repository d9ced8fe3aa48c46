#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/replay.h"

namespace hs {
namespace {

CommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "hammerstone");
  return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, GoodLines) {
  CommandLine cl = parse({"--headless", "--level", "7", "--frames", "150", "--replay", "r.txt", "--print-state",
                          "--window-scale", "3", "--save-dir", "/tmp/x"});
  ASSERT_EQ(cl.error, "");
  EXPECT_TRUE(cl.options.headless);
  EXPECT_EQ(cl.options.level, 7);
  EXPECT_EQ(cl.options.frames, 150);
  EXPECT_EQ(cl.options.replay, "r.txt");
  EXPECT_EQ(cl.options.windowScale, 3);
  EXPECT_TRUE(cl.options.printState);
}

TEST(CommandLine, BadLinesNameWhatIsWrong) {
  struct Case {
    std::vector<const char*> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--level"}, "--level needs a value"},
      {{"--level", "31"}, "--level takes a whole number from 1 to 30"},
      {{"--level", "1x"}, "not '1x'"},
      {{"--frames", "-3"}, "--frames takes a whole number"},
      {{"--window-scale", "0"}, "--window-scale takes a whole number from 1 to 8"},
      {{"--replay", ""}, "--replay needs a non-empty value"},
      {{"--overview", "o.png"}, "--overview needs --level N"},
  };
  for (const Case& c : cases) {
    CommandLine cl = parse(c.args);
    EXPECT_NE(cl.error.find(c.says), std::string::npos) << cl.error;
  }
}

TEST(Replay, ReadsEveryKindOfLineInTickOrder) {
  ReplayRead r = parseReplay(
      "# a comment\n"
      "3 key down right   # trailing comment\n"
      "1 touch began 400 250\n"
      "1 touch moved 401.5 250 2\n"
      "2 tap 380 280\n"
      "3 suspend\n"
      "150 end\n",
      "r.replay");
  ASSERT_TRUE(r.faults.empty()) << r.faults[0];
  ASSERT_EQ(r.replay.events.size(), 5u);
  EXPECT_EQ(r.replay.endTick, 150);
  EXPECT_EQ(r.replay.events[0].tick, 1);
  EXPECT_EQ(r.replay.events[1].event.finger, 2);
  EXPECT_EQ(r.replay.events[2].event.type, InputEvent::Type::Tap);
  EXPECT_EQ(r.replay.events[3].event.key, "right");  // file order kept within a tick
  EXPECT_EQ(r.replay.events[4].event.type, InputEvent::Type::Suspend);
  for (const ReplayEvent& e : r.replay.events)
    EXPECT_EQ(parseReplay(replayLine(e.tick, e.event), "x").replay.events.size(), 1u);
}

TEST(Replay, FaultsNameFileAndLine) {
  const char* bad[] = {"0 key down a",        "x key down a", "5 key sideways a", "5 touch began 1",
                       "5 touch began 1 nan", "5 tap 1 2 3",  "5 jump",           "5 touch began 1 2 finger"};
  for (const char* line : bad) {
    ReplayRead r = parseReplay(std::string("1 key down a\n") + line + "\n", "bad.replay");
    ASSERT_EQ(r.faults.size(), 1u) << line;
    EXPECT_EQ(r.faults[0].rfind("bad.replay:2: ", 0), 0u) << r.faults[0];
  }
}

}  // namespace
}  // namespace hs
