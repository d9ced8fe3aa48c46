/*
 * Starts the harness with nothing stored and checks the first-run values and the title state.
 */
#include <gtest/gtest.h>

#include "support/harness.h"

namespace hs::test {
namespace {

TEST(StartUp, EmptyStoreIsAFirstRun) {
  Harness h;
  h.start();
  EXPECT_EQ(h.store.values.at("a"), 1);
  EXPECT_EQ(h.store.values.at("z"), 0);
  EXPECT_EQ(h.g().controlLayout, 0);
  EXPECT_EQ(h.g().gameState, kTitle);
}

}  // namespace
}  // namespace hs::test
