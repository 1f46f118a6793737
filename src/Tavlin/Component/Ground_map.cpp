#include <Tavlin/Component/Ground_map.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <numeric>
#include <set>

namespace Tavlin::Component
{

namespace
{

using Vertex_handle = Ground_map::Vertex_handle;
using Edge_handle = Ground_map::Edge_handle;

// Outline vertices closer than this to the line through their neighbours
// are dropped by the simplification.
constexpr double deviation_threshold = 2.0;
// How close an outline vertex must lie to a visibility segment to be
// threaded into it.
constexpr double band = 2 * Ground_map::snap_distance;

constexpr std::size_t vertex_record = 9;
constexpr std::size_t edge_record = 5;

double dot(const Tavlin::Vector& a, const Tavlin::Vector& b)
{
  return a.x() * b.x() + a.y() * b.y();
}

// Exactly when intersection() would refuse the two lines: a crossing test
// can pass on lines that rounding makes parallel.
bool parallel(const Segment& a, const Segment& b)
{
  Tavlin::Vector u = a.to_vector();
  Tavlin::Vector v = b.to_vector();
  return u.x() * v.y() - u.y() * v.x() == 0;
}

std::string broken(const std::string& member, const std::string& fault)
{
  return "Ground graph " + member + " is broken: " + fault;
}

std::uint32_t read_unsigned(const std::string& bytes, std::size_t offset, std::size_t size)
{
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= std::uint32_t(std::uint8_t(bytes[offset + i])) << (8 * i);
  return value;
}

void write_unsigned(std::string& bytes, std::uint32_t value, std::size_t size)
{
  for (std::size_t i = 0; i < size; ++i)
    bytes.push_back(char((value >> (8 * i)) & 0xff));
}

// The vertices simplification may remove, flattest first. Each keeps the
// deviation it was filed under, so that it can be taken out again after its
// edges changed.
class Candidates
{
public:
  explicit Candidates(std::size_t vertices)
    : m_keys(vertices, std::numeric_limits<double>::quiet_NaN())
  {
  }

  bool empty() const { return m_ordered.empty(); }

  void insert(Vertex_handle vertex, double deviation)
  {
    m_keys[vertex.value()] = deviation;
    m_ordered.insert({deviation, vertex});
  }

  void erase(Vertex_handle vertex)
  {
    double& key = m_keys[vertex.value()];
    if (std::isnan(key))
      return;
    m_ordered.erase({key, vertex});
    key = std::numeric_limits<double>::quiet_NaN();
  }

  Vertex_handle pop()
  {
    Vertex_handle first = m_ordered.begin()->second;
    erase(first);
    return first;
  }

private:
  std::set<std::pair<double, Vertex_handle>> m_ordered;
  std::vector<double> m_keys;
};

// A pixel: how far outside an obstacle's rim its corners stand, and how far
// before it a walk that cannot go round stops.
constexpr double rim_gap = 1.0;

// A point seen from an obstacle's centre, in the frame where the obstacle is
// the unit circle.
Tavlin::Vector unit_frame(const Point& p, const Ground_map::Obstacle& obstacle)
{
  return {(p.x() - obstacle.centre.x()) / obstacle.rx, (p.y() - obstacle.centre.y()) / obstacle.ry};
}

// Cuts the walk appended after `from` where it first enters an obstacle, a
// pixel before it.
void stop_before_obstacles(const Point& start, std::vector<Point>& path, std::size_t from,
                           std::span<const Ground_map::Obstacle> obstacles)
{
  Point previous = start;
  for (std::size_t i = from; i < path.size(); ++i)
  {
    const Segment leg(previous, path[i]);
    std::optional<double> first;
    for (const Ground_map::Obstacle& obstacle : obstacles)
      if (auto t = obstacle.entry(leg); t && (!first || *t < *first))
        first = t;
    if (first)
    {
      const double t = std::max(0.0, *first - rim_gap / leg.length());
      path.resize(i);
      if (t > 0)
        path.push_back(previous + leg.to_vector() * t);
      return;
    }
    previous = path[i];
  }
}

// The obstacles as a walk from the start sees them: one the start stands in
// already shrinks until the start is on its rim, so that the walk leaves it
// and never goes through it.
void seen_from(const Point& start, std::span<const Ground_map::Obstacle> obstacles,
               std::vector<Ground_map::Obstacle>& seen)
{
  seen.clear();
  for (Ground_map::Obstacle obstacle : obstacles)
  {
    const double reach = unit_frame(start, obstacle).length();
    if (reach < 1)
    {
      // At its very centre, every way leads out.
      if (reach < 1e-6)
        continue;
      obstacle.rx *= reach * (1 - 1e-9);
      obstacle.ry *= reach * (1 - 1e-9);
    }
    seen.push_back(obstacle);
  }
}

} // namespace

Ground_map::Ground_map(const std::string& entity, const std::string& component,
                       const std::string& mask, int front_z, int back_z, const Progress&)
  : Ground_map(entity, component, Third_party::SDL::load_surface(mask), front_z, back_z)
{
  m_mask_member = mask;
  read(graph_member(mask));
  place_edges();
}

Ground_map::Ground_map(const std::string& entity, const std::string& component, Surface mask,
                       int front_z, int back_z, Graph graph)
  : Base(entity, component)
  , m_mask(std::move(mask))
  , m_diagonal(int(std::sqrt(double(width()) * width() + double(height()) * height())))
  , m_front_z(front_z)
  , m_back_z(back_z)
  , m_graph(std::move(graph))
{
  place_edges();
}

// -- The graph member ---------------------------------------------------------

std::string Ground_map::graph_member(const std::string& mask)
{
  return mask.substr(0, mask.size() - 3) + "graph";
}

void Ground_map::read(const std::string& member)
{
  Packaged_asset asset = Packaged_asset_manager::served().open(member, false);
  check(asset, "Packaged asset " + member + " not found");
  std::string bytes(asset.size(), '\0');
  std::uint64_t got = asset.read(bytes.data(), bytes.size());
  asset.close();
  check(got == bytes.size(), broken(member, "it could not be read whole"));
  decode(member, bytes, m_graph);
}

void Ground_map::decode(const std::string& member, const std::string& bytes, Graph& graph)
{
  // Every count is checked against the length before a record is read, so
  // that a cut or corrupted member is refused instead of read past its end.
  check(bytes.size() >= 2, broken(member, "it has no vertex count"));
  std::size_t vertices = read_unsigned(bytes, 0, 2);
  std::size_t edges_at = 2 + vertex_record * vertices;
  check(bytes.size() >= edges_at + 2,
        broken(member, "vertex count " + std::to_string(vertices) + " needs more than its "
                         + std::to_string(bytes.size()) + " bytes"));
  std::size_t edges = read_unsigned(bytes, edges_at, 2);
  std::size_t length = edges_at + 2 + edge_record * edges;
  check(bytes.size() == length,
        broken(member, "vertex count " + std::to_string(vertices) + " and edge count "
                         + std::to_string(edges) + " need " + std::to_string(length)
                         + " bytes, it has " + std::to_string(bytes.size())));

  std::size_t first = graph.vertices_size();
  for (std::size_t i = 0; i < vertices; ++i)
  {
    std::size_t at = 2 + vertex_record * i;
    auto x = std::int32_t(read_unsigned(bytes, at, 4));
    auto y = std::int32_t(read_unsigned(bytes, at + 4, 4));
    graph.add_vertex(Vertex{Point(x, y), std::uint8_t(bytes[at + 8])});
  }
  for (std::size_t j = 0; j < edges; ++j)
  {
    std::size_t at = edges_at + 2 + edge_record * j;
    std::size_t a = read_unsigned(bytes, at, 2);
    std::size_t b = read_unsigned(bytes, at + 2, 2);
    check(a < vertices && b < vertices,
          broken(member, "edge " + std::to_string(j) + " joins vertices " + std::to_string(a)
                           + " and " + std::to_string(b) + ", but there are "
                           + std::to_string(vertices)));
    graph.add_edge(Vertex_handle(first + a), Vertex_handle(first + b), Edge{bytes[at + 4] != 0});
  }
}

std::string Ground_map::encode(const Graph& graph)
{
  constexpr std::size_t most = 0xffff;
  check(graph.vertices_size() <= most && graph.edges_size() <= most,
        "Ground graph of " + std::to_string(graph.vertices_size()) + " vertices and "
          + std::to_string(graph.edges_size()) + " edges is too large for a graph member");
  std::string bytes;
  write_unsigned(bytes, std::uint32_t(graph.vertices_size()), 2);
  for (std::size_t i = 0; i < graph.vertices_size(); ++i)
  {
    const Vertex& vertex = graph[Vertex_handle(i)];
    // The builder's vertices lie on pixel corners, x.5: rounding down moves
    // the whole outline by the same half pixel, so that no two vertices meet.
    write_unsigned(bytes, std::uint32_t(std::int32_t(std::floor(vertex.point.x()))), 4);
    write_unsigned(bytes, std::uint32_t(std::int32_t(std::floor(vertex.point.y()))), 4);
    write_unsigned(bytes, vertex.grey, 1);
  }
  write_unsigned(bytes, std::uint32_t(graph.edges_size()), 2);
  for (std::size_t j = 0; j < graph.edges_size(); ++j)
  {
    Edge_handle edge(j);
    write_unsigned(bytes, std::uint32_t(graph.source(edge).value()), 2);
    write_unsigned(bytes, std::uint32_t(graph.target(edge).value()), 2);
    write_unsigned(bytes, graph[edge].border ? 1 : 0, 1);
  }
  return bytes;
}

// -- Queries ------------------------------------------------------------------

Third_party::SDL::Rgb Ground_map::color(int x, int y) const
{
  // A path query reads the mask at thousands of points: a mask of four
  // bytes a pixel, as packages hold them, is read in place; any other
  // through SDL.
  const SDL_Surface& mask = *m_mask;
  const SDL_PixelFormat& format = *mask.format;
  if (format.BytesPerPixel != 4 || format.palette != nullptr || SDL_MUSTLOCK(&mask))
    return Third_party::SDL::get_color(m_mask, x, y);
  std::uint32_t value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(mask.pixels) + std::ptrdiff_t(y) * mask.pitch + 4 * x, 4);
  const auto channel = [&](std::uint32_t bits, std::uint8_t shift, std::uint8_t loss) {
    return std::uint8_t(((value & bits) >> shift) << loss);
  };
  return {channel(format.Rmask, format.Rshift, format.Rloss), channel(format.Gmask, format.Gshift, format.Gloss),
          channel(format.Bmask, format.Bshift, format.Bloss)};
}

int Ground_map::width() const
{
  return m_mask->w;
}

int Ground_map::height() const
{
  return m_mask->h;
}

Point Ground_map::midpoint(const Point& a, const Point& b)
{
  return {(a.x() + b.x()) / 2, (a.y() + b.y()) / 2};
}

bool Ground_map::is_ground_point(const Point& point) const
{
  int x = point.X();
  int y = point.Y();
  if (x < 0 || y < 0 || x >= width() || y >= height())
    return false;
  Third_party::SDL::Rgb pixel = color(x, y);
  return pixel.r == pixel.g && pixel.g == pixel.b;
}

double Ground_map::z_at_point(const Point& point) const
{
  Third_party::SDL::Rgb pixel =
    color(std::clamp(point.X(), 0, width() - 1), std::clamp(point.Y(), 0, height() - 1));
  int grey = pixel.r;
  if (pixel.r != pixel.g || pixel.g != pixel.b)
  {
    // Off the ground: the depth of the nearest graph element, interpolated
    // along an edge. Without a graph there is nothing to go by, and the
    // point gets the front depth.
    Neighbor_query nearest = closest_simplex(point);
    if (!nearest.edge.is_null())
    {
      const Vertex& s = m_graph[m_graph.source(nearest.edge)];
      const Vertex& t = m_graph[m_graph.target(nearest.edge)];
      double ds = distance(nearest.point, s.point);
      double dt = distance(nearest.point, t.point);
      grey = int((s.grey * dt + t.grey * ds) / (ds + dt));
    }
    else
      grey = nearest.vertex.is_null() ? 0 : m_graph[nearest.vertex].grey;
  }
  return (m_front_z - m_back_z) * (1 - grey / 255.0) + m_back_z;
}

Ground_map::Neighbor_query Ground_map::closest_simplex(const Point& point) const
{
  Neighbor_query nearest;
  nearest.point = point;
  for (std::size_t i = 0; i < m_graph.vertices_size(); ++i)
  {
    const Point& p = m_graph[Vertex_handle(i)].point;
    double d = distance(point, p);
    if (d < nearest.distance)
      nearest = {Vertex_handle(i), Edge_handle(), d, p};
  }
  for (const Placed_edge& placed : m_edges)
  {
    // The foot lies on the edge, so no nearer than the edge's bounds: most
    // edges are passed over without measuring.
    double dx = std::max({placed.box.xmin - point.x(), 0., point.x() - placed.box.xmax});
    double dy = std::max({placed.box.ymin - point.y(), 0., point.y() - placed.box.ymax});
    if (dx * dx + dy * dy > nearest.distance * nearest.distance)
      continue;
    auto [foot, inside] = placed.segment.projection(point);
    if (!inside)
      continue;
    double d = distance(point, foot);
    if (d < nearest.distance)
      nearest = {Vertex_handle(), placed.edge, d, foot};
  }
  return nearest;
}

// -- Path between two points --------------------------------------------------

Ground_map::Snapped Ground_map::snap(const Point& point) const
{
  Snapped snapped{point, Vertex_handle(), Edge_handle()};
  Neighbor_query nearest = closest_simplex(point);
  if (is_ground_point(point) && !(nearest.distance < snap_distance))
    return snapped;
  snapped.point = nearest.point;
  if (nearest.edge.is_null())
    snapped.vertex = nearest.vertex;
  else
    snapped.edge = nearest.edge;
  return snapped;
}

bool Ground_map::Obstacle::holds(const Point& point) const
{
  const Tavlin::Vector u = unit_frame(point, *this);
  return dot(u, u) < 1;
}

std::optional<double> Ground_map::Obstacle::entry(const Segment& segment) const
{
  // |a + t d| = 1, in the frame where the obstacle is the unit circle.
  const Tavlin::Vector a = unit_frame(segment.source(), *this);
  const Tavlin::Vector b = unit_frame(segment.target(), *this);
  const Tavlin::Vector d(b.x() - a.x(), b.y() - a.y());
  const double dd = dot(d, d);
  const double ad = dot(a, d);
  const double aa = dot(a, a) - 1;
  const double discriminant = ad * ad - dd * aa;
  // Starting inside, it only leaves; touching the rim is no entry.
  if (aa < 0 || dd == 0 || discriminant <= 0)
    return std::nullopt;
  const double t = (-ad - std::sqrt(discriminant)) / dd;
  if (t < 0 || t > 1)
    return std::nullopt;
  return t;
}

bool Ground_map::Obstacle::crosses(const Segment& segment) const
{
  if (holds(segment.source()) || holds(segment.target()))
    return true;
  return entry(segment).has_value();
}

std::array<Point, 8> Ground_map::Obstacle::corners() const
{
  // An octagon whose sides touch the rim grown by a pixel: the way from a
  // corner to the next passes outside the obstacle.
  std::array<Point, 8> points;
  const double out = 1 / std::cos(std::numbers::pi / 8);
  for (std::size_t k = 0; k < points.size(); ++k)
  {
    const double angle = double(2 * k + 1) * std::numbers::pi / 8;
    points[k] = Point(centre.x() + std::cos(angle) * (rx + rim_gap) * out,
                      centre.y() + std::sin(angle) * (ry + rim_gap) * out);
  }
  return points;
}

std::optional<Ground_map::Snapped> Ground_map::clear_of(const Snapped& target, const Point& origin,
                                                        std::span<const Obstacle> obstacles) const
{
  const auto held = [&](const Point& p) {
    return std::any_of(obstacles.begin(), obstacles.end(), [&](const Obstacle& o) { return o.holds(p); });
  };
  auto holder = std::find_if(obstacles.begin(), obstacles.end(),
                             [&](const Obstacle& o) { return o.holds(target.point); });
  if (holder == obstacles.end())
    return target;
  // Beside it, at its depth, where two bodies stand in each other's sight:
  // on the target's side (the walker's when the target is the centre),
  // then on the other. Where neither is free, straight out from its centre
  // through the target (towards the walker), else round it, the nearest
  // first.
  Tavlin::Vector out = unit_frame(target.point, *holder);
  if (out.length() == 0)
    out = unit_frame(origin, *holder);
  if (out.length() == 0)
    out = Tavlin::Vector(-1, 0);
  const double across = target.point.x() != holder->centre.x() ? target.point.x() : origin.x();
  const double side = across > holder->centre.x() ? 1 : -1;
  const double length = out.length();
  std::array<Point, 11> places;
  places[0] = Point(holder->centre.x() + side * (holder->rx + rim_gap), holder->centre.y());
  places[1] = Point(holder->centre.x() - side * (holder->rx + rim_gap), holder->centre.y());
  places[2] = Point(holder->centre.x() + out.x() / length * (holder->rx + rim_gap),
                    holder->centre.y() + out.y() / length * (holder->ry + rim_gap));
  const std::array<Point, 8> corners = holder->corners();
  std::copy(corners.begin(), corners.end(), places.begin() + 3);
  // The corners nearest first, in the order above at equal distances: a
  // stable sort would borrow a buffer at every plan.
  std::array<std::size_t, places.size()> order;
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::sort(order.begin() + 3, order.end(), [&](std::size_t a, std::size_t b) {
    return std::pair(distance(places[a], target.point), a) < std::pair(distance(places[b], target.point), b);
  });
  for (const std::size_t k : order)
  {
    const Point& place = places[k];
    if (!is_ground_point(place))
      continue;
    Snapped snapped = snap(place);
    if (!held(snapped.point))
      return snapped;
  }
  return std::nullopt;
}

void Ground_map::find_path(const Point& origin, const Point& target, std::vector<Point>& path,
                           std::span<const Obstacle> obstacles)
{
  const Snapped from = snap(origin);
  seen_from(from.point, obstacles, m_around);
  const std::span<const Obstacle> around = m_around;
  std::optional<Snapped> to = clear_of(snap(target), from.point, around);
  if (!to)
    return;
  m_ends_in_sight = (!from.edge.is_null() && from.edge == to->edge) || straight(from, *to);
  if (m_ends_in_sight && std::none_of(around.begin(), around.end(), [&](const Obstacle& obstacle) {
        return obstacle.crosses(Segment(from.point, to->point));
      }))
  {
    path.push_back(to->point);
    return;
  }
  const std::size_t before = path.size();
  // Bodies bar every way: as far as the way through the fewest goes before
  // the first.
  if (!search(from, *to, path, around))
    stop_before_obstacles(from.point, path, before, around);
}

bool Ground_map::straight(const Snapped& from, const Snapped& to) const
{
  // The edges at an end that is a vertex of the graph are touched, not
  // crossed; an end on an edge lies on it.
  const auto at_either_end = [&](Edge_handle edge) {
    return edge == from.edge || edge == to.edge || (!from.vertex.is_null() && m_graph.is_end(edge, from.vertex))
           || (!to.vertex.is_null() && m_graph.is_end(edge, to.vertex));
  };
  return is_ground_point(midpoint(from.point, to.point))
         && !intersects_border(Segment(from.point, to.point), at_either_end);
}

// -- The search ---------------------------------------------------------------

Ground_map::Plan_vertex Ground_map::plan_vertex(const Snapped& end, std::size_t added) const
{
  return end.vertex.is_null() ? Plan_vertex(m_graph.vertices_size() + added) : Plan_vertex(end.vertex.value());
}

const Point& Ground_map::point_of(Plan_vertex vertex) const
{
  const std::size_t n = m_graph.vertices_size();
  return vertex < n ? m_graph[Vertex_handle(vertex)].point : m_added[vertex - n];
}

void Ground_map::add_vertices(const Snapped& from, const Snapped& to, std::span<const Obstacle> obstacles)
{
  m_added.clear();
  for (const Snapped* end : {&from, &to})
    if (end->vertex.is_null())
      m_added.push_back(end->point);
  m_origin = plan_vertex(from, 0);
  m_target = plan_vertex(to, from.vertex.is_null() ? 1 : 0);
  m_origin_edge = from.edge;
  m_target_edge = to.edge;
  m_obstacles = obstacles;
  const auto held = [&](const Point& p) {
    return std::any_of(obstacles.begin(), obstacles.end(), [&](const Obstacle& o) { return o.holds(p); });
  };
  for (const Obstacle& obstacle : obstacles)
  {
    for (const Point& corner : obstacle.corners())
      if (is_ground_point(corner) && !held(corner))
        m_added.push_back(corner);
  }
}

bool Ground_map::joins(Plan_vertex a, Plan_vertex b) const
{
  const std::size_t n = m_graph.vertices_size();
  if (a > b)
    std::swap(a, b);
  // The straight walk between the ends, though bodies stand in its way: the
  // way through the fewest may be that one.
  if ((a == m_origin && b == m_target) || (a == m_target && b == m_origin))
    return m_ends_in_sight;
  // The vertices of the graph keep their own edges; an end that is one of
  // them is joined by those alone.
  if (b < n || (a < n && (a == m_origin || a == m_target)))
    return false;
  // The two halves of the edge an end lies on.
  for (const auto& [end, edge] : {std::pair(m_origin, m_origin_edge), std::pair(m_target, m_target_edge)})
    if (b == end && !edge.is_null() && a < n && m_graph.is_end(edge, Vertex_handle(a)))
      return true;
  const Point& p = point_of(a);
  const Point& q = point_of(b);
  const auto beside = [&](Edge_handle edge) {
    return edge == m_origin_edge || edge == m_target_edge || (a < n && m_graph.is_end(edge, Vertex_handle(a)));
  };
  // The borders first: they lie together in memory, where the mask's pixels
  // are far apart.
  return !intersects_border(Segment(p, q), beside) && is_ground_point(midpoint(p, q));
}

std::uint32_t Ground_map::crossed(const Point& a, const Point& b) const
{
  const Box reach = bounds(Segment(a, b));
  std::uint32_t count = 0;
  for (const Obstacle& obstacle : m_obstacles)
    if (intersect(reach, Box{obstacle.centre.x() - obstacle.rx, obstacle.centre.y() - obstacle.ry,
                             obstacle.centre.x() + obstacle.rx, obstacle.centre.y() + obstacle.ry})
        && obstacle.crosses(Segment(a, b)))
      ++count;
  return count;
}

bool Ground_map::search(const Snapped& from, const Snapped& to, std::vector<Point>& path,
                        std::span<const Obstacle> obstacles)
{
  add_vertices(from, to, obstacles);
  const std::size_t n = m_graph.vertices_size();
  const std::size_t all = n + m_added.size();
  m_cost.assign(all, Cost{std::numeric_limits<std::uint32_t>::max(), 0.});
  m_parent.assign(all, m_origin);
  m_settled.assign(all, false);
  // The nearest first by the way so far and the straight way on, and at
  // equal estimates the vertex of larger number: the search meets equal
  // ways in the same order on every query.
  const auto later = [](const Queued& x, const Queued& y) {
    return x.estimate != y.estimate ? x.estimate > y.estimate : x.vertex < y.vertex;
  };
  const Point& goal = point_of(m_target);
  m_queue.clear();
  // Whether a step could make a way cheaper, before what it costs to know
  // whether it can be taken at all: cheaper to its end, and cheaper to the
  // target, even straight on from there, than a way found already.
  const auto worth = [&](Plan_vertex from_vertex, Plan_vertex next, double length) {
    if (m_settled[next])
      return false;
    const Cost to_next = m_cost[from_vertex] + Cost{0, length};
    return to_next < m_cost[next] && to_next + Cost{0, distance(point_of(next), goal)} < m_cost[m_target];
  };
  const auto reach = [&](Plan_vertex from_vertex, Plan_vertex next, double length) {
    const Cost cost = m_cost[from_vertex] + Cost{crossed(point_of(from_vertex), point_of(next)), length};
    // Only a strictly cheaper way replaces a parent: the first one found
    // among equal ways stays.
    if (!(cost < m_cost[next]))
      return;
    m_cost[next] = cost;
    m_parent[next] = from_vertex;
    m_queue.push_back({cost + Cost{0, distance(point_of(next), goal)}, next});
    std::push_heap(m_queue.begin(), m_queue.end(), later);
  };
  m_cost[m_origin] = Cost{};
  m_queue.push_back({Cost{0, distance(point_of(m_origin), goal)}, m_origin});
  while (!m_queue.empty())
  {
    std::pop_heap(m_queue.begin(), m_queue.end(), later);
    const Plan_vertex vertex = m_queue.back().vertex;
    m_queue.pop_back();
    if (m_settled[vertex])
      continue;
    m_settled[vertex] = true;
    if (vertex == m_target)
      break;
    const Point& here = point_of(vertex);
    if (vertex < n)
      for (std::uint32_t k = m_first_neighbour[vertex]; k < m_first_neighbour[vertex + 1]; ++k)
      {
        const Neighbour& next = m_neighbours[k];
        if (next.edge != m_origin_edge && next.edge != m_target_edge && worth(vertex, next.vertex, next.length))
          reach(vertex, next.vertex, next.length);
      }
    // The query's own vertices, and from one of those every vertex.
    for (Plan_vertex next = vertex < n ? Plan_vertex(n) : 0; next < all; ++next)
      if (const double length = distance(here, point_of(next));
          next != vertex && worth(vertex, next, length) && joins(vertex, next))
        reach(vertex, next, length);
  }
  if (!m_settled[m_target])
    return true;

  // The way back from the target, turned round at the end of the path.
  const std::size_t before = path.size();
  for (Plan_vertex at = m_target; at != m_origin; at = m_parent[at])
    path.push_back(point_of(at));
  std::reverse(path.begin() + std::ptrdiff_t(before), path.end());
  return m_cost[m_target].bodies == 0;
}

// -- Directional walking ------------------------------------------------------

Ground_map::Neighbor_query Ground_map::ray_hit(const Segment& ray,
                                               const Placed_edge& border) const
{
  if (!intersect(ray, border.segment) || parallel(ray, border.segment))
    return Neighbor_query{};
  Point crossing = intersection(ray, border.segment);
  return {Vertex_handle(), border.edge, distance(ray.source(), crossing), crossing};
}

// A hit close to an end of its edge moves onto that end; the target is
// measured from where the source moved it.
Ground_map::Neighbor_query Ground_map::snapped_hit(Neighbor_query hit) const
{
  Edge_handle edge = hit.edge;
  for (Vertex_handle end : {m_graph.source(edge), m_graph.target(edge)})
  {
    const Point& p = m_graph[end].point;
    double d = distance(p, hit.point);
    if (d < snap_distance)
      hit = {end, Edge_handle(), d, p};
  }
  return hit;
}

void Ground_map::find_path(const Point& start, const Tavlin::Vector& direction, std::vector<Point>& path,
                           std::span<const Obstacle> obstacles)
{
  const std::size_t before = path.size();
  slide(start, direction, path);
  seen_from(start, obstacles, m_around);
  stop_before_obstacles(start, path, before, m_around);
}

void Ground_map::slide(const Point& start, const Tavlin::Vector& direction, std::vector<Point>& path) const
{
  // The walk only reads the graph: unlike a path between two points, it
  // needs no working copy.
  const Graph& graph = m_graph;
  Snapped at = snap(start);
  Point point = at.point;
  Vertex_handle vertex = at.vertex;
  Edge_handle edge = at.edge;

  // Each step moves to another vertex or edge, so a sound graph never needs
  // more; a broken one ends the walk where it is.
  std::size_t most_steps = graph.vertices_size() + graph.edges_size();
  for (std::size_t steps = 1; steps <= most_steps; ++steps)
  {
    Neighbor_query hit;
    if (!vertex.is_null())
      hit = closest_intersected_edge(point, direction,
                                     [&](Edge_handle e) { return graph.is_end(e, vertex); });
    else if (!edge.is_null())
      hit = closest_intersected_edge(point, direction, [&](Edge_handle e) { return e == edge; });
    else
      hit = closest_intersected_edge(point, direction, [](Edge_handle) { return false; });

    if (hit)
    {
      vertex = hit.vertex;
      edge = hit.edge;
      point = hit.point;
    }
    else if (!vertex.is_null())
    {
      // Slide to the neighbour that leads most along the direction.
      Vertex_handle best;
      double best_lead = 0;
      for (Edge_handle to_next : graph.incident_edges(vertex))
      {
        const Vertex_handle next = graph.opposite(to_next, vertex);
        double lead = dot(unit_vector(point, graph[next].point), direction);
        if (lead > best_lead)
        {
          best_lead = lead;
          best = next;
        }
      }
      if (best.is_null())
        return;
      vertex = best;
      point = graph[vertex].point;
    }
    else if (!edge.is_null())
    {
      // Slide along the edge towards the end the direction leans to.
      Vertex_handle source = graph.source(edge);
      Vertex_handle target = graph.target(edge);
      double lead = dot(Tavlin::Vector(graph[source].point, graph[target].point), direction);
      if (lead == 0)
        return;
      vertex = lead > 0 ? target : source;
      point = graph[vertex].point;
    }
    else
      return; // a free point whose ray meets no border: the character stays
    path.push_back(point);
  }
}

// -- Building the graph -------------------------------------------------------

Vertex_handle Ground_map::add_vertex(std::map<Point, Vertex_handle>& index, const Point& point,
                                     std::uint8_t grey)
{
  auto [found, inserted] = index.try_emplace(point);
  if (inserted)
    found->second = m_graph.add_vertex(Vertex{point, grey});
  return found->second;
}

double Ground_map::deviation(Vertex_handle vertex) const
{
  const std::vector<Edge_handle>& edges = m_graph.incident_edges(vertex);
  if (edges.size() != 2)
    return std::numeric_limits<double>::max();
  const Point& a = m_graph[m_graph.opposite(edges[0], vertex)].point;
  const Point& b = m_graph[m_graph.opposite(edges[1], vertex)].point;
  // Both neighbours at one place leave no line to measure against.
  if (a == b)
    return std::numeric_limits<double>::max();
  const Point& p = m_graph[vertex].point;
  return distance(p, Line(a, b).projection(p));
}

bool Ground_map::joined(Vertex_handle a, Vertex_handle b) const
{
  const std::vector<Edge_handle>& list_a = m_graph.incident_edges(a);
  const std::vector<Edge_handle>& list_b = m_graph.incident_edges(b);
  bool shorter_is_a = list_a.size() <= list_b.size();
  Vertex_handle other = shorter_is_a ? b : a;
  for (Edge_handle edge : shorter_is_a ? list_a : list_b)
    if (m_graph.is_end(edge, other))
      return true;
  return false;
}

bool Ground_map::removable(Vertex_handle vertex) const
{
  return m_graph.incident_edges(vertex).size() == 2 && deviation(vertex) < deviation_threshold;
}

void Ground_map::build_graph(const Progress& progress)
{
  trace_outline(progress);
  simplify_outline(progress);
  m_graph.validate();
  m_graph.clean();
  m_graph.validate();
  place_edges();
  add_visibility_edges(progress);
  place_edges();
}

void Ground_map::trace_outline(const Progress& progress)
{
  const int w = width();
  const int h = height();
  // The grey of every pixel, -1 off the ground, read once: the tracing
  // visits each pixel three times.
  std::vector<int> greys(std::size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      Third_party::SDL::Rgb pixel = color(x, y);
      greys[std::size_t(y) * w + x] = pixel.r == pixel.g && pixel.g == pixel.b ? pixel.r : -1;
    }
  auto grey = [&](int x, int y) {
    return x < 0 || y < 0 || x >= w || y >= h ? -1 : greys[std::size_t(y) * w + x];
  };

  std::map<Point, Vertex_handle> index;
  auto piece = [&](const Point& a, const Point& b, int ground_grey) {
    Vertex_handle first = add_vertex(index, a, std::uint8_t(ground_grey));
    Vertex_handle second = add_vertex(index, b, std::uint8_t(ground_grey));
    m_graph.add_edge(first, second, Edge{true});
  };
  // Pixel (x, y) covers x - 0.5 to x + 0.5: the pieces lie on pixel edges.
  for (int x = -1; x < w; ++x)
  {
    for (int y = -1; y < h; ++y)
    {
      int here = grey(x, y);
      int right = grey(x + 1, y);
      int below = grey(x, y + 1);
      if ((here >= 0) != (right >= 0))
        piece({x + 0.5, y - 0.5}, {x + 0.5, y + 0.5}, std::max(here, right));
      if ((here >= 0) != (below >= 0))
        piece({x - 0.5, y + 0.5}, {x + 0.5, y + 0.5}, std::max(here, below));
    }
    progress();
  }
}

void Ground_map::simplify_outline(const Progress& progress)
{
  Candidates candidates(m_graph.vertices_size());
  for (std::size_t i = 0; i < m_graph.vertices_size(); ++i)
  {
    Vertex_handle vertex(i);
    if (removable(vertex))
      candidates.insert(vertex, deviation(vertex));
    progress();
  }

  while (!candidates.empty())
  {
    Vertex_handle vertex = candidates.pop();
    std::vector<Edge_handle> edges = m_graph.incident_edges(vertex);
    Vertex_handle u = m_graph.opposite(edges[0], vertex);
    Vertex_handle w = m_graph.opposite(edges[1], vertex);
    // A triangle stays: dropping a corner would join its two neighbours a
    // second time and leave a shape of two vertices and no area, which is
    // how outlines of tiny islands and holes would end.
    if (joined(u, w))
    {
      progress();
      continue;
    }
    candidates.erase(u);
    candidates.erase(w);
    m_graph.remove_edge(edges[1]);
    m_graph.remove_edge(edges[0]);
    m_graph.add_edge(u, w, Edge{true});
    for (Vertex_handle neighbour : {u, w})
      if (removable(neighbour))
        candidates.insert(neighbour, deviation(neighbour));
    progress();
  }
}

bool Ground_map::in_sight(Vertex_handle a, Vertex_handle b) const
{
  Segment sight(m_graph[a].point, m_graph[b].point);
  auto at_either_end = [&](Edge_handle edge) {
    return m_graph.is_end(edge, a) || m_graph.is_end(edge, b);
  };
  return is_ground_point(midpoint(sight.source(), sight.target()))
         && !intersects_border(sight, at_either_end);
}

void Ground_map::add_visibility_edges(const Progress& progress)
{
  std::size_t vertices = m_graph.vertices_size();
  for (std::size_t i = 0; i < vertices; ++i)
  {
    Vertex_handle a(i);
    for (std::size_t j = i + 1; j < vertices; ++j)
    {
      Vertex_handle b(j);
      if (!joined(a, b) && in_sight(a, b))
        add_sight_line(a, b);
    }
    progress();
  }
}

// Threads the sight line through the vertices it passes close by, so that a
// walk along it can turn there.
void Ground_map::add_sight_line(Vertex_handle a, Vertex_handle b)
{
  Segment sight(m_graph[a].point, m_graph[b].point);
  std::vector<Vertex_handle> chain{a, b};
  for (std::size_t k = 0; k < m_graph.vertices_size(); ++k)
  {
    Vertex_handle vertex(k);
    if (vertex == a || vertex == b)
      continue;
    const Point& p = m_graph[vertex].point;
    auto [foot, inside] = sight.projection(p);
    if (inside && distance(p, foot) <= band)
      chain.push_back(vertex);
  }
  std::stable_sort(chain.begin(), chain.end(), [&](Vertex_handle x, Vertex_handle y) {
    return sight.projected_coordinate(m_graph[x].point)
           < sight.projected_coordinate(m_graph[y].point);
  });

  std::vector<std::pair<Vertex_handle, Vertex_handle>> pieces;
  for (std::size_t k = 0; k + 1 < chain.size(); ++k)
    if (!joined(chain[k], chain[k + 1]))
      pieces.emplace_back(chain[k], chain[k + 1]);
  // Beside a small obstacle two of its corners can follow each other in the
  // chain, and the piece between them would cut through it: the sight line
  // then stays whole.
  bool clear = std::all_of(pieces.begin(), pieces.end(),
                           [&](const auto& piece) { return in_sight(piece.first, piece.second); });
  if (!clear)
    pieces = {{a, b}};
  for (const auto& [x, y] : pieces)
    m_graph.add_edge(x, y, Edge{false});
}

Box Ground_map::bounds(const Segment& segment)
{
  const Point& a = segment.source();
  const Point& b = segment.target();
  return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
          std::max(a.y(), b.y())};
}

void Ground_map::place_edges()
{
  const std::size_t n = m_graph.vertices_size();
  m_edges.clear();
  m_borders.clear();
  m_first_neighbour.assign(n + 1, 0);
  for (std::size_t j = 0; j < m_graph.edges_size(); ++j)
  {
    Edge_handle edge(j);
    const Vertex_handle source = m_graph.source(edge);
    if (source.is_null())
      continue;
    const Vertex_handle target = m_graph.target(edge);
    Segment segment(m_graph[source].point, m_graph[target].point);
    m_edges.push_back({edge, segment, bounds(segment)});
    ++m_first_neighbour[source.value() + 1];
    ++m_first_neighbour[target.value() + 1];
    if (m_graph[edge].border)
      m_borders.push_back(m_edges.back());
  }
  // An edge whose cells are a hundredth of the ground's: a crossing test
  // looks at a few cells, and each holds a few edges.
  std::vector<Segment> borders;
  for (const Placed_edge& border : m_borders)
    borders.push_back(border.segment);
  m_border_grid = Segment_grid(borders, std::max(16.0, std::sqrt(double(width()) * height()) / 10));

  for (std::size_t i = 0; i < n; ++i)
    m_first_neighbour[i + 1] += m_first_neighbour[i];
  m_neighbours.resize(m_first_neighbour[n]);
  std::vector<std::uint32_t> next(m_first_neighbour.begin(), m_first_neighbour.end() - 1);
  // In the order of each vertex's own list: the search meets equal ways in
  // the same order on every query.
  for (std::size_t i = 0; i < n; ++i)
    for (Edge_handle edge : m_graph.incident_edges(Vertex_handle(i)))
    {
      const Vertex_handle other = m_graph.opposite(edge, Vertex_handle(i));
      m_neighbours[next[i]++] = {Plan_vertex(other.value()), edge,
                                 distance(m_graph[Vertex_handle(i)].point, m_graph[other].point)};
    }
}

} // namespace Tavlin::Component
