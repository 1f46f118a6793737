// Building and compacting a graph the size of a large walkable ground: a
// grid of vertices joined to their right and lower neighbours.

#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/Utils/graph.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

struct Ground_vertex
{
  Tavlin::Point point;
  double depth;
};

using Ground_graph = Tavlin::Graph<Ground_vertex, bool, false>;
using V = Ground_graph::Vertex_handle;
using E = Ground_graph::Edge_handle;

Ground_graph grid(std::int64_t side)
{
  Ground_graph graph;
  for (std::int64_t y = 0; y < side; ++y)
    for (std::int64_t x = 0; x < side; ++x)
      graph.add_vertex({Tavlin::Point(double(x), double(y)), 1.0});
  for (std::int64_t y = 0; y < side; ++y)
    for (std::int64_t x = 0; x < side; ++x)
    {
      V here(std::uint64_t(y * side + x));
      if (x + 1 < side)
        graph.add_edge(here, V(here.value() + 1), y == 0);
      if (y + 1 < side)
        graph.add_edge(here, V(here.value() + std::uint64_t(side)), x == 0);
    }
  return graph;
}

void build(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(grid(state.range(0)));
  state.counters["vertices"] = double(state.range(0) * state.range(0));
}
BENCHMARK(build)->Arg(50)->Arg(70)->Arg(100);

// A quarter of the edges removed; the first rows lose all theirs, so that
// clean also drops vertices and renumbers the rest.
void clean(benchmark::State& state)
{
  Ground_graph base = grid(state.range(0));
  for (std::uint64_t e = 0; e < base.edges_size(); ++e)
    if (e % 4 == 0 || e < std::uint64_t(4 * state.range(0)))
      base.remove_edge(E(e));
  for (auto _ : state)
  {
    state.PauseTiming();
    Ground_graph graph = base;
    state.ResumeTiming();
    benchmark::DoNotOptimize(graph.clean());
  }
  state.counters["vertices"] = double(base.vertices_size());
}
BENCHMARK(clean)->Arg(50)->Arg(70)->Arg(100);

} // namespace
