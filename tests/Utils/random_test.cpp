/*
 * Checks a random source shared by the whole program: it repeats from a seed, stays within bounds
 * and can be replaced by a function.
 */
#include <Tavlin/Utils/random.hpp>

#include <gtest/gtest.h>

using namespace Tavlin;

TEST(Random, draws_stay_in_the_fifteen_bit_range_and_repeat_from_a_seed)
{
  seed_random(12345);
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i)
  {
    first.push_back(random_draw());
    ASSERT_GE(first.back(), 0);
    ASSERT_LE(first.back(), random_max);
  }
  seed_random(12345);
  for (int value : first)
    EXPECT_EQ(random_draw(), value);
}

TEST(Random, ranges)
{
  seed_random(7);
  for (int i = 0; i < 200; ++i)
  {
    // The upper bound is left out for integers; an empty or reversed range, as below, gives the
    // lower bound.
    EXPECT_EQ(random_int(0, 1), 0);
    int r = random_int(3, 6);
    EXPECT_TRUE(r >= 3 && r <= 5) << r;
    double d = random_double(2.0, 4.0);
    EXPECT_TRUE(d >= 2.0 && d <= 4.0) << d;
  }
  EXPECT_EQ(random_int(5, 5), 5);
  EXPECT_EQ(random_int(5, 2), 5);

  set_random_source([] { return random_max; });
  EXPECT_DOUBLE_EQ(random_double(2.0, 4.0), 4.0);
  set_random_source(nullptr);
}
