#include <gtest/gtest.h>

#include "platform/scene.h"

namespace hs {
namespace {

std::vector<std::string> order(const Scene& s) {
  std::vector<std::string> names;
  s.forEach([&](const Node& n, int) { names.push_back(n.name); });
  return names;
}

TEST(Scene, DrawOrderIsCreationOrderChangedOnlyByFrontAndRecreation) {
  Scene s;
  NodeId a = s.newImage("a.png", 1, 1, "a");
  NodeId g = s.newGroup("g");
  NodeId b = s.newImage("b.png", 1, 1, "b");
  NodeId c = s.newImage("c.png", 1, 1, "c");
  s.insert(g, b);
  s.insert(g, c);
  EXPECT_EQ(order(s), (std::vector<std::string>{"a", "g", "b", "c"}));
  s.toFront(a);
  EXPECT_EQ(order(s), (std::vector<std::string>{"g", "b", "c", "a"}));
  s.toFront(b);  // to the front of its own group
  EXPECT_EQ(order(s), (std::vector<std::string>{"g", "c", "b", "a"}));
  EXPECT_EQ(s.member(g, 1), c);
  EXPECT_EQ(s.member(g, 2), b);
  EXPECT_FALSE(s.member(g, 3).valid());
  s.destroy(a);
  NodeId a2 = s.newImage("a.png", 1, 1, "a");
  EXPECT_EQ(order(s), (std::vector<std::string>{"g", "c", "b", "a"}));
  EXPECT_FALSE(s.alive(a));
  EXPECT_TRUE(s.alive(a2));
}

// Release builds shrug off a stale handle; debug and sanitizer builds stop at it,
// naming the object, so the bug is found where it happens.
#ifdef NDEBUG
TEST(Scene, ADestroyedObjectIgnoresWrites) {
  Scene s;
  NodeId a = s.newImage("a.png", 10, 10, "a");
  s.destroy(a);
  s[a].visible = false;
  s.setImage(a, "b.png");
  s.toFront(a);
  NodeId b = s.newImage("b.png", 10, 10, "b");  // may reuse the slot
  EXPECT_TRUE(s[b].visible);
  EXPECT_EQ(s[b].image, "b.png");
  EXPECT_FALSE(s.alive(a));
  EXPECT_EQ(s.liveCount(), 2u);  // the stage and b
}
#else
TEST(SceneDeathTest, AStaleHandleStopsWithTheObjectsName) {
  Scene s;
  NodeId a = s.newImage("a.png", 10, 10, "playButton");
  s.destroy(a);
  s.setImage(a, "b.png");  // setImage and toFront check the handle themselves
  s.toFront(a);
  EXPECT_DEATH(s[a].visible = false, "display object 'playButton' used after it was destroyed");
  const Scene& cs = s;
  EXPECT_DEATH((void)cs[a].x, "'playButton'");
  (void)s[NodeId{}];  // an unset handle names no object: no stop
}
#endif

TEST(Scene, ImagesTakeTheWrapInForceWhenGiven) {
  Scene s;
  NodeId a = s.newImage("a.png", 10, 10);
  s.setTextureRepeat(true);
  s.setImage(a, "tile.png");
  NodeId b = s.newImage("b.png", 10, 10);
  s.setTextureRepeat(false);
  EXPECT_TRUE(s[a].repeat);
  EXPECT_TRUE(s[b].repeat);
  s.setImage(a, "plain.png");
  EXPECT_FALSE(s[a].repeat);
}

TEST(Scene, TapsGoToTheTopmostShownObjectWithAHandler) {
  Scene s;
  int hits = 0;
  NodeId under = s.newImage("u.png", 100, 100, "under");
  s[under].x = 50, s[under].y = 50;
  s[under].onTap = [&] { ++hits; };
  NodeId over = s.newImage("o.png", 20, 20, "over");
  s[over].x = 50, s[over].y = 50;
  s[over].onTap = [&] { ++hits; };
  NodeId deco = s.newImage("d.png", 200, 200, "decoration");  // no handler: not in the way
  s[deco].x = 50, s[deco].y = 50;
  EXPECT_EQ(s.hitTest(50, 50), over);
  EXPECT_EQ(s.hitTest(10, 10), under);
  s[over].visible = false;
  EXPECT_EQ(s.hitTest(50, 50), under);
  NodeId g = s.newGroup("g");
  s.insert(g, under);
  s[g].visible = false;  // a hidden group hides its members
  EXPECT_FALSE(s.hitTest(50, 50).valid());
  EXPECT_FALSE(s.hitTest(500, 500).valid());
}

}  // namespace
}  // namespace hs
