/*
 * Checks a list of points with an index for the current one, both open to change in place.
 */
#include <Tavlin/Component/Path.hpp>

#include <gtest/gtest.h>

using Tavlin::Point;
using Tavlin::Component::Path;

TEST(Path, takes_the_points_over_and_starts_at_the_first)
{
  std::vector<Point> points{{1, 2}, {3, 4}, {5, 6}};
  // The constructor empties the caller's vector, so copy the points first if they are needed
  // afterwards.
  Path path("hero", "path", points);
  EXPECT_TRUE(points.empty());
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path.current(), 0u);
  EXPECT_EQ(path[2], Point(5, 6));
  EXPECT_EQ(path.str(), "Path(hero:path)");
}

TEST(Path, current_and_points_change_in_place)
{
  Path path("hero", "path", Point(7, 8));
  ASSERT_EQ(path.size(), 1u);
  ++path.current();
  EXPECT_EQ(path.current(), 1u); // equal to size: the walk is over
  path[0] = Point(9, 9);
  // The cast selects the const operator[].
  EXPECT_EQ(static_cast<const Path&>(path)[0], Point(9, 9));
}
