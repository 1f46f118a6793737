// The store's keyed operations on a store of about 10,000 components,
// spread over frequent names (own maps) and other names (the shared map).
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Content.hpp>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Tavlin;
using Int = Component::Simple<int>;

namespace
{
// Benchmarks pick a name by its index here, so the order matters: Arg(0) is "position" and Arg(4)
// is "width". Moving an entry changes which kind of map they measure.
const char* const names[] = {"position", "image", "state", "label", "width", "height", "speed", "color"};

struct Filled_store
{
  Content content;
  std::vector<std::string> entities;
  Filled_store()
  {
    // 1,250 entities times the 8 names give the 10,000 components.
    for (int i = 0; i < 1250; ++i)
      entities.push_back("entity_" + std::to_string(i));
    for (const std::string& entity : entities)
      for (const char* name : names)
        content.set<Int>(entity, name, 1);
  }
};

Filled_store& store()
{
  // Filled on the first call, then shared by the benchmarks that follow, so what one of them
  // writes stays for the next.
  static Filled_store filled;
  return filled;
}

const char* name_of(benchmark::State& state)
{
  // The index is not checked: an Arg must lie between 0 and 7.
  return names[state.range(0)];
}
} // namespace

static void get(benchmark::State& state)
{
  auto& [content, entities] = store();
  const char* name = name_of(state);
  std::size_t i = 0;
  // The modulo wraps after the last entity, so successive lookups change entity while the name
  // stays fixed.
  for (auto _ : state)
    benchmark::DoNotOptimize(content.get<Int>(entities[i++ % entities.size()], name));
}
BENCHMARK(get)->Arg(0)->Arg(4); // a frequent name, a name of the shared map

static void request_missing(benchmark::State& state)
{
  auto& [content, entities] = store();
  const char* name = name_of(state);
  // Filled entities are all called "entity_<i>", so "absent" matches none.
  for (auto _ : state)
    benchmark::DoNotOptimize(content.request<Int>("absent", name));
}
BENCHMARK(request_missing)->Arg(0)->Arg(4);

static void set(benchmark::State& state)
{
  auto& [content, entities] = store();
  const char* name = name_of(state);
  std::size_t i = 0;
  // Filled_store has already set each of these keys, so no new key is timed.
  for (auto _ : state)
    content.set<Int>(entities[i++ % entities.size()], name, 2);
}
BENCHMARK(set)->Arg(0)->Arg(4);

static void emit_and_receive(benchmark::State& state)
{
  auto& [content, entities] = store();
  for (auto _ : state)
  {
    content.emit("Cursor", "clicked");
    benchmark::DoNotOptimize(content.receive("Cursor", "clicked"));
  }
}
BENCHMARK(emit_and_receive);

static void get_by_slot(benchmark::State& state)
{
  // A store of its own, apart from the filled one.
  Content content;
  content.set<Component::Simple<double>>(CLOCK_TIME, "Clock", "time", 0.0);
  for (auto _ : state)
    benchmark::DoNotOptimize(content.value<Component::Simple<double>>(CLOCK_TIME));
}
BENCHMARK(get_by_slot);
