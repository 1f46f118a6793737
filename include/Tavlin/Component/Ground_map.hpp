#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/Utils/graph.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Tavlin::Component
{

// Where characters may walk in a room and how deep they stand there. The
// mask's grey pixels are ground, their grey level the depth (black at the
// front, white at the back). The ground graph traces the outline of the
// ground with border edges and joins outline vertices that see each other
// across it with visibility edges; a path query between two points works on
// a copy of it, the working graph, to which it adds the two ends of the walk.
class Ground_map : public Base
{
public:
  struct Vertex
  {
    Point point;
    std::uint8_t grey = 0;
    // The tentative distance of the shortest-path search.
    double distance = 0.;
  };

  struct Edge
  {
    bool border = true;
  };

  using Graph = Tavlin::Graph<Vertex, Edge, false>;
  using Vertex_handle = Graph::Vertex_handle;
  using Edge_handle = Graph::Edge_handle;
  using Progress = std::function<void()>;
  using Surface = Third_party::SDL::Surface;

  // The nearest vertex or edge to a point, or neither.
  struct Neighbor_query
  {
    Vertex_handle vertex;
    Edge_handle edge;
    double distance = std::numeric_limits<double>::max();
    Point point;

    explicit operator bool() const { return !vertex.is_null() || !edge.is_null(); }
  };

  // Orders pairs of vertices as unordered pairs: (a, b) and (b, a) are one.
  struct Compare_ordered_pair
  {
    bool operator()(const std::pair<Vertex_handle, Vertex_handle>& a,
                    const std::pair<Vertex_handle, Vertex_handle>& b) const;
  };

  // A point closer than this to the graph is taken to lie on it.
  static constexpr double snap_distance = 5.0;

  // Something standing on the ground that a walk goes round, such as
  // another character's feet: an ellipse about a point, its axes along the
  // room's. A walk that starts inside one leaves it, never crossing it.
  struct Obstacle
  {
    Point centre;
    double rx = 0;
    double ry = 0;

    // Strictly inside: its rim is free.
    bool holds(const Point& point) const;
    // Whether the segment passes through its inside.
    bool crosses(const Segment& segment) const;
    // Where a walk along the segment first enters it, as a share of the
    // segment's length; none when it never does.
    std::optional<double> entry(const Segment& segment) const;
    // Points a pixel outside its rim, eight of them round it, each seeing
    // its neighbours past it: the corners of a walk that goes round.
    std::array<Point, 8> corners() const;
  };

  // The mask is a packaged image; its graph is the member graph_member()
  // names. The progress callback is for building graphs; loading a room
  // never builds one.
  Ground_map(const std::string& entity, const std::string& component, const std::string& mask,
             int front_z, int back_z, const Progress& progress);
  // A ground map over a mask in memory and a graph, empty when the graph is
  // still to be built (as the packer does).
  Ground_map(const std::string& entity, const std::string& component, Surface mask, int front_z,
             int back_z, Graph graph = {});

  std::string str_name() const override { return "Ground_map"; }

  const Graph& graph() const { return m_graph; }
  // The packaged image of the mask; empty for a mask made in memory.
  const std::string& mask_member() const { return m_mask_member; }

  // The graph member of a mask: its name with "graph" in place of the last
  // three characters.
  static std::string graph_member(const std::string& mask);
  // Appends the vertices and edges of a graph member to the graph.
  void read(const std::string& member);
  // The bytes of a graph member, and the reading of them: the format lives
  // here only. Coordinates are stored as integers; the builder's
  // half-pixel positions are stored rounded down.
  static std::string encode(const Graph& graph);
  static void decode(const std::string& member, const std::string& bytes, Graph& graph);

  bool is_ground_point(const Point& point) const;
  double z_at_point(const Point& point) const;
  // The vertex or edge (border or visibility) of the graph nearest to the
  // point; an edge counts only where the point's foot falls strictly
  // inside it.
  Neighbor_query closest_simplex(const Point& point) const;

  // Whether the segment crosses, or touches, a border edge of the graph that
  // the filter does not leave out (true leaves the edge out). The graph is
  // this map's graph or its working copy, where the border edges keep their
  // handles.
  template <typename Filter>
  bool intersects_border(const Graph& graph, const Segment& segment, Filter filter) const
  {
    Box reach = bounds(segment);
    for (const Placed_edge& border : m_borders)
      if (intersect(reach, border.box) && !graph.source(border.edge).is_null()
          && !filter(border.edge) && intersect(segment, border.segment))
        return true;
    return false;
  }

  // The walk from the origin to the target, appended to the path without
  // the origin. An empty answer means the character stays where it is. The
  // walk goes round the obstacles; a target inside one moves to the nearest
  // free place at its rim, and where they bar every way the walk goes as
  // far as it can before the first one.
  void find_path(const Point& origin, const Point& target, std::vector<Point>& path,
                 std::span<const Obstacle> obstacles = {});
  // Dijkstra's search on the working graph: appends the points after the
  // source up to the target, or nothing when the target cannot be reached.
  // No step crosses an obstacle.
  void shortest_path(Vertex_handle source, Vertex_handle target, std::vector<Point>& path,
                     std::span<const Obstacle> obstacles = {});

  // The walk from the start in a direction, as a stick pushes: straight on
  // to the border, then along it while the direction has a part along it,
  // up to the first obstacle in the way.
  void find_path(const Point& start, const Tavlin::Vector& direction, std::vector<Point>& path,
                 std::span<const Obstacle> obstacles = {});
  // Where a ray from the point first meets a border edge that the filter
  // does not leave out, snapped to an end of that edge when close to it.
  template <typename Filter>
  Neighbor_query closest_intersected_edge(const Point& point, const Tavlin::Vector& direction,
                                          Filter filter) const;

  // Fills the graph from the mask alone: the outline along pixel edges,
  // simplified, then the visibility edges.
  void build_graph(const Progress& progress);
  Vertex_handle add_vertex(std::map<Point, Vertex_handle>& index, const Point& point,
                           std::uint8_t grey);
  // How far a vertex of two edges lies from the line through its two
  // neighbours; the largest double for any other vertex.
  double deviation(Vertex_handle vertex) const;

private:
  using Pending_edges = std::vector<std::pair<Vertex_handle, Vertex_handle>>;

  struct Snapped
  {
    Point point;
    Vertex_handle vertex;
    Edge_handle edge;
  };

  Third_party::SDL::Rgb color(int x, int y) const;
  int width() const;
  int height() const;
  Snapped snap(const Point& point) const;
  // The walk of a stick push, before any obstacle is minded.
  void slide(const Point& start, const Tavlin::Vector& direction, std::vector<Point>& path) const;
  // The walk round the obstacles, which hold neither end.
  void route(const Snapped& from, const Snapped& to, std::vector<Point>& path,
             std::span<const Obstacle> obstacles);
  // Where a target inside an obstacle is reached instead: the nearest place
  // at the rim of the one that holds it, on the ground and in none.
  std::optional<Snapped> clear_of(const Snapped& target, const Point& origin,
                                  std::span<const Obstacle> obstacles) const;
  Vertex_handle place(const Snapped& end, Pending_edges& pending);
  static Point midpoint(const Point& a, const Point& b);
  // An edge with its ends' points and its bounds. The crossing and nearness
  // tests scan these for every query: the ends of the working graph's edges
  // keep their points, so the tests need no look-up in the graph.
  struct Placed_edge
  {
    Edge_handle edge;
    Segment segment;
    Box box;
  };

  static Box bounds(const Segment& segment);
  Neighbor_query ray_hit(const Segment& ray, const Placed_edge& border) const;
  Neighbor_query snapped_hit(Neighbor_query hit) const;
  bool joined(Vertex_handle a, Vertex_handle b) const;
  bool removable(Vertex_handle vertex) const;
  void trace_outline(const Progress& progress);
  void simplify_outline(const Progress& progress);
  void add_visibility_edges(const Progress& progress);
  bool in_sight(Vertex_handle a, Vertex_handle b) const;
  void add_sight_line(Vertex_handle a, Vertex_handle b);
  void place_edges();

  Surface m_mask;
  std::string m_mask_member;
  int m_diagonal = 0;
  int m_front_z = 0;
  int m_back_z = 0;
  Graph m_graph;
  Graph m_working_graph;
  // What a path query works in, kept from one query to the next with the
  // working graph: characters plan again and again as they walk round one
  // another, and a plan allocates nothing once these have grown.
  std::vector<Obstacle> m_around;
  Pending_edges m_pending;
  std::vector<Vertex_handle> m_parent;
  std::vector<std::pair<double, Vertex_handle>> m_queue;
  // The edges of the graph, and the border edges alone, which is all the
  // crossing tests need.
  std::vector<Placed_edge> m_edges;
  std::vector<Placed_edge> m_borders;
};

template <typename Filter>
Ground_map::Neighbor_query Ground_map::closest_intersected_edge(const Point& point,
                                                               const Tavlin::Vector& direction,
                                                               Filter filter) const
{
  Neighbor_query nearest;
  Segment ray(point, point + direction * m_diagonal);
  Box reach = bounds(ray);
  for (const Placed_edge& border : m_borders)
  {
    if (!intersect(reach, border.box) || filter(border.edge))
      continue;
    Neighbor_query hit = ray_hit(ray, border);
    if (hit.distance < nearest.distance)
      nearest = hit;
  }
  if (!nearest)
    return Neighbor_query{};
  nearest = snapped_hit(nearest);

  Point middle = midpoint(point, nearest.point);
  if (is_ground_point(middle))
    return nearest;
  // The simplified outline strays up to two pixels from the mask, so the ray
  // can leave the ground before it meets a border edge: then only a graph
  // element right there can stand for the hit.
  Neighbor_query fallback = closest_simplex(middle);
  if (!fallback.edge.is_null() && filter(fallback.edge))
    return Neighbor_query{};
  if (fallback.distance > snap_distance)
    return Neighbor_query{};
  // The element must be reached over the ground as a hit must be: a ray
  // that went from the border into a wall can pass near the wall's far side,
  // and the walk would cut through the wall to get there.
  if (!is_ground_point(midpoint(point, fallback.point)))
    return Neighbor_query{};
  return fallback;
}

} // namespace Tavlin::Component
