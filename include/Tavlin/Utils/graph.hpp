#pragma once

#include <Tavlin/Utils/check.hpp>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tavlin
{

// A position in a graph's vertex or edge sequence. The tag makes vertex and
// edge handles distinct types, so that one cannot be passed for the other.
template <typename T>
class Typed_int
{
public:
  // All bits set: no vertex or edge.
  static constexpr std::uint64_t null_value = ~std::uint64_t(0);

  constexpr Typed_int() = default;
  constexpr explicit Typed_int(std::uint64_t value)
    : m_value(value)
  {
  }

  static constexpr Typed_int null() { return Typed_int(); }
  constexpr std::uint64_t value() const { return m_value; }
  constexpr bool is_null() const { return m_value == null_value; }

  constexpr auto operator<=>(const Typed_int&) const = default;

  // The number, or "-1" for the null handle.
  std::string str() const { return is_null() ? "-1" : std::to_string(m_value); }

private:
  std::uint64_t m_value = null_value;
};

// Vertices and edges with data, in two sequences addressed by handles. An
// undirected graph stores the smaller end of each edge as its source and
// lists the edge at both ends; a directed one lists it at its source only.
// Removed edges keep their place, with null ends, until clean().
template <typename V, typename E, bool directed>
class Graph
{
  static_assert(!std::is_same_v<V, E>,
                "vertex and edge data must differ, or their handles could be mixed");

public:
  using Vertex_handle = Typed_int<V>;
  using Edge_handle = Typed_int<E>;

  struct GVertex
  {
    V data;
    std::vector<Edge_handle> incident_edges;
  };

  struct GEdge
  {
    E data;
    Vertex_handle source;
    Vertex_handle target;
  };

  // Where clean() moved each vertex and edge: indexed by the old handle,
  // holding the new one, or null for what was dropped.
  struct Renumbering
  {
    std::vector<Vertex_handle> vertices;
    std::vector<Edge_handle> edges;

    // A null handle stays null, so that "none" survives the renumbering.
    Vertex_handle operator[](Vertex_handle old) const { return follow(vertices, old, "vertex"); }
    Edge_handle operator[](Edge_handle old) const { return follow(edges, old, "edge"); }

  private:
    template <typename H>
    static H follow(const std::vector<H>& table, H old, const char* kind)
    {
      if (old.is_null())
        return old;
      check(old.value() < table.size(), "Renumbering has no " + std::string(kind) + " "
                                          + old.str() + " (" + kind + " count before clean "
                                          + std::to_string(table.size()) + ")");
      return table[old.value()];
    }
  };

  Vertex_handle add_vertex(V data)
  {
    m_vertices.push_back(GVertex{std::move(data), {}});
    return Vertex_handle(m_vertices.size() - 1);
  }

  Edge_handle add_edge(Vertex_handle source, Vertex_handle target, E data)
  {
    check_vertex(source);
    check_vertex(target);
    Edge_handle edge(m_edges.size());
    if constexpr (directed)
    {
      m_edges.push_back(GEdge{std::move(data), source, target});
      m_vertices[source.value()].incident_edges.push_back(edge);
    }
    else
    {
      m_edges.push_back(GEdge{std::move(data), std::min(source, target), std::max(source, target)});
      m_vertices[source.value()].incident_edges.push_back(edge);
      m_vertices[target.value()].incident_edges.push_back(edge);
    }
    return edge;
  }

  // Only the edge's ends and the lists that held it change: every handle
  // stays valid until clean().
  void remove_edge(Edge_handle edge)
  {
    GEdge& removed = m_edges[checked(edge)];
    check(!removed.source.is_null(), "Edge " + edge.str() + " is removed already");
    for (Vertex_handle end : {removed.source, removed.target})
    {
      std::vector<Edge_handle>& list = m_vertices[end.value()].incident_edges;
      auto found = std::find(list.begin(), list.end(), edge);
      if (found != list.end())
        list.erase(found);
    }
    removed.source = Vertex_handle::null();
    removed.target = Vertex_handle::null();
  }

  V& operator[](Vertex_handle vertex) { return m_vertices[checked(vertex)].data; }
  const V& operator[](Vertex_handle vertex) const { return m_vertices[checked(vertex)].data; }
  E& operator[](Edge_handle edge) { return m_edges[checked(edge)].data; }
  const E& operator[](Edge_handle edge) const { return m_edges[checked(edge)].data; }

  Vertex_handle source(Edge_handle edge) const { return m_edges[checked(edge)].source; }
  Vertex_handle target(Edge_handle edge) const { return m_edges[checked(edge)].target; }

  const std::vector<Edge_handle>& incident_edges(Vertex_handle vertex) const
  {
    return m_vertices[checked(vertex)].incident_edges;
  }

  // The other end of the edge.
  Vertex_handle opposite(Edge_handle edge, Vertex_handle vertex) const
  {
    const GEdge& e = m_edges[checked(edge)];
    if (e.source == vertex)
      return e.target;
    check(e.target == vertex, "Vertex is not in edge");
    return e.source;
  }

  // Whether the vertex is one of the edge's ends; a removed edge has none.
  bool is_end(Edge_handle edge, Vertex_handle vertex) const
  {
    const GEdge& e = m_edges[checked(edge)];
    return e.source == vertex || e.target == vertex;
  }

  // The other ends of the vertex's edges, in the order of its list.
  std::vector<Vertex_handle> neighbors(Vertex_handle vertex) const
  {
    std::vector<Vertex_handle> out;
    for (Edge_handle edge : incident_edges(vertex))
    {
      check(is_end(edge, vertex), "Vertex does not belong to edge");
      out.push_back(opposite(edge, vertex));
    }
    return out;
  }

  // Removed edges count.
  std::size_t vertices_size() const { return m_vertices.size(); }
  std::size_t edges_size() const { return m_edges.size(); }

  // Drops removed edges and the vertices no kept edge touches, and numbers
  // what stays in its old order. A directed graph's vertex that edges only
  // enter lists no edge, yet is kept: dropping it would leave those edges
  // pointing nowhere. Every handle held outside changes: follow it through
  // the returned renumbering.
  Renumbering clean()
  {
    Renumbering renumbering{std::vector<Vertex_handle>(m_vertices.size()),
                            std::vector<Edge_handle>(m_edges.size())};
    std::vector<bool> touched(m_vertices.size(), false);
    for (const GEdge& edge : m_edges)
      if (!edge.source.is_null())
      {
        touched[edge.source.value()] = true;
        touched[edge.target.value()] = true;
      }

    Graph compacted;
    for (std::size_t i = 0; i < m_vertices.size(); ++i)
      if (touched[i])
        renumbering.vertices[i] = compacted.add_vertex(std::move(m_vertices[i].data));
    for (std::size_t i = 0; i < m_edges.size(); ++i)
    {
      GEdge& edge = m_edges[i];
      if (edge.source.is_null())
        continue;
      renumbering.edges[i] = compacted.add_edge(renumbering[edge.source],
                                                renumbering[edge.target], std::move(edge.data));
    }
    *this = std::move(compacted);
    return renumbering;
  }

  // Every vertex must be an end of each edge it lists.
  void validate() const
  {
    for (std::size_t i = 0; i < m_vertices.size(); ++i)
      for (Edge_handle edge : m_vertices[i].incident_edges)
        check(is_end(edge, Vertex_handle(i)), "Ill-formed edge");
  }

private:
  void check_vertex(Vertex_handle vertex) const
  {
    check(vertex.value() < m_vertices.size(), "Vertex " + vertex.str()
                                                + " is out of range (vertex count "
                                                + std::to_string(m_vertices.size()) + ")");
  }

  std::size_t checked(Vertex_handle vertex) const
  {
    check_vertex(vertex);
    return vertex.value();
  }

  std::size_t checked(Edge_handle edge) const
  {
    check(edge.value() < m_edges.size(), "Edge " + edge.str() + " is out of range (edge count "
                                           + std::to_string(m_edges.size()) + ")");
    return edge.value();
  }

  std::vector<GVertex> m_vertices;
  std::vector<GEdge> m_edges;
};

} // namespace Tavlin
