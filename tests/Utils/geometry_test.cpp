/*
 * Fixes the numeric rules of points, vectors, lines, segments and boxes, including what they give
 * for halves, huge values, not-a-number and degenerate shapes. Where a rule has many borderline
 * inputs, a local Case table runs through one loop and the failing input is streamed into the
 * message. Results that are not a number are checked with is_invalid or isnan, and calls that must
 * stop the program go through EXPECT_FATAL with their message. The tests share nothing but one
 * constant, so their order does not matter.
 */
#include "support/fatal.hpp"

#include <Tavlin/Utils/geometry.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace Tavlin;

namespace
{
// Not-a-number compares unequal even to itself, so EXPECT_EQ against this value would fail on a
// correct result.
const double not_a_number = std::numeric_limits<double>::quiet_NaN();
}

TEST(Geometry, rounds_halves_away_from_zero)
{
  struct Case
  {
    double x;
    int expected;
  };
  for (const Case& c : {Case{2.5, 3}, Case{-2.5, -3}, Case{0.5, 1}, Case{-0.5, -1},
                        Case{2.4999, 2}, Case{-2.4999, -2}, Case{1919.5, 1920},
                        // Beyond int: the nearest limit; not a number: the lowest.
                        Case{3e9, std::numeric_limits<int>::max()},
                        Case{-3e9, std::numeric_limits<int>::min()},
                        Case{not_a_number, std::numeric_limits<int>::min()}})
  {
    EXPECT_EQ(Tavlin::round(c.x), c.expected) << c.x;
    // The two coordinates carry opposite signs so that a mix-up shows: for 2.5, X() must give 3,
    // while reading y by mistake would give -3.
    EXPECT_EQ(Point(c.x, -c.x).X(), c.expected) << c.x;
    EXPECT_EQ(Point(-c.x, c.x).Y(), c.expected) << c.x;
  }
}

TEST(Geometry, invalid_point_looks_only_at_x)
{
  EXPECT_TRUE(Point::invalid().is_invalid());
  EXPECT_TRUE(std::isnan(Point::invalid().y()));
  EXPECT_TRUE(Point(not_a_number, 3).is_invalid());
  // A bad y alone leaves the point valid, so code that may get not-a-number in y has to test y
  // itself.
  EXPECT_FALSE(Point(3, not_a_number).is_invalid());
}

TEST(Geometry, point_helpers)
{
  // The far points are large but finite, so differences taken with them stay ordinary numbers,
  // which infinity would not ensure.
  EXPECT_EQ(Point::right(), Point(1e10, 0));
  EXPECT_EQ(Point::left(), Point(-1e10, 0));
  // Box values run xmin, ymin, xmax, ymax, so the centre is ((0 + 100) / 2, (10 + 30) / 2).
  EXPECT_EQ(Point::center(Box{0, 10, 100, 30}), Point(50, 20));
  Box box = Point(4, 5).box();
  EXPECT_EQ(box.xmin, 4);
  EXPECT_EQ(box.ymin, 5);
  EXPECT_EQ(box.xmax, 4);
  EXPECT_EQ(box.ymax, 5);
  EXPECT_EQ(Point(std::pair<double, double>(1, 2)), Point(1, 2));
}

TEST(Geometry, measures_and_arithmetic)
{
  EXPECT_EQ(distance(0, 0, 3, 4), 5);
  EXPECT_EQ(distance(Point(1, 1), Point(4, 5)), 5);
  // The arguments are x and then y, the reverse of std::atan2: x = 0, y = 1 is a quarter turn.
  // Swapped, this would give 0.
  EXPECT_DOUBLE_EQ(angle(0, 1), M_PI / 2);
  EXPECT_DOUBLE_EQ(angle(-1, 0), M_PI);
  // A vector between two points is the second minus the first: (4 - 1, 6 - 2).
  EXPECT_EQ(Vector(Point(1, 2), Point(4, 6)), Vector(3, 4));
  EXPECT_EQ(Vector(3, 4).length(), 5);
  Vector v(3, 4);
  // Works in place: the length is 5, so the parts become 3 / 5 and 4 / 5.
  v.normalize();
  EXPECT_EQ(v, Vector(0.6, 0.8));
  // Fixes which of the two perpendiculars is meant; the opposite turn would give (0, 1).
  EXPECT_EQ(Vector(1, 0).perpendicular(), Vector(0, -1));
  EXPECT_EQ(Point(1, 2) + Vector(10, 20), Point(11, 22));
  EXPECT_EQ(Vector(1, 2) + Vector(10, 20), Vector(11, 22));
  EXPECT_EQ(Point(1, -2) * -2, Point(-2, 4));
  EXPECT_EQ(-Vector(1, -2), Vector(-1, 2));
}

TEST(Geometry, points_order_lexicographically)
{
  // x decides and y counts only on a tie, so 9 against 0 has no say here.
  EXPECT_TRUE(Point(1, 9) < Point(2, 0));
  EXPECT_TRUE(Point(1, 0) < Point(1, 1));
  // A point must not be less than itself: std::map needs a strict order and takes two keys as
  // equal when neither is less.
  EXPECT_FALSE(Point(1, 1) < Point(1, 1));
  std::map<Point, int> map{{Point(2, 0), 0}, {Point(1, 5), 1}, {Point(1, 2), 2}};
  EXPECT_EQ(map.begin()->second, 2);
}

TEST(Geometry, normalizing_zero_vector_gives_not_a_number)
{
  // The length is 0, and 0 / 0 is not a number. No error is raised, so callers have to test the
  // result. A line through two equal points has no direction either, and its projection comes out
  // invalid in the same way.
  Vector v(0, 0);
  v.normalize();
  EXPECT_TRUE(v.is_invalid());
  EXPECT_TRUE(Line(Point(1, 1), Point(1, 1)).projection(Point(0, 0)).is_invalid());
}

TEST(Geometry, line_projection)
{
  // The direction is scaled to length 1, so the offset along the line is a plain dot product: (3,
  // 7) with (1, 0) gives 3. A negative offset is kept, since the line runs on behind its origin.
  Line line(Point(0, 0), Point(10, 0));
  EXPECT_EQ(line.direction(), Vector(1, 0));
  EXPECT_EQ(line.projection(Point(3, 7)), Point(3, 0));
  EXPECT_EQ(line.projection(Point(-3, -7)), Point(-3, 0));
}

TEST(Geometry, segment_measures)
{
  Segment s(Point(1, 1), Point(4, 5));
  EXPECT_EQ(s.to_vector(), Vector(3, 4));
  EXPECT_EQ(s.length(), 5);
  EXPECT_EQ(s.to_line().origin(), Point(1, 1));
  // The line keeps the unit direction and loses the segment's length; to_vector() above keeps it.
  EXPECT_EQ(s.to_line().direction(), Vector(0.6, 0.8));
}

TEST(Geometry, projected_coordinate_is_the_same_on_both_sides_of_the_source)
{
  // The result is the distance of the foot from the source, without a sign: |13 - 10| and |7 - 10|
  // are both 3. It cannot tell a point before the source from one after it.
  Segment s(Point(10, 0), Point(20, 0));
  EXPECT_EQ(s.projected_coordinate(Point(13, 5)), 3);
  EXPECT_EQ(s.projected_coordinate(Point(7, -5)), 3);
  EXPECT_EQ(s.projected_coordinate(Point(10, 9)), 0);
}

TEST(Geometry, segment_projection_is_inside_only_strictly_between_the_ends)
{
  struct Case
  {
    Point p;
    Point foot;
    bool inside;
  };
  Segment s(Point(0, 0), Point(10, 0));
  for (const Case& c : {Case{Point(0, 0), Point(0, 0), false},
                        Case{Point(0, 5), Point(0, 0), false},
                        Case{Point(10, 0), Point(10, 0), false},
                        Case{Point(10, -5), Point(10, 0), false},
                        Case{Point(0.001, 3), Point(0.001, 0), true},
                        Case{Point(9.999, 3), Point(9.999, 0), true},
                        Case{Point(5, -3), Point(5, 0), true},
                        Case{Point(-1, 3), Point(-1, 0), false},
                        Case{Point(11, 3), Point(11, 0), false}})
  {
    // The foot lies on the whole line and is returned even when the flag is false: (11, 3) gives
    // (11, 0), past the end at 10. Test the flag before taking the foot as a point of the segment.
    // A foot exactly on an end counts as outside.
    auto [foot, inside] = s.projection(c.p);
    EXPECT_EQ(foot, c.foot) << to_string(c.p);
    EXPECT_EQ(inside, c.inside) << to_string(c.p);
  }
}

TEST(Geometry, orientation)
{
  EXPECT_EQ(orientation(Point(0, 0), Point(1, 1), Point(2, 2)), 0);
  EXPECT_EQ(orientation(Point(0, 0), Point(1, 0), Point(1, 1)), 2);
  EXPECT_EQ(orientation(Point(0, 0), Point(1, 0), Point(1, -1)), 1);
  // A coordinate that is not a number gives 2, the same as a real turn, so the result does not
  // reveal bad input.
  EXPECT_EQ(orientation(Point(0, 0), Point(1, 0), Point(not_a_number, 1)), 2);
}

TEST(Geometry, segment_intersection)
{
  struct Case
  {
    Segment a;
    Segment b;
    bool crossing;
  };
  // Touching counts as crossing, but lying along each other does not: 0 to 10 and 5 to 15 share a
  // whole stretch and still give false. That agrees with intersection(), which is fatal for
  // collinear segments because they have no single common point.
  for (const Case& c : {
         Case{{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, true},   // an X
         Case{{{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}, false},    // collinear, overlapping
         Case{{{0, 0}, {10, 0}}, {{5, 0}, {5, 8}}, true},      // end on the other's interior
         Case{{{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, false},    // parallel
         Case{{{0, 0}, {10, 0}}, {{11, -1}, {11, 1}}, false},  // would cross beyond an end
         Case{{{0, 0}, {10, 0}}, {{10, 0}, {20, 5}}, true},    // sharing an end counts too
       })
  {
    EXPECT_EQ(intersect(c.a, c.b), c.crossing)
      << to_string(c.a.source()) << to_string(c.a.target()) << to_string(c.b.source());
    // The answer must not depend on which segment comes first.
    EXPECT_EQ(intersect(c.b, c.a), c.crossing);
  }
  EXPECT_EQ(intersection(Segment({0, 0}, {10, 10}), Segment({0, 10}, {10, 0})), Point(5, 5));
  // The lines cross even where the segments do not.
  EXPECT_EQ(intersection(Segment({0, 0}, {1, 0}), Segment({5, 3}, {5, 4})), Point(5, 0));
}

TEST(Geometry, intersection_of_parallel_lines_is_fatal)
{
  EXPECT_FATAL(intersection(Segment({0, 0}, {10, 0}), Segment({0, 1}, {10, 1})),
               "Segments do not intersect");
  // Collinear segments end in the same fatal error as parallel ones, even though these two overlap
  // from 3 to 10.
  EXPECT_FATAL(intersection(Segment({0, 0}, {10, 0}), Segment({3, 0}, {30, 0})),
               "Segments do not intersect");
}

TEST(Geometry, box_intersection)
{
  Box box{0, 0, 10, 10};
  EXPECT_TRUE(intersect(box, Box{10, 0, 20, 10}));   // a shared edge
  EXPECT_TRUE(intersect(box, Box{10, 10, 20, 20}));  // a shared corner
  EXPECT_TRUE(intersect(box, Box{2, 2, 3, 3}));      // inside
  EXPECT_FALSE(intersect(box, Box{10.5, 0, 20, 10}));
  // The x ranges match fully, yet the y ranges miss by 0.5; boxes meet only if both ranges do.
  EXPECT_FALSE(intersect(box, Box{0, -5, 10, -0.5}));
  EXPECT_FALSE(intersect(Box{0, -5, 10, -0.5}, box));
}

// Boxes that move together leave every obstacle (widened by the gap) at the
// first free distance; the last case, a pair pushed up past two faces, once
// never ended: the move was summed again and again by steps below rounding.
TEST(Geometry, boxes_moving_together_clear_every_obstacle)
{
  struct Case
  {
    const char* what;
    std::vector<Box> boxes;
    std::vector<Box> obstacles;
    Side side;
    // Distance to move towards side, written as a sum so that the faces and the gap behind it can
    // be read off.
    double expected;
    double gap = 2;
  };
  // Up means smaller y. In the pushing case the lower box, bottom at 50, must first move 27 to
  // clear the obstacle starting at 25 by 2. That puts it at 13 to 23, too near the obstacle ending
  // at 15, so the shared move grows to 50 - 5 + 2 = 47. Checking the obstacles just once, in the
  // order listed, would miss this.
  const Case cases[] = {
    {"apart already", {{0, 0, 10, 10}}, {{20, 0, 30, 10}}, Side::right, 0},
    {"beside, not in the way", {{0, 0, 10, 10}}, {{20, 0, 30, 10}}, Side::up, 0},
    {"out by the gap", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, Side::left, 10 - 5 + 2},
    {"one box pushes the other into a second obstacle",
     {{0, 0, 10, 10}, {0, 40, 10, 50}},
     {{0, 5, 10, 15}, {0, 25, 10, 35}},
     Side::up,
     50 - 5 + 2},
    {"a free place between two obstacles is taken",
     {{0, 10, 10, 20}},
     {{0, 15, 10, 25}, {0, -40, 10, -30}},
     Side::up,
     20 - 15 + 2},
    {"once endless",
     {{571.71269313532264, 173.76870375671044, 646.71269313532264, 201.54648153448821},
      {654.40038974151685, 46.438188998361881, 729.40038974151685, 74.215966776139652}},
     {{584.94955395427451, 86.938567871585846, 685.44955395427451, 157.63856787158585},
      {579.25992730356779, 70.691875123464257, 679.75992730356779, 141.39187512346427}},
     Side::up,
     201.54648153448821 - 70.691875123464257 + 8.3333333333333321,
     8.3333333333333321},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(clearance(c.boxes, c.obstacles, c.gap, c.side), c.expected, 1e-9);
  }
}

TEST(Geometry, text_forms)
{
  EXPECT_EQ(to_string(Point(1.5, -2)), "Point(1.500000;-2.000000)");
  EXPECT_EQ(to_string(Vector(3, 0.25)), "Vector(3.000000;0.250000)");
}
