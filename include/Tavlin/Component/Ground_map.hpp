#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/Utils/graph.hpp>
#include <Tavlin/Utils/segment_grid.hpp>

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
// across it with visibility edges. A path query between two points searches
// the graph as it stands, with the two ends of the walk and the corners of
// the ways round the bodies joined to it for that query only.
class Ground_map : public Base
{
public:
  struct Vertex
  {
    Point point;
    std::uint8_t grey = 0;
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
  // the filter does not leave out (true leaves the edge out). The border
  // edges are looked up by where the segment passes.
  template <typename Filter>
  bool intersects_border(const Segment& segment, Filter filter) const
  {
    const Box reach = bounds(segment);
    return m_border_grid.any_along(segment, [&](std::uint32_t k) {
      const Placed_edge& border = m_borders[k];
      return intersect(reach, border.box) && !filter(border.edge) && intersect(segment, border.segment);
    });
  }

  // Where a walk from a point starts, or one to it ends: on the vertex or
  // edge of the graph nearest to the point when the point lies off the
  // ground or closer than the snap distance to the graph; else at the point
  // itself, which the walk leaves straight for a vertex it sees.
  struct Snapped
  {
    Point point;
    Vertex_handle vertex;
    Edge_handle edge;
  };
  Snapped snap(const Point& point) const;
  // Whether the straight walk between two ends crosses no border and keeps
  // to the ground; the edges at an end are touched, not crossed.
  bool straight(const Snapped& from, const Snapped& to) const;

  // The walk from the origin to the target, appended to the path without
  // the origin. An empty answer means the character stays where it is. The
  // walk goes round the obstacles; a target inside one moves to a free
  // place at its rim, beside it where one is free, and where they bar every
  // way the walk goes as far as it can before the first one.
  void find_path(const Point& origin, const Point& target, std::vector<Point>& path,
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
  // A vertex of one path query: one of the graph's, numbered as there, or
  // one the query adds after them (an end of the walk that is no vertex of
  // the graph, the corner of a way round a body).
  using Plan_vertex = std::uint32_t;
  // What a way costs: first the bodies it walks through, then its length,
  // so that a way through none is always taken where there is one.
  struct Cost
  {
    std::uint32_t bodies = 0;
    double length = 0;

    auto operator<=>(const Cost&) const = default;
    Cost operator+(const Cost& step) const { return {bodies + step.bodies, length + step.length}; }
  };
  // A neighbour in the graph: the vertex, the edge that joins them and its
  // length.
  struct Neighbour
  {
    Plan_vertex vertex;
    Edge_handle edge;
    double length;
  };

  Third_party::SDL::Rgb color(int x, int y) const;
  int width() const;
  int height() const;
  // The walk of a stick push, before any obstacle is minded.
  void slide(const Point& start, const Tavlin::Vector& direction, std::vector<Point>& path) const;
  // Where a target inside an obstacle is reached instead: a place at the
  // rim of the one that holds it, on the ground and in none, beside it
  // where one is free.
  std::optional<Snapped> clear_of(const Snapped& target, const Point& origin,
                                  std::span<const Obstacle> obstacles) const;
  // The shortest way between the ends, round the obstacles where one goes
  // round, else through as few as any way goes; appended after the origin.
  // Whether it goes through none; nothing is appended when no way joins
  // the ends.
  bool search(const Snapped& from, const Snapped& to, std::vector<Point>& path,
              std::span<const Obstacle> obstacles);
  // The query's own vertices: the ends that are none of the graph's, then
  // the corners round the obstacles that stand on the ground, in none.
  void add_vertices(const Snapped& from, const Snapped& to, std::span<const Obstacle> obstacles);
  Plan_vertex plan_vertex(const Snapped& end, std::size_t added) const;
  const Point& point_of(Plan_vertex vertex) const;
  // Whether the query joins two vertices, one of them its own: half edges
  // of the edges the ends lie on, and straight walks across the ground.
  bool joins(Plan_vertex a, Plan_vertex b) const;
  // The obstacles the step walks through.
  std::uint32_t crossed(const Point& a, const Point& b) const;
  static Point midpoint(const Point& a, const Point& b);
  // An edge with its ends' points and its bounds. The crossing and nearness
  // tests read these rather than the graph: the edges' ends keep their
  // points, so the tests need no look-up in the graph.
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
  // Files the edges for the queries: their segments, the border edges by
  // the cells they pass through, and the neighbours of every vertex.
  void place_edges();

  Surface m_mask;
  std::string m_mask_member;
  int m_diagonal = 0;
  int m_front_z = 0;
  int m_back_z = 0;
  Graph m_graph;
  // The graph as the queries read it, made once.
  std::vector<Placed_edge> m_edges;
  std::vector<Placed_edge> m_borders;
  Segment_grid m_border_grid;
  // The neighbours of vertex i are m_neighbours[m_first_neighbour[i]] to
  // m_neighbours[m_first_neighbour[i + 1]] excluded.
  std::vector<std::uint32_t> m_first_neighbour;
  std::vector<Neighbour> m_neighbours;

  // What a path query works in, kept from one query to the next: characters
  // plan again and again as they walk round one another, and a plan
  // allocates nothing once these have grown.
  std::vector<Obstacle> m_around;
  // The points of the query's own vertices.
  std::vector<Point> m_added;
  // The query's ends and the edges they lie on.
  Plan_vertex m_origin = 0;
  Plan_vertex m_target = 0;
  Edge_handle m_origin_edge;
  Edge_handle m_target_edge;
  // Whether the straight walk between them crosses no border.
  bool m_ends_in_sight = false;
  std::span<const Obstacle> m_obstacles;
  std::vector<Cost> m_cost;
  std::vector<Plan_vertex> m_parent;
  std::vector<bool> m_settled;
  struct Queued
  {
    Cost estimate;
    Plan_vertex vertex;
  };
  std::vector<Queued> m_queue;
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
