#include <Tavlin/Utils/segment_grid.hpp>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Tavlin;

// A segment that crosses or touches a filed one always finds it among those
// it is handed, wherever the two meet: inside a cell, on a cell's edge or
// corner, at an end, from outside the filed segments' bounds; one far from
// every filed segment is handed none of them.
TEST(Segment_grid, hands_a_segment_every_filed_one_it_meets)
{
  const std::vector<Segment> filed{
    {{0, 0}, {100, 0}},   // along the first row's top
    {{40, -50}, {40, 50}}, // on a column's edge
    {{0, 100}, {100, 0}}, // slantwise through several cells
  };
  const Segment_grid grid(filed, 10);
  struct Case
  {
    const char* what;
    Segment segment;
    std::set<std::uint32_t> met;
  };
  for (const Case& c : std::vector<Case>{
         {"across the first", {{15, -5}, {15, 5}}, {0}},
         {"through a cell's corner", {{30, -10}, {50, 10}}, {0, 1}},
         {"ending on the column edge", {{20, 30}, {40, 30}}, {1}},
         {"touching the slant at its end", {{-20, 100}, {0, 100}}, {2}},
         {"from far outside", {{-500, 60}, {500, 60}}, {2}},
         {"a point on the slant", {{50, 50}, {50, 50}}, {2}},
       })
  {
    std::set<std::uint32_t> handed;
    grid.any_along(c.segment, [&](std::uint32_t k) {
      handed.insert(k);
      return false;
    });
    for (std::uint32_t k : c.met)
      EXPECT_TRUE(handed.contains(k)) << c.what << ": " << k;
  }
  std::set<std::uint32_t> handed;
  grid.any_along(Segment({200, 200}, {300, 300}), [&](std::uint32_t k) {
    handed.insert(k);
    return false;
  });
  EXPECT_TRUE(handed.empty());
  // The first that answers true ends the look.
  int calls = 0;
  EXPECT_TRUE(grid.any_along(Segment({15, -5}, {15, 5}), [&](std::uint32_t) { return ++calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Segment_grid().any_along(Segment({0, 0}, {1, 1}), [](std::uint32_t) { return true; }));
}
