/*
 * Checks the static random generator: the bounds of its integer, float and circle draws, and the
 * replay of a sequence from its seed.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

using engine::Random;

TEST(Random, IntegerRangesExcludeTheTopAndFloatRangesReachBothEnds) {
  Random::initState(7);
  struct Case {
    int lo, hi;
  } cases[] = {{0, 4}, {-2, 2}, {24, 32}, {0, 1}};
  for (auto c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = Random::range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      seen.insert(v);
    }
    // 2000 draws must meet each allowed value: the range -2 to 2 holds -2, -1, 0 and 1, so 4 are
    // expected.
    EXPECT_EQ(int(seen.size()), c.hi - c.lo) << c.lo << ".." << c.hi;
  }
  EXPECT_EQ(Random::range(5, 5), 5);
  // The distance from the lowest to the highest int does not fit in an int, so this fails if the
  // range is computed in one.
  int extreme = Random::range(-2147483647 - 1, 2147483647);
  EXPECT_LT(extreme, 2147483647);
  bool sawZero = false, sawOne = false;
  // Stops as soon as both ends have come up; the number is only a cap.
  for (int i = 0; i < 60000000 && !(sawZero && sawOne); ++i) {
    float f = Random::value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    sawZero |= f == 0.0f;
    sawOne |= f == 1.0f;
  }
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawOne);
  for (int i = 0; i < 1000; ++i) {
    glm::vec2 p = Random::insideUnitCircle();
    ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
  }
}

TEST(Random, SeedingReplaysTheSameDraws) {
  Random::initState(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::range(0, 1000));
  Random::initState(42);
  std::vector<int> b;
  for (int i = 0; i < 20; ++i) b.push_back(Random::range(0, 1000));
  EXPECT_EQ(a, b);
  Random::initState(43);
  std::vector<int> c;
  for (int i = 0; i < 20; ++i) c.push_back(Random::range(0, 1000));
  EXPECT_NE(a, c);
}
