/*
 * Feeds the command line and replay parsers with text in memory and checks the values or the error
 * messages they give back. Neither parser is expected to throw or exit: a bad command line shows
 * in `error`, a bad replay in `faults`, and an empty one means success. The tests on bad input
 * look for a piece of the message, so its wording is part of what they hold fixed.
 */
#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/replay.h"

namespace hs {
namespace {

// Puts a program name in front, as argv[0]. No null pointer follows the last argument, so the
// count alone bounds the array.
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
  // The numbers sit just outside their ranges (31 for 1 to 30, 0 for 1 to 8), and `1x` checks that
  // digits followed by other text are refused whole.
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
  // Seven lines give five events: the comment line gives none, and `end` only sets endTick.
  ASSERT_EQ(r.replay.events.size(), 5u);
  EXPECT_EQ(r.replay.endTick, 150);
  // The file opens with tick 3, yet the first event has tick 1, so the parser sorts by tick.
  EXPECT_EQ(r.replay.events[0].tick, 1);
  EXPECT_EQ(r.replay.events[1].event.finger, 2);
  EXPECT_EQ(r.replay.events[2].event.type, InputEvent::Type::Tap);
  EXPECT_EQ(r.replay.events[3].event.key, "right");  // file order kept within a tick
  EXPECT_EQ(r.replay.events[4].event.type, InputEvent::Type::Suspend);
  // Writes each event back as a line and reads it again. Only the count is compared, not the
  // fields.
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

// What a replay may not ask for: a finger beyond int (once silently cut), a tick
// beyond the longest run --frames allows.
TEST(Replay, NumbersOutOfRangeAreFaultsNotCut) {
  struct Case {
    const char* line;
    const char* says;
  };
  // 4294967297 is 2^32 + 1, which cut to 32 bits would become finger 1. 9223372036854775807 still
  // fits a signed 64-bit number, so only the range check can refuse it.
  const Case cases[] = {
      {"5 touch began 1 2 4294967297", "finger '4294967297' is not a whole number from 0 to 2147483647"},
      {"5 touch began 1 2 -1", "finger '-1' is not a whole number from 0 to 2147483647"},
      {"9223372036854775807 end", "'9223372036854775807' is not a tick (a whole number from 1 to 100000000)"},
      {"100000001 key down a", "is not a tick (a whole number from 1 to 100000000)"},
  };
  for (const Case& c : cases) {
    ReplayRead r = parseReplay(std::string(c.line) + "\n", "r.replay");
    ASSERT_EQ(r.faults.size(), 1u) << c.line;
    EXPECT_NE(r.faults[0].find(c.says), std::string::npos) << r.faults[0];
  }
  // The largest tick and finger allowed, both accepted. The event after the `end` line shows that
  // `end` need not come last in the file.
  ReplayRead most = parseReplay("100000000 end\n5 touch began 1 2 2147483647\n", "r.replay");
  EXPECT_TRUE(most.faults.empty());
  EXPECT_EQ(most.replay.endTick, 100000000);
}

}  // namespace
}  // namespace hs
