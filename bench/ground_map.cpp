#include "support/mask.hpp"

#include <Tavlin/Component/Ground_map.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

// Path finding and graph building on a full-screen maze: twelve rooms behind
// walls with doorways, with pillars of several sizes in every room, the
// ground shaded by depth from top to bottom; and one plan among 0, 4 and 16
// bodies there and in an open yard. Aim: a plan among 16 bodies under 1 ms
// on both grounds.

namespace
{

using Tavlin::Point;
using Map = Tavlin::Component::Ground_map;

Map::Surface maze()
{
  constexpr int width = 1920, height = 1080, wall = 20, door = 100;
  Tavlin::Test::Mask mask(width, height);
  for (int y = wall; y < height - wall; y += 8)
    mask.ground(wall, y, width - 2 * wall, 8, Uint8(40 + y * 200 / height));
  // Walls between the rooms, each with a doorway in the middle of every room side.
  for (int x : {480, 960, 1440})
    for (int top = 0; top < height; top += 360)
    {
      mask.wall(x - wall / 2, top, wall, 180 - door / 2);
      mask.wall(x - wall / 2, top + 180 + door / 2, wall, 180 - door / 2);
    }
  for (int y : {360, 720})
    for (int left = 0; left < width; left += 480)
    {
      mask.wall(left, y - wall / 2, 240 - door / 2, wall);
      mask.wall(left + 240 + door / 2, y - wall / 2, 240 - door / 2, wall);
    }
  // Pillars.
  for (int left = 0; left < width; left += 480)
    for (int top = 0; top < height; top += 360)
    {
      mask.fill(left + 80, top + 70, 40, 40, 0, 0, 200);
      mask.fill(left + 300, top + 90, 60, 25, 0, 0, 200);
      mask.fill(left + 150, top + 230, 30, 70, 0, 0, 200);
      mask.fill(left + 330, top + 240, 35, 35, 0, 0, 200);
    }
  return mask.surface();
}

Map& built_maze()
{
  static Map map = [] {
    Map out("background", "ground_map", maze(), 1000, 0);
    out.build_graph([] {});
    return out;
  }();
  return map;
}

std::vector<std::pair<Point, Point>> random_pairs(const Map& map, std::size_t count)
{
  std::mt19937 generator(12345);
  std::uniform_real_distribution<double> x(0, 1920), y(0, 1080);
  auto ground_point = [&] {
    for (;;)
      if (Point p(x(generator), y(generator)); map.is_ground_point(p))
        return p;
  };
  std::vector<std::pair<Point, Point>> pairs;
  for (std::size_t i = 0; i < count; ++i)
  {
    Point origin = ground_point();
    pairs.emplace_back(origin, ground_point());
  }
  return pairs;
}

void find_path(benchmark::State& state)
{
  Map& map = built_maze();
  std::vector<std::pair<Point, Point>> pairs = random_pairs(map, 256);
  std::size_t next = 0;
  std::size_t corners = 0;
  for (auto _ : state)
  {
    std::vector<Point> path;
    const auto& [origin, target] = pairs[next++ % pairs.size()];
    map.find_path(origin, target, path);
    corners += path.size();
    benchmark::DoNotOptimize(path.data());
  }
  const Map::Graph& graph = map.graph();
  std::size_t border = 0;
  for (std::size_t j = 0; j < graph.edges_size(); ++j)
    border += graph[Map::Edge_handle(j)].border;
  state.counters["vertices"] = double(graph.vertices_size());
  state.counters["border_edges"] = double(border);
  state.counters["visibility_edges"] = double(graph.edges_size() - border);
  state.counters["corners_per_path"] = double(corners) / double(state.iterations());
}
BENCHMARK(find_path)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void walk_by_stick(benchmark::State& state)
{
  Map& map = built_maze();
  std::vector<std::pair<Point, Point>> pairs = random_pairs(map, 256);
  std::size_t next = 0;
  for (auto _ : state)
  {
    std::vector<Point> path;
    const auto& [start, towards] = pairs[next++ % pairs.size()];
    map.find_path(start, Tavlin::Vector(start, towards), path);
    benchmark::DoNotOptimize(path.data());
  }
}
BENCHMARK(walk_by_stick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// An open yard: one floor across the screen's lower part, shaded by depth,
// nothing standing on it but the bodies.
Map& built_yard()
{
  static Map map = [] {
    constexpr int width = 1920, height = 1080, top = 400, margin = 20;
    Tavlin::Test::Mask mask(width, height);
    for (int y = top; y < height - margin; y += 8)
      mask.ground(margin, y, width - 2 * margin, 8, Uint8(40 + y * 200 / height));
    Map out("background", "ground_map", mask.surface(), 1000, 0);
    out.build_graph([] {});
    return out;
  }();
  return map;
}

// Bodies standing about the ground, none in another, each as wide as a
// character of the sample game beside the walker, a third as deep.
std::vector<Map::Obstacle> bodies(const Map& map, std::size_t count)
{
  constexpr double rx = 75, ry = rx / 3;
  std::mt19937 generator(777);
  std::uniform_real_distribution<double> x(0, 1920), y(0, 1080);
  std::vector<Map::Obstacle> out;
  while (out.size() < count)
  {
    const Point p(x(generator), y(generator));
    const auto apart = [&](const Map::Obstacle& o) {
      return std::hypot(p.x() - o.centre.x(), (p.y() - o.centre.y()) * 3) > 2 * rx;
    };
    if (map.is_ground_point(p) && std::all_of(out.begin(), out.end(), apart))
      out.push_back({p, rx, ry});
  }
  return out;
}

// One plan from a point clear of every body to any point of the ground, as
// a walker plans among the others; range(0) picks the ground (0 the open
// yard, 1 the maze), range(1) the number of bodies.
void plan_among_bodies(benchmark::State& state)
{
  Map& map = state.range(0) == 0 ? built_yard() : built_maze();
  const std::vector<Map::Obstacle> standing = bodies(map, std::size_t(state.range(1)));
  std::vector<std::pair<Point, Point>> pairs = random_pairs(map, 512);
  std::erase_if(pairs, [&](const auto& pair) {
    return std::any_of(standing.begin(), standing.end(), [&](const Map::Obstacle& o) { return o.holds(pair.first); });
  });
  std::size_t next = 0;
  std::size_t corners = 0;
  for (auto _ : state)
  {
    std::vector<Point> path;
    const auto& [origin, target] = pairs[next++ % pairs.size()];
    map.find_path(origin, target, path, standing);
    corners += path.size();
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["corners_per_path"] = double(corners) / double(state.iterations());
}
BENCHMARK(plan_among_bodies)
  ->ArgNames({"maze", "bodies"})
  ->ArgsProduct({{0, 1}, {0, 4, 16}})
  ->Unit(benchmark::kMicrosecond)
  ->Repetitions(5)
  ->ReportAggregatesOnly(true);

void build_graph(benchmark::State& state)
{
  Map::Surface mask = maze();
  for (auto _ : state)
  {
    Map map("background", "ground_map", mask, 1000, 0);
    map.build_graph([] {});
    benchmark::DoNotOptimize(map.graph().edges_size());
  }
}
BENCHMARK(build_graph)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
