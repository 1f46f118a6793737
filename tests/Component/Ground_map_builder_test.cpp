#include "support/mask.hpp"

#include <Tavlin/Component/Ground_map.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace Tavlin;
using Map = Component::Ground_map;
using Test::built;
using Map_vertex = Map::Vertex_handle;
using Map_edge = Map::Edge_handle;

namespace
{

std::set<Point> points(const Map::Graph& graph)
{
  std::set<Point> out;
  for (std::size_t i = 0; i < graph.vertices_size(); ++i)
    out.insert(graph[Map_vertex(i)].point);
  return out;
}

std::size_t count_edges(const Map::Graph& graph, bool border)
{
  std::size_t count = 0;
  for (std::size_t j = 0; j < graph.edges_size(); ++j)
    count += graph[Map_edge(j)].border == border;
  return count;
}

bool joined(const Map::Graph& graph, const Point& a, const Point& b)
{
  for (std::size_t j = 0; j < graph.edges_size(); ++j)
  {
    Point s = graph[graph.source(Map_edge(j))].point;
    Point t = graph[graph.target(Map_edge(j))].point;
    if ((s == a && t == b) || (s == b && t == a))
      return true;
  }
  return false;
}

} // namespace

TEST(Ground_map_builder, a_mask_without_ground_gives_an_empty_graph)
{
  Map map = built(Tavlin::Test::Mask(8, 8));
  EXPECT_EQ(map.graph().vertices_size(), 0u);
  EXPECT_EQ(map.graph().edges_size(), 0u);
}

TEST(Ground_map_builder, a_rectangle_keeps_its_four_corners_and_their_greys)
{
  struct Case
  {
    int x, y, w, h;
    std::size_t visibility_edges;
  };
  // Each diagonal passes the other two corners closer than 10 pixels in the
  // smaller rectangles: it is threaded through them, and what remains
  // is one visibility edge, the other diagonal.
  for (Case c : {Case{2, 2, 3, 3, 1}, Case{1, 1, 60, 7, 1}, Case{0, 0, 50, 40, 2}})
  {
    Tavlin::Test::Mask mask(50, 40);
    for (int x = c.x; x < c.x + c.w; ++x)
      for (int y = c.y; y < c.y + c.h; ++y)
        mask.ground(x, y, 1, 1, Uint8(3 * x + y));
    Map map = built(mask);
    const Map::Graph& graph = map.graph();
    double left = c.x - 0.5, top = c.y - 0.5;
    double right = std::min(c.x + c.w, 50) - 0.5, bottom = std::min(c.y + c.h, 40) - 0.5;
    EXPECT_EQ(points(graph),
              (std::set<Point>{{left, top}, {right, top}, {right, bottom}, {left, bottom}}))
      << c.x << "," << c.y;
    EXPECT_EQ(count_edges(graph, true), 4u);
    EXPECT_TRUE(joined(graph, {left, top}, {right, top}));
    EXPECT_TRUE(joined(graph, {right, bottom}, {right, top}));
    EXPECT_EQ(count_edges(graph, false), c.visibility_edges);
    EXPECT_TRUE(joined(graph, {right, top}, {left, bottom}));
    // A corner takes the grey of the ground pixel inside it.
    for (std::size_t i = 0; i < graph.vertices_size(); ++i)
    {
      const Map::Vertex& vertex = graph[Map_vertex(i)];
      int px = vertex.point.x() == left ? c.x : int(right - 0.5);
      int py = vertex.point.y() == top ? c.y : int(bottom - 0.5);
      EXPECT_EQ(vertex.grey, 3 * px + py) << to_string(vertex.point);
    }
  }
}

TEST(Ground_map_builder, tiny_islands_and_holes_end_as_triangles)
{
  struct Case
  {
    Tavlin::Test::Mask mask;
    std::size_t vertices;
  };
  std::vector<Case> cases;
  cases.push_back({Tavlin::Test::Mask(12, 12), 3});
  cases.back().mask.ground(5, 5, 1, 1);
  cases.push_back({Tavlin::Test::Mask(12, 12), 3});
  cases.back().mask.ground(5, 5, 2, 1);
  cases.push_back({Tavlin::Test::Mask(12, 12), 4 + 3}); // the mask's rim and the hole
  cases.back().mask.ground(0, 0, 12, 12).wall(5, 5, 1, 2);
  for (const Case& c : cases)
  {
    Map map = built(c.mask);
    const Map::Graph& graph = map.graph();
    EXPECT_EQ(graph.vertices_size(), c.vertices);
    EXPECT_EQ(count_edges(graph, true), c.vertices);
    for (std::size_t i = 0; i < graph.vertices_size(); ++i)
    {
      std::size_t borders = 0;
      for (Map_edge edge : graph.incident_edges(Map_vertex(i)))
        borders += graph[edge].border;
      EXPECT_EQ(borders, 2u) << to_string(graph[Map_vertex(i)].point);
    }
  }
  // The lone pixel's triangle is three corners of its square.
  Map pixel = built(cases[0].mask);
  for (const Point& p : points(pixel.graph()))
    EXPECT_TRUE((std::set<Point>{{4.5, 4.5}, {5.5, 4.5}, {5.5, 5.5}, {4.5, 5.5}}.count(p)));
}

TEST(Ground_map_builder, no_sight_across_a_bay)
{
  // A bay of wall cut into the top of the ground.
  Tavlin::Test::Mask mask(70, 60);
  mask.ground(10, 10, 50, 40).wall(25, 10, 20, 25);
  Map map = built(mask);
  const Map::Graph& graph = map.graph();
  EXPECT_EQ(points(graph), (std::set<Point>{{9.5, 9.5},
                                           {24.5, 9.5},
                                           {24.5, 34.5},
                                           {44.5, 34.5},
                                           {44.5, 9.5},
                                           {59.5, 9.5},
                                           {59.5, 49.5},
                                           {9.5, 49.5}}));
  EXPECT_EQ(count_edges(graph, true), 8u);
  // Nothing lies between the bay's mouth corners, yet the way is off the ground.
  EXPECT_FALSE(joined(graph, {24.5, 9.5}, {44.5, 9.5}));
  EXPECT_TRUE(joined(graph, {24.5, 34.5}, {9.5, 49.5}));
}

TEST(Ground_map_builder, a_sight_line_is_threaded_through_corners_beside_it_not_through_walls)
{
  // The corner (35.5, 31.5) of a pillar lies 4 pixels beside the diagonal
  // of the room, which then runs through it.
  Tavlin::Test::Mask mask(80, 60);
  mask.ground(10, 10, 60, 40).wall(16, 32, 20, 16);
  Map map = built(mask);
  EXPECT_FALSE(joined(map.graph(), {9.5, 9.5}, {69.5, 49.5}));
  EXPECT_TRUE(joined(map.graph(), {9.5, 9.5}, {35.5, 31.5}));
  EXPECT_TRUE(joined(map.graph(), {35.5, 31.5}, {69.5, 49.5}));

  // The diagonal passes 1 pixel from a 6 x 6 pillar, whose four corners all
  // lie close enough to be threaded; two of them face each other across the
  // pillar, and no visibility edge may join them.
  Tavlin::Test::Mask small(80, 60);
  small.ground(10, 10, 60, 40).wall(40, 35, 6, 6);
  Map pillar = built(small);
  const Map::Graph& graph = pillar.graph();
  ASSERT_EQ(graph.vertices_size(), 8u);
  for (std::size_t j = 0; j < graph.edges_size(); ++j)
  {
    Map_edge edge(j);
    if (graph[edge].border)
      continue;
    Map_vertex a = graph.source(edge), b = graph.target(edge);
    auto at_an_end = [&](Map_edge e) {
      return graph.source(e) == a || graph.source(e) == b || graph.target(e) == a
             || graph.target(e) == b;
    };
    const Point& p = graph[a].point;
    const Point& q = graph[b].point;
    EXPECT_TRUE(pillar.is_ground_point({(p.x() + q.x()) / 2, (p.y() + q.y()) / 2})
                && !pillar.intersects_border(Segment(p, q), at_an_end))
      << to_string(p) << " to " << to_string(q);
  }
}
