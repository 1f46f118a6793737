#include "support/mask.hpp"

#include <Tavlin/Component/Ground_map.hpp>

#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

// Path finding and graph building on a full-screen maze: twelve rooms behind
// walls with doorways, with pillars of several sizes in every room, the
// ground shaded by depth from top to bottom.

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
