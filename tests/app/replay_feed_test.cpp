// The replay feed: which events reach which tick, and how a run ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/replay.h"
#include "support/player_fixtures.h"

namespace hs::test {
namespace {

std::vector<std::string> keys(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const InputEvent& e : events) out.push_back(e.key);
  return out;
}

TEST(ReplayFeed, HandsEachEventToItsTickInFileOrderThenTheLiveOnes) {
  const std::vector<ReplayEvent> events = {{1, keyDown("a")}, {1, keyDown("b")}, {3, keyDown("c")}, {5, keyDown("d")}};
  using Ticks = std::vector<std::vector<std::string>>;
  struct Case {
    const char* name;
    long from;
    Ticks expected;
  } cases[] = {
      {"from the start", 0, {{"a", "b"}, {}, {"c"}, {}, {"d", "live"}}},
      {"after tick 2, what it held is played", 2, {{"c"}, {}, {"d", "live"}, {"live"}, {"live"}}},
  };
  for (const Case& c : cases) {
    ReplayFeed feed(events, -1, c.from);
    Ticks got;
    for (int i = 0; i < 5; ++i) {
      const bool live = feed.tick() + 1 >= 5;
      got.push_back(keys(feed.next(live ? std::vector<InputEvent>{keyDown("live")} : std::vector<InputEvent>{})));
    }
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(feed.tick(), c.from + 5) << c.name;
    EXPECT_FALSE(feed.over()) << c.name << ": a feed without an end goes on";
  }
}

// A run of N ticks is N - 1 whole ticks and the frame of the last: the state it
// reports is what that frame left, before any step moves the caveman on.
TEST(ReplayFeed, TheLastTickTakesNoPhysicsStep) {
  const long kTicks = 12;
  auto rising = [](Harness& h) {
    playLevel(h, flatLevel());
    h.tick();  // loads the level
    h.g().physics.setVelocity(h.g().player.obj, 60, -300);
  };
  Harness fed;
  rising(fed);
  const std::vector<ReplayEvent> none;
  ReplayFeed feed(none, kTicks);
  while (!feed.over()) feed.play(fed.runner);
  EXPECT_EQ(feed.tick(), kTicks);

  Harness byHand;
  rising(byHand);
  byHand.ticks(kTicks - 1);
  byHand.frame();
  EXPECT_EQ(man(fed).x, man(byHand).x);
  EXPECT_EQ(man(fed).y, man(byHand).y);
  EXPECT_EQ(manVelocity(fed), manVelocity(byHand));
  step(byHand);
  EXPECT_NE(man(fed).y, man(byHand).y) << "one more step would have moved him";
}

}  // namespace
}  // namespace hs::test
