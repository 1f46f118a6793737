/*
 * Checks a graph whose vertices and edges carry values and are reached through handles that are
 * positions counted from zero. Removing an edge leaves its slot in place, so other handles stay
 * good; clean() is the step that closes the gaps, and it returns a Renumbering that leads from old
 * handles to new ones. Handles kept across clean() must go through that result. Small graphs are
 * built with numbered labels, so a label read afterwards tells which vertex a new handle stands
 * for.
 */
#include "support/fatal.hpp"

#include <Tavlin/Utils/graph.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Tavlin;

namespace
{

using Undirected = Graph<std::string, int, false>;
using Directed = Graph<std::string, int, true>;
using V = Undirected::Vertex_handle;
using E = Undirected::Edge_handle;

// Vertex i gets handle i and the label "v" + i. The label stays with the vertex when clean()
// changes its handle.
template <typename G>
G with_vertices(int count)
{
  G graph;
  for (int i = 0; i < count; ++i)
    graph.add_vertex("v" + std::to_string(i));
  return graph;
}

// Builds the expected edge list from bare numbers. Vectors compare in order, so the tests also fix
// the order of incident_edges().
std::vector<E> edges(std::initializer_list<int> numbers)
{
  std::vector<E> out;
  for (int n : numbers)
    out.emplace_back(n);
  return out;
}

} // namespace

TEST(Graph, handles_count_from_zero_and_null_has_all_bits_set)
{
  Undirected graph;
  EXPECT_EQ(graph.add_vertex("a"), V(0));
  EXPECT_EQ(graph.add_vertex("b"), V(1));
  EXPECT_EQ(graph.add_edge(V(0), V(1), 7), E(0));
  // The same two vertices may be joined more than once; each call makes a new edge with its own
  // handle and value.
  EXPECT_EQ(graph.add_edge(V(1), V(0), 8), E(1));
  // As the largest 64-bit number, null can never be a position in range. Fatal messages show it as
  // -1.
  EXPECT_EQ(V().value(), ~std::uint64_t(0));
  EXPECT_TRUE(V::null().is_null());
  EXPECT_TRUE(V(3) < V(4));
  EXPECT_EQ(graph[V(1)], "b");
  graph[E(1)] = 80;
  EXPECT_EQ(graph[E(1)], 80);
  EXPECT_EQ(graph.vertices_size(), 2u);
  EXPECT_EQ(graph.edges_size(), 2u);
}

TEST(Graph, undirected_edge_stores_smaller_end_first_and_is_listed_at_both_ends)
{
  Undirected graph = with_vertices<Undirected>(6);
  // Given as 5 and 2, stored as 2 and 5. An undirected edge's source therefore does not tell which
  // end the caller named first; opposite() finds the other end from a known one.
  E edge = graph.add_edge(V(5), V(2), 1);
  EXPECT_EQ(graph.source(edge), V(2));
  EXPECT_EQ(graph.target(edge), V(5));
  EXPECT_EQ(graph.incident_edges(V(5)), edges({0}));
  EXPECT_EQ(graph.incident_edges(V(2)), edges({0}));
  EXPECT_EQ(graph.neighbors(V(5)), std::vector<V>{V(2)});
  EXPECT_EQ(graph.neighbors(V(2)), std::vector<V>{V(5)});
}

TEST(Graph, directed_edge_is_listed_at_its_source_only)
{
  Directed graph = with_vertices<Directed>(4);
  auto edge = graph.add_edge(Directed::Vertex_handle(3), Directed::Vertex_handle(1), 1);
  EXPECT_EQ(graph.source(edge), Directed::Vertex_handle(3));
  EXPECT_EQ(graph.target(edge), Directed::Vertex_handle(1));
  EXPECT_EQ(graph.incident_edges(Directed::Vertex_handle(3)).size(), 1u);
  // An entering edge is not listed here, so an empty list does not mean that no edge touches the
  // vertex.
  EXPECT_TRUE(graph.incident_edges(Directed::Vertex_handle(1)).empty());
}

TEST(Graph, opposite)
{
  Undirected graph = with_vertices<Undirected>(8);
  E edge = graph.add_edge(V(2), V(5), 1);
  EXPECT_EQ(graph.opposite(edge, V(2)), V(5));
  EXPECT_EQ(graph.opposite(edge, V(5)), V(2));
  EXPECT_FATAL(graph.opposite(edge, V(7)), "Vertex is not in edge");
}

TEST(Graph, remove_edge_nulls_its_ends_and_keeps_every_other_handle)
{
  Undirected graph = with_vertices<Undirected>(3);
  graph.add_edge(V(0), V(1), 10);
  graph.add_edge(V(0), V(2), 11);
  graph.add_edge(V(1), V(0), 12);
  graph.remove_edge(E(0));
  // Null ends are the mark of a removed edge; loops over edge numbers have to expect them.
  EXPECT_TRUE(graph.source(E(0)).is_null());
  EXPECT_TRUE(graph.target(E(0)).is_null());
  EXPECT_EQ(graph.incident_edges(V(0)), edges({1, 2}));
  EXPECT_EQ(graph.incident_edges(V(1)), edges({2}));
  // The size counts slots, removed ones included. It bounds the valid edge handles and is not the
  // number of edges still in use.
  EXPECT_EQ(graph.edges_size(), 3u);
  EXPECT_EQ(graph[E(2)], 12);
  graph.validate();
}

TEST(Graph, removing_a_loop_clears_both_of_its_listings)
{
  // A loop is listed twice at its vertex; removing it clears both.
  Undirected graph = with_vertices<Undirected>(2);
  graph.add_edge(V(1), V(1), 0);
  graph.add_edge(V(0), V(1), 1);
  EXPECT_EQ(graph.incident_edges(V(1)), edges({0, 0, 1}));
  graph.remove_edge(E(0));
  EXPECT_EQ(graph.incident_edges(V(1)), edges({1}));
}

TEST(Graph, clean_drops_isolated_vertices_and_removed_edges_and_reports_the_renumbering)
{
  Undirected graph = with_vertices<Undirected>(5);
  graph.add_edge(V(0), V(1), 10); // e0, removed below: vertex 1 loses its only edge
  graph.add_edge(V(3), V(0), 11); // e1
  graph.add_edge(V(3), V(4), 12); // e2
  // vertex 2 never had an edge
  graph.remove_edge(E(0));

  // Survivors keep their order and close up: vertices 0, 3 and 4 become 0, 1 and 2, and edges 1
  // and 2 become 0 and 1.
  Undirected::Renumbering renumbering = graph.clean();

  EXPECT_EQ(graph.vertices_size(), 3u);
  EXPECT_EQ(graph.edges_size(), 2u);
  // Indexed by old number, with one entry for each vertex there was before; null stands for a
  // dropped one.
  EXPECT_EQ(renumbering.vertices, (std::vector<V>{V(0), V(), V(), V(1), V(2)}));
  EXPECT_EQ(renumbering.edges, (std::vector<E>{E(), E(0), E(1)}));
  EXPECT_EQ(renumbering[V(3)], V(1));
  EXPECT_EQ(renumbering[E(2)], E(1));
  // A null handle maps to null and is not fatal, so a handle that may be unset can be passed
  // through unchecked.
  EXPECT_TRUE(renumbering[V()].is_null());
  EXPECT_EQ(graph[renumbering[V(4)]], "v4");
  EXPECT_EQ(graph[renumbering[E(1)]], 11);
  // Old edge 1 was added as 3 to 0, stored as 0 and 3, and its ends are now renumbered to 0 and 1.
  EXPECT_EQ(graph.source(E(0)), V(0));
  EXPECT_EQ(graph.target(E(0)), V(1));
  EXPECT_EQ(graph.incident_edges(V(0)), edges({0}));
  EXPECT_EQ(graph.incident_edges(V(1)), edges({0, 1}));
  EXPECT_EQ(graph.incident_edges(V(2)), edges({1}));
  graph.validate();
}

TEST(Graph, clean_of_a_compact_graph_changes_no_handle)
{
  Undirected graph = with_vertices<Undirected>(4);
  graph.add_edge(V(2), V(0), 0);
  graph.add_edge(V(3), V(1), 1);
  graph.add_edge(V(1), V(2), 2);
  // The copy has to be taken before clean(), which changes the graph in place.
  Undirected before = graph;
  Undirected::Renumbering renumbering = graph.clean();
  for (std::uint64_t i = 0; i < 4; ++i)
  {
    EXPECT_EQ(renumbering[V(i)], V(i));
    EXPECT_EQ(graph[V(i)], before[V(i)]);
  }
  for (std::uint64_t i = 0; i < 3; ++i)
  {
    EXPECT_EQ(renumbering[E(i)], E(i));
    EXPECT_EQ(graph.source(E(i)), before.source(E(i)));
    EXPECT_EQ(graph.target(E(i)), before.target(E(i)));
  }
  // The lists come out in increasing edge order.
  EXPECT_EQ(before.incident_edges(V(1)), edges({1, 2}));
  EXPECT_EQ(graph.incident_edges(V(2)), edges({0, 2}));
  graph.validate();
}

TEST(Graph, clean_keeps_the_vertices_that_directed_edges_only_enter)
{
  Directed graph = with_vertices<Directed>(4);
  using DV = Directed::Vertex_handle;
  graph.add_edge(DV(0), DV(3), 1); // vertex 3 lists no edge but is still needed
  auto renumbering = graph.clean();
  // Vertices 1 and 2 go, so 3 becomes 1. Dropping vertices by their empty lists alone would take 3
  // as well and leave the edge without its target.
  EXPECT_EQ(graph.vertices_size(), 2u);
  EXPECT_EQ(renumbering[DV(3)], DV(1));
  EXPECT_EQ(graph.target(Directed::Edge_handle(0)), DV(1));
  EXPECT_EQ(graph[DV(1)], "v3");
  graph.validate();
}

TEST(Graph, handles_out_of_range_are_fatal)
{
  Undirected graph = with_vertices<Undirected>(2);
  graph.add_edge(V(0), V(1), 0);
  EXPECT_FATAL(graph[V(2)], "Vertex 2 is out of range (vertex count 2)");
  EXPECT_FATAL(graph.incident_edges(V()), "Vertex -1 is out of range (vertex count 2)");
  EXPECT_FATAL(graph.add_edge(V(0), V(9), 0), "Vertex 9 is out of range (vertex count 2)");
  EXPECT_FATAL(graph[E(1)], "Edge 1 is out of range (edge count 1)");
  EXPECT_FATAL(graph.source(E()), "Edge -1 is out of range (edge count 1)");
  EXPECT_FATAL(graph.opposite(E(4), V(0)), "Edge 4 is out of range (edge count 1)");
  EXPECT_FATAL(graph.remove_edge(E(1)), "Edge 1 is out of range (edge count 1)");
  graph.remove_edge(E(0));
  // The slot is still in range after the first removal, so this needs a check of its own, apart
  // from the range check.
  EXPECT_FATAL(graph.remove_edge(E(0)), "Edge 0 is removed already");
  auto renumbering = graph.clean();
  // The limits are the counts before clean(): both vertices are gone by now, yet handles 0 and 1
  // may still be looked up.
  EXPECT_FATAL(renumbering[V(2)], "Renumbering has no vertex 2 (vertex count before clean 2)");
  EXPECT_FATAL(renumbering[E(1)], "Renumbering has no edge 1 (edge count before clean 1)");
}

