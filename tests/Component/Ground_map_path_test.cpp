#include "support/mask.hpp"

#include <Tavlin/Component/Ground_map.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Tavlin;
using Map = Component::Ground_map;
using Test::built;
using Map_vertex = Map::Vertex_handle;
using Points = std::vector<Point>;

namespace
{

// The answer of either path query: towards a target point or a direction.
template <typename Towards = Point>
Points path(Map& map, const Point& start, const Towards& towards)
{
  Points out;
  map.find_path(start, towards, out);
  return out;
}

template <typename Towards>
struct Path_case
{
  const char* what;
  Point start;
  Towards towards;
  Points expected;
};

template <typename Towards>
void expect_paths(Map& map, const std::vector<Path_case<Towards>>& cases)
{
  for (const Path_case<Towards>& c : cases)
    EXPECT_EQ(path(map, c.start, c.towards), c.expected) << c.what;
}

// A room whose outline after building is (9.5, 9.5) to (69.5, 49.5).
Tavlin::Test::Mask room_mask()
{
  Tavlin::Test::Mask mask(80, 60);
  mask.ground(10, 10, 60, 40);
  return mask;
}

} // namespace

TEST(Ground_map_path, inside_one_room)
{
  Map map = built(room_mask());
  expect_paths<Point>(map, {
    {"straight across", {20, 30}, {60, 25}, {{60, 25}}},
    {"a click where the character stands", {20, 30}, {20, 30}, {{20, 30}}},
    {"3 pixels from the border: onto it", {20, 30}, {40, 12.5}, {{40, 9.5}}},
    {"a click off the ground: onto the nearest border", {20, 30}, {40, 58}, {{40, 49.5}}},
    {"both ends on one border edge", {20, 11}, {60, 11.5}, {{60, 9.5}}},
  });
}

TEST(Ground_map_path, around_a_concave_corner)
{
  // An L of ground: the inner corner is (39.5, 39.5).
  Tavlin::Test::Mask mask(100, 100);
  mask.ground(10, 10, 80, 30).ground(10, 10, 30, 80);
  Map map = built(mask);
  EXPECT_EQ(path(map, {80, 25}, {25, 80}), (Points{{39.5, 39.5}, {25, 80}}));
  // Both ends on the outline on either side of the corner: the chord
  // between them runs off the ground.
  EXPECT_EQ(path(map, {60, 39.5}, {39.5, 60}), (Points{{39.5, 39.5}, {39.5, 60}}));
}

TEST(Ground_map_path, equal_ways_around_a_pillar_are_chosen_alike_every_time)
{
  Tavlin::Test::Mask mask(100, 100);
  mask.ground(10, 10, 80, 80).wall(40, 40, 20, 20);
  Map map = built(mask);
  // Above and below the pillar are as long; the vertex of larger handle is
  // settled first among equals, and the first parent found stays.
  Points expected{{39.5, 59.5}, {59.5, 59.5}, {80, 49.5}};
  EXPECT_EQ(path(map, {20, 49.5}, {80, 49.5}), expected);
  EXPECT_EQ(path(map, {20, 49.5}, {80, 49.5}), expected);
}

TEST(Ground_map_path, no_way_leaves_the_character_where_it_is)
{
  // Two rooms that nothing joins.
  Tavlin::Test::Mask apart(100, 50);
  apart.ground(10, 10, 30, 30).ground(60, 10, 30, 30);
  Map rooms = built(apart);
  EXPECT_EQ(path(rooms, {20, 20}, {75, 25}), Points{});

  // No graph at all, and a wall between the two points.
  Tavlin::Test::Mask walled(40, 40);
  walled.ground(0, 0, 40, 40).wall(18, 0, 4, 40);
  Map bare("background", "ground_map", walled.surface(), 0, 255);
  EXPECT_EQ(path(bare, {5, 5}, {35, 35}), Points{});
}

TEST(Ground_map_path, handles_follow_the_renumbering_when_a_vertex_is_dropped)
{
  // The graph's first vertex has no edge, and the compaction of the working
  // graph drops it: every later handle moves down by one.
  Tavlin::Test::Mask mask(100, 100);
  mask.ground(0, 0, 100, 100).wall(40, 40, 20, 20);
  Map::Graph graph;
  graph.add_vertex({{50, 50}, 0});
  for (Point p : {Point(39.5, 39.5), Point(59.5, 39.5), Point(59.5, 59.5), Point(39.5, 59.5)})
    graph.add_vertex({p, 0});
  for (int i = 0; i < 4; ++i)
    graph.add_edge(Map_vertex(1 + i), Map_vertex(1 + (i + 1) % 4), {true});
  Map map("background", "ground_map", mask.surface(), 0, 255, graph);

  Points found = path(map, {20, 49.5}, {80, 49.5});
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].x(), 39.5);
  EXPECT_EQ(found[1].x(), 59.5);
  EXPECT_EQ(found[2], Point(80, 49.5));
}

TEST(Ground_map_walk, from_the_middle_of_a_room)
{
  Map map = built(room_mask());
  expect_paths<Vector>(map, {
    {"into a wall: stops on it", {20, 30}, {1, 0}, {{69.5, 30}}},
    {"slantwise into a wall: slides to its end", {20, 30}, {1, -1}, {{40.5, 9.5}, {69.5, 9.5}}},
    {"near a corner: onto the corner", {66, 30}, {1, -0.8}, {{69.5, 9.5}}},
    {"no direction", {20, 30}, {0, 0}, {}},
  });
}

TEST(Ground_map_walk, leaves_the_wall_where_the_ground_opens_again)
{
  // A corridor along the top of the room, wider to the right.
  Tavlin::Test::Mask mask(100, 60);
  mask.ground(10, 10, 40, 10).ground(50, 10, 40, 40);
  Map map = built(mask);
  Points found = path(map, {20, 15}, Vector(1, 1));
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0].y(), 19.5); // slides along the corridor's floor
  EXPECT_EQ(found.back().y(), 49.5);
}

TEST(Ground_map_walk, pushed_into_a_wall_near_its_corner_slides_round_it_not_through_it)
{
  Tavlin::Test::Mask mask(100, 100);
  mask.ground(0, 0, 100, 100).wall(20, 40, 40, 20);
  Map map = built(mask);
  // The ray from the wall's side runs through the wall and ends on its
  // bottom, a few pixels from the corner.
  Points found = path(map, {80, 32}, Vector(-1, 1));
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0].x(), 59.5);
  EXPECT_EQ(found[1], Point(59.5, 59.5));
}

namespace
{

// Whether any leg of a walk from the start passes through the obstacle.
bool walks_through(const Point& start, const Points& walk, const Map::Obstacle& obstacle)
{
  Point from = start;
  for (const Point& to : walk)
  {
    if (obstacle.crosses(Segment(from, to)))
      return true;
    from = to;
  }
  return false;
}

} // namespace

TEST(Ground_map_path, goes_round_a_body_and_stops_short_of_one_in_the_way)
{
  // A hall of (9.5, 9.5) to (189.5, 89.5); someone stands in its left part,
  // clear of the visibility edges from corner to corner.
  Tavlin::Test::Mask hall(200, 100);
  hall.ground(10, 10, 180, 80);
  Map map = built(hall);
  const std::vector<Map::Obstacle> someone{{{60, 50}, 20, 10}};
  auto walk = [&](const Point& from, const Point& to) {
    Points out;
    map.find_path(from, to, out, someone);
    return out;
  };

  const Points across = walk({20, 50}, {120, 50});
  ASSERT_GE(across.size(), 2u);
  EXPECT_EQ(across.back(), Point(120, 50));
  EXPECT_FALSE(walks_through({20, 50}, across, someone[0]));
  // Round the body, not along the hall's walls.
  for (const Point& corner : across)
    EXPECT_LT(std::abs(corner.y() - 50), 20) << to_string(corner);

  // A target inside the body: beside it at its depth, where the two would
  // stand in each other's sight, on the target's side, else the walker's.
  EXPECT_EQ(walk({20, 50}, {60, 52}), (Points{{39, 50}}));
  const Points onto = walk({20, 50}, {65, 58});
  ASSERT_FALSE(onto.empty());
  EXPECT_EQ(onto.back(), Point(81, 50));
  EXPECT_FALSE(walks_through({20, 50}, onto, someone[0]));
  // Where that side is no ground, on the other.
  Tavlin::Test::Mask walled(200, 100);
  walled.ground(10, 10, 180, 80).wall(10, 10, 45, 80);
  Map against = built(walled);
  Points round;
  against.find_path(Point(120, 50), Point(58, 50), round, someone);
  EXPECT_EQ(round, (Points{{81, 50}}));
  // Standing inside one already, the walker walks out of it: straight from
  // its very middle, else round its middle, never through it.
  EXPECT_EQ(walk({60, 50}, {120, 50}), (Points{{120, 50}}));
  const Points out = walk({50, 50}, {120, 50});
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.back(), Point(120, 50));
  EXPECT_FALSE(walks_through({50, 50}, out, Map::Obstacle{{60, 50}, 9, 4.5}));

  // In a corridor the body fills, no way goes round: the walk stops a pixel
  // before it, pushed by a stick or sent to a point beyond.
  Tavlin::Test::Mask corridor(200, 100);
  corridor.ground(10, 40, 180, 20);
  Map narrow = built(corridor);
  const std::vector<Map::Obstacle> blocking{{{100, 50}, 20, 15}};
  Points sent;
  narrow.find_path(Point(40, 50), Point(160, 50), sent, blocking);
  Points pushed;
  narrow.find_path({40, 50}, Vector(1, 0), pushed, blocking);
  for (const Points& stopped : {sent, pushed})
  {
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_NEAR(stopped[0].x(), 79, 1e-9);
    EXPECT_EQ(stopped[0].y(), 50);
  }

  // Both ends snap onto the corridor's wall, and a body against the wall
  // stands between them: the walk leaves the wall to go round it.
  const Map::Obstacle by_the_wall{{100, 45}, 20, 8};
  Points along;
  narrow.find_path(Point(40, 41), Point(160, 41), along, std::vector<Map::Obstacle>{by_the_wall});
  ASSERT_GE(along.size(), 2u);
  EXPECT_EQ(along.back(), Point(160, 39.5));
  EXPECT_FALSE(walks_through({40, 39.5}, along, by_the_wall));
}
