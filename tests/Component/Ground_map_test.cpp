/*
 * Checks the ground map: a mask whose grey pixels are ground and carry depth, and a graph of
 * vertices and edges that supplies depth where the mask has no ground. The first tests cover the
 * graph's byte form, from hand-written bytes through encode and decode to a graph loaded from a
 * package beside its mask. The others build small masks and graphs in memory and query ground,
 * depth, the nearest graph element and border crossings. Handles are numbered in the order of
 * adding, so the expected results name vertices and edges by their place in the lists. Depth runs
 * linearly from the first number given to the map at grey 0 to the second at grey 255.
 */
#include "support/fatal.hpp"
#include "support/mask.hpp"
#include "support/package_bytes.hpp"

#include <Tavlin/Component/Ground_map.hpp>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace Tavlin;
using Map = Component::Ground_map;
using Map_vertex = Map::Vertex_handle;
using Map_edge = Map::Edge_handle;

namespace
{

// Edges name their ends by index into the vertex list, so the vertices have to be added first. The
// bool marks a border edge; false makes a visibility edge.
Map::Graph graph_of(const std::vector<std::tuple<double, double, int>>& vertices,
                    const std::vector<std::tuple<int, int, bool>>& edges)
{
  Map::Graph graph;
  for (auto [x, y, grey] : vertices)
    graph.add_vertex({Point(x, y), std::uint8_t(grey)});
  for (auto [a, b, border] : edges)
    graph.add_edge(Map_vertex(a), Map_vertex(b), {border});
  return graph;
}

// Little-endian fields of a graph member, written by hand.
struct Bytes
{
  std::string out;
  // Appends the low bytes of the value, lowest first: u(1000, 2) gives e8 03. Higher bytes are
  // dropped, and size may be at most 4, since shifting a 32-bit value by 32 is undefined.
  // Returning the object lets fields be chained in the order they are laid out.
  Bytes& u(std::uint32_t value, int size)
  {
    for (int i = 0; i < size; ++i)
      out.push_back(char((value >> (8 * i)) & 0xff));
    return *this;
  }
  // A vertex takes 4 + 4 + 1 = 9 bytes. Negative coordinates go out in two's complement, so x = -7
  // becomes f9 ff ff ff.
  Bytes& vertex(std::int32_t x, std::int32_t y, int grey)
  {
    return u(std::uint32_t(x), 4).u(std::uint32_t(y), 4).u(grey, 1);
  }
  Bytes& edge(int a, int b, int border) { return u(a, 2).u(b, 2).u(border, 1); }
};

// Flattens the edges in handle order, so that comparing two graphs also compares the numbering of
// their edges.
std::vector<std::tuple<Map_vertex, Map_vertex, bool>> edges_of(const Map::Graph& graph)
{
  std::vector<std::tuple<Map_vertex, Map_vertex, bool>> out;
  for (std::size_t j = 0; j < graph.edges_size(); ++j)
    out.emplace_back(graph.source(Map_edge(j)), graph.target(Map_edge(j)), graph[Map_edge(j)].border);
  return out;
}

} // namespace

TEST(Ground_map_member, reads_vertices_and_edges_in_order)
{
  Bytes bytes;
  bytes.u(8, 2);
  // Every vertex differs in all three fields, so a swapped field or a shifted offset shows up at
  // vertex 7: (-7, 1007) with grey 70.
  for (int i = 0; i < 8; ++i)
    bytes.vertex(-i, 1000 + i, 10 * i);
  bytes.u(2, 2).edge(7, 3, 1).edge(0, 1, 0);
  Map::Graph graph;
  Map::decode("g", bytes.out, graph);

  ASSERT_EQ(graph.vertices_size(), 8u);
  EXPECT_EQ(graph[Map_vertex(7)].point, Point(-7, 1007));
  EXPECT_EQ(graph[Map_vertex(7)].grey, 70);
  // The edge written as 7, 3 comes back as 3 to 7, the smaller handle first; both ends still list
  // it as incident.
  EXPECT_EQ(edges_of(graph), (std::vector<std::tuple<Map_vertex, Map_vertex, bool>>{{Map_vertex(3), Map_vertex(7), true},
                                                                  {Map_vertex(0), Map_vertex(1), false}}));
  EXPECT_EQ(graph.incident_edges(Map_vertex(7)), std::vector<Map_edge>{Map_edge(0)});
  EXPECT_EQ(graph.incident_edges(Map_vertex(3)), std::vector<Map_edge>{Map_edge(0)});

  Map::Graph empty;
  Map::decode("g", Bytes().u(0, 2).u(0, 2).out, empty);
  EXPECT_EQ(empty.vertices_size(), 0u);
  EXPECT_EQ(empty.edges_size(), 0u);
}

TEST(Ground_map_member, refuses_a_broken_member_by_name)
{
  struct Case
  {
    std::string bytes;
    std::string fault;
  };
  // A count takes 2 bytes, a vertex 9 and an edge 5. One vertex therefore needs 2 + 9 + 2 = 13
  // bytes where only 4 are given, and one edge without vertices needs 2 + 2 + 5 = 9. The length
  // must match exactly, so a spare byte is refused too. The last member has its full 27 bytes and
  // fails only because two vertices have the handles 0 and 1.
  std::vector<Case> cases{
    {Bytes().u(1, 1).out, "it has no vertex count"},
    {Bytes().u(1, 2).u(0, 2).out, "vertex count 1 needs more than its 4 bytes"},
    {Bytes().u(0, 2).u(1, 2).out, "vertex count 0 and edge count 1 need 9 bytes, it has 4"},
    {Bytes().u(0, 2).u(0, 2).u(0, 1).out,
     "vertex count 0 and edge count 0 need 4 bytes, it has 5"},
    {Bytes().u(2, 2).vertex(0, 0, 0).vertex(1, 1, 0).u(1, 2).edge(0, 2, 1).out,
     "edge 0 joins vertices 0 and 2, but there are 2"},
  };
  for (const Case& c : cases)
  {
    Map::Graph graph;
    EXPECT_FATAL(Map::decode("images/backgrounds/hall.graph", c.bytes, graph),
                 "Ground graph images/backgrounds/hall.graph is broken: " + c.fault);
  }
}

TEST(Ground_map_member, encodes_what_decode_reads_back_with_corners_rounded_down)
{
  // The halves tell rounding down from cutting off: -0.5 must become -1, not 0. The x of 70000
  // does not fit in 16 bits, and grey 255 is the largest a byte holds.
  Map::Graph built = graph_of({{4.5, -0.5, 12}, {70000, -3, 255}, {0.5, 2, 0}},
                              {{2, 0, true}, {1, 0, false}, {1, 2, true}});
  Map::Graph read;
  Map::decode("g", Map::encode(built), read);

  ASSERT_EQ(read.vertices_size(), 3u);
  EXPECT_EQ(read[Map_vertex(0)].point, Point(4, -1));
  EXPECT_EQ(read[Map_vertex(1)].point, Point(70000, -3));
  EXPECT_EQ(read[Map_vertex(2)].point, Point(0, 2));
  EXPECT_EQ(read[Map_vertex(1)].grey, 255);
  EXPECT_EQ(edges_of(read), edges_of(built));
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(read.incident_edges(Map_vertex(i)), built.incident_edges(Map_vertex(i)));
}

TEST(Ground_map_member, is_read_beside_the_packaged_mask)
{
  // The test image's pixel (x, y) is (x, y, 0): only (0, 0) is grey.
  Map::Graph graph = graph_of({{0, 0, 200}, {3, 0, 100}}, {{0, 1, true}});
  // The package has to be adopted before the map is made, because the constructor looks up both
  // members there. The graph's name is the mask's with .png replaced by .graph; lost_map has no
  // such member, which the last check relies on.
  Packaged_asset_manager::served().adopt(
    "", Tavlin::Test::packages_with_general(
          Tavlin::Test::Package_bytes()
            .image("images/backgrounds/hall_map.png", 4, 3)
            .plain("images/backgrounds/hall_map.graph", Map::encode(graph))
            .image("images/backgrounds/lost_map.png", 4, 3)
            .end()));

  Map map("background", "ground_map", "images/backgrounds/hall_map.png", 1000, 0, [] {});
  EXPECT_EQ(edges_of(map.graph()), edges_of(graph));
  EXPECT_EQ(map.graph()[Map_vertex(1)].point, Point(3, 0));
  EXPECT_TRUE(map.is_ground_point({0, 0}));
  EXPECT_FALSE(map.is_ground_point({1, 0}));
  // The pixel here is not grey, so depth comes from the edge: its foot (1.5, 0) lies halfway
  // between greys 200 and 100, giving 150 and a depth of about 411.8.
  EXPECT_NEAR(map.z_at_point({1.5, 2}), 1000 * (1 - 150 / 255.0), 1e-9); // mid-edge

  EXPECT_FATAL(Map("background", "ground_map", "images/backgrounds/lost_map.png", 0, 0, [] {}),
               "Packaged asset images/backgrounds/lost_map.graph not found");
}

TEST(Ground_map, ground_and_depth_from_the_mask)
{
  Tavlin::Test::Mask mask(20, 20);
  mask.ground(0, 0, 10, 20, 128).ground(10, 0, 1, 1, 0).ground(11, 0, 1, 1, 255);
  Map map("background", "ground_map", mask.surface(), 1000, 0);
  EXPECT_EQ(map.str(), "Ground_map(background:ground_map)");

  struct Case
  {
    Point point;
    bool ground;
    double z;
  };
  // A point belongs to the pixel it rounds to. Off the mask it is never ground, but its depth is
  // still read at the nearest rim pixel; 3e9 would not even fit a 32-bit int.
  std::vector<Case> cases{
    {{3, 3}, true, 1000 * (1 - 128 / 255.0)},
    {{-0.4, 10}, true, 1000 * (1 - 128 / 255.0)}, // rounds into pixel 0
    {{-0.6, 10}, false, 1000 * (1 - 128 / 255.0)}, // off the mask; depth at its rim
    {{-50, 10}, false, 1000 * (1 - 128 / 255.0)},
    {{3e9, 10}, false, 1000}, // far to the right: the red rim there, no graph: the front
    {{10, 0}, true, 1000},
    {{11, 0}, true, 0},
    {{9.5, 3}, false, 1000}, // red, and no graph to go by: the front
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(map.is_ground_point(c.point), c.ground) << to_string(c.point);
    EXPECT_NEAR(map.z_at_point(c.point), c.z, 1e-9) << to_string(c.point);
  }

  // The first depth may also be the smaller one: grey 0 still gives the first number and grey 255
  // the second.
  Map reversed("background", "ground_map", mask.surface(), 100, 200);
  EXPECT_EQ(reversed.z_at_point({10, 0}), 100);
  EXPECT_EQ(reversed.z_at_point({11, 0}), 200);
}

TEST(Ground_map, depth_off_the_ground_comes_from_the_nearest_graph_element)
{
  // With no ground pixel at all, both depths must come from the graph. The edge is a visibility
  // edge, so depth is not taken from border edges alone.
  Tavlin::Test::Mask mask(40, 40); // all red
  Map map("background", "ground_map", mask.surface(), 1000, 0,
          graph_of({{10, 10, 255}, {30, 10, 0}}, {{0, 1, false}}));
  // Foot in the middle of a visibility edge: grey (255 + 0) / 2, truncated.
  EXPECT_NEAR(map.z_at_point({20, 12}), 1000 * (1 - 127 / 255.0), 1e-9);
  EXPECT_EQ(map.z_at_point({5, 10}), 0); // beyond the edge: the vertex of grey 255
}

TEST(Ground_map, closest_simplex)
{
  Tavlin::Test::Mask mask(40, 40);
  Map map("background", "ground_map", mask.surface(), 0, 0,
          graph_of({{0, 0, 0}, {10, 0, 0}, {5, 6, 0}, {-10, 0, 0}}, {{0, 1, true}}));
  struct Case
  {
    Point point;
    Map_vertex vertex;
    Map_edge edge;
    double distance;
    Point at;
  };
  // Just one of the two handles is set in a result; the other stays default-constructed. An edge
  // wins only when strictly nearer: from (5, 3) both vertex 2 and the edge are 3 away, so the
  // vertex is kept, while from (5, 2) the edge is 2 away and the vertex 4.
  std::vector<Case> cases{
    {{-5, -20}, Map_vertex(0), Map_edge(), std::sqrt(425.), {0, 0}}, // tie with vertex 3: the earlier
    {{5, 3}, Map_vertex(2), Map_edge(), 3, {5, 6}},    // the edge is as near: not nearer
    {{5, 2}, Map_vertex(), Map_edge(0), 2, {5, 0}},    // the edge is nearer
    {{0, -3}, Map_vertex(0), Map_edge(), 3, {0, 0}},   // a foot on an end does not count for the edge
  };
  for (const Case& c : cases)
  {
    Map::Neighbor_query q = map.closest_simplex(c.point);
    EXPECT_TRUE(q) << to_string(c.point);
    EXPECT_EQ(q.vertex, c.vertex) << to_string(c.point);
    EXPECT_EQ(q.edge, c.edge) << to_string(c.point);
    EXPECT_DOUBLE_EQ(q.distance, c.distance) << to_string(c.point);
    EXPECT_EQ(q.point, c.at) << to_string(c.point);
  }

  // Without a graph there is nothing to find, and the query converts to false.
  Map empty("background", "ground_map", mask.surface(), 0, 0);
  EXPECT_FALSE(empty.closest_simplex({1, 1}));
}

TEST(Ground_map, intersects_border_counts_touching_but_not_running_along)
{
  Tavlin::Test::Mask mask(40, 40);
  // A border edge along y = 0 and a visibility edge along x = 20.
  Map map("background", "ground_map", mask.surface(), 0, 0,
          graph_of({{0, 0, 0}, {10, 0, 0}, {20, -10, 0}, {20, 10, 0}},
                   {{0, 1, true}, {2, 3, false}}));
  // The predicate picks edges to leave out of the test; this one leaves out none.
  auto none = [](Map_edge) { return false; };
  struct Case
  {
    Segment segment;
    bool crosses;
  };
  std::vector<Case> cases{
    {{{5, 5}, {5, -5}}, true},
    {{{5, 5}, {5, 0}}, true},     // ends on the border
    {{{10, 5}, {10, -5}}, true},  // through its end
    {{{-5, 0}, {20, 0}}, false},  // along its line
    {{{5, 0}, {5, 0}}, false},    // no length
    {{{11, 5}, {11, -5}}, false}, // beside it
    {{{15, 5}, {25, 5}}, false},  // visibility edges never block
  };
  for (const Case& c : cases)
    EXPECT_EQ(map.intersects_border(c.segment, none), c.crosses)
      << to_string(c.segment.source()) << to_string(c.segment.target());
  // The same segment crosses in the first case above; leaving out edge 0, the only border edge,
  // clears it.
  EXPECT_FALSE(map.intersects_border(Segment({5, 5}, {5, -5}),
                                     [](Map_edge edge) { return edge == Map_edge(0); }));
}
