#include <Tavlin/Utils/placement.hpp>

#include <gtest/gtest.h>

#include <vector>

using namespace Tavlin;

namespace
{

// A 100 x 50 thing at home around (500, 500), in a screen of 1000 x 1000
// with a margin of 20, keeping 5 from what it clears.
struct Settling
{
  const char* what;
  std::vector<Box> obstacles;
  std::size_t hard;
  Ways ways;
  Vector previous;
  Vector expected;
};

const Vector none(Point::invalid());

} // namespace

TEST(Placement, settles_home_where_it_was_left_or_by_the_least_move_that_clears)
{
  Placement rule(Box{20, 20, 980, 980}, 5);
  const std::vector<Box> thing{{450, 475, 550, 525}};
  const Box above{470, 440, 530, 480};
  const Box wide_above{300, 380, 700, 480};
  const Box beside{545, 470, 600, 530};
  const Box low{0, 520, 1000, 1000};
  const Ways all;
  const Ways up_down{.left = false, .right = false};
  const Ways near{.reach = Box{-100, -50, 100, 50}};
  const Ways nearer{.reach = Box{-20, -50, 20, 50}};
  // On its object: no further down than 5, never aside.
  const Ways on_object{.reach = Box{0, -1000, 0, 5}};
  for (const Settling& k : {
         Settling{"clear at home", {{0, 0, 10, 10}}, 1, all, none, {0, 0}},
         Settling{"down, the shortest of four", {above}, 1, all, none, {0, 10}},
         Settling{"left, off a box on its right", {beside}, 1, all, none, {-10, 0}},
         Settling{"kept where it was left while that clears", {above}, 1, all, {0, -200}, {0, -200}},
         Settling{"home again once clear", {}, 0, all, {0, -200}, {0, 0}},
         Settling{"a left place no longer clear is given up", {above, {440, 260, 560, 330}}, 2, all, {0, -200}, {0, 10}},
         Settling{"up only: past the wide box", {wide_above, low}, 2, Ways{.down = false}, none, {0, -150}},
         Settling{"over or under only: up on a tie", {beside}, 1, up_down, none, {0, -60}},
         Settling{"within a bounded reach, a way and then another", {above, low}, 1, near, none, {-87.5, -12.5}},
         Settling{"no move within reach clears both: the soft box given up", {above, low}, 1, nearer, none, {0, 10}},
         Settling{"within its reach: up, down being too far", {above}, 1, on_object, none, {0, -90}},
         Settling{"a place left beyond the reach is given up", {above}, 1, on_object, {0, 10}, {0, -90}},
         Settling{"brought into its reach first", {}, 0, Ways{.reach = Box{20, -1000, 1000, 1000}}, none, {20, 0}},
         Settling{"a soft box cleared where a move allows", {above, {430, 510, 570, 560}}, 1, all, none, {0, -90}},
         Settling{"no way open: it stays", {{0, 0, 1000, 1000}}, 1, all, none, {0, 0}},
       })
  {
    EXPECT_EQ(rule.settle(thing, k.obstacles, {k.hard}, k.ways, k.previous), k.expected) << k.what;
  }
}

// Three tiers, the most important first: where nothing clears them all, the
// last is given up first, then the one before.
TEST(Placement, gives_up_the_least_important_obstacles_first)
{
  Placement rule(Box{20, 20, 980, 980}, 5);
  const std::vector<Box> thing{{450, 475, 550, 525}};
  // A face on the thing, a name below it, and a tab above and a row below
  // that no move clears.
  const std::vector<Box> obstacles{{480, 470, 520, 530}, {440, 540, 560, 600}, {0, 0, 1000, 460}, {0, 610, 1000, 1000}};
  // The tab and the row given up: up off the face, the shortest way that
  // keeps off the name.
  EXPECT_EQ(rule.settle(thing, obstacles, {1, 2}, Ways{.left = false, .right = false}, none), Vector(0, -60));
  // Down only: past the face and the name, onto the row given up.
  EXPECT_EQ(rule.settle(thing, obstacles, {1, 2}, Ways{.up = false, .left = false, .right = false}, none),
            Vector(0, 130));
  // Down only, the name reaching the bottom: that given up too, off the
  // face onto the name.
  std::vector<Box> deep = obstacles;
  deep[1].ymax = 1000;
  EXPECT_EQ(rule.settle(thing, deep, {1, 2}, Ways{.up = false, .left = false, .right = false}, none), Vector(0, 60));
}

TEST(Placement, a_thing_past_the_screens_edge_comes_inside_first)
{
  Placement rule(Box{20, 20, 980, 980}, 5);
  // Past the right edge by 30, and a box at its left once inside.
  const std::vector<Box> thing{{900, 475, 1010, 525}};
  EXPECT_EQ(rule.settle(thing, {}, {0}, Ways{}, none), Vector(-30, 0));
  EXPECT_EQ(rule.settle(thing, std::vector<Box>{{850, 470, 880, 530}}, {1}, Ways{}, none), Vector(-30, -60));
  // Larger than the screen: its left edge on the margin.
  const std::vector<Box> huge{{-50, 475, 1150, 525}};
  EXPECT_EQ(rule.inward(huge), Vector(70, 0));
}
