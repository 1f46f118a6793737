// The graphic system's frame over a store of 100 to 10,000 images (most on
// screen, a few depths, long entity names sharing their prefixes):
// - gather_cull_sort: gathering the images from the store, culling and
//   sorting them, against sorting the same entries by the same order in a
//   plain vector, timed in the same iterations; "ratio" is the first over
//   the second;
// - still_frame: whole frames of a scene that does not change, drawn
//   headless (dummy video, software renderer) with the debug overlay off;
//   "allocations" counts the operator new calls per frame.
#include "headless.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/System/Graphic.hpp>
#include <Tavlin/System/Time.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace
{
std::atomic<std::size_t> allocations{0};
} // namespace

// Counts and otherwise allocates as the default does; the compiler cannot
// see that the replaced deletes free what this malloc gave.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size))
    return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}

namespace Tavlin::System
{
// The draw list of one frame, without drawing it.
struct Graphic_test_access
{
  using Entries = std::vector<Graphic::Entry>;
  static const Entries& gather(Graphic& graphic)
  {
    graphic.m_to_display.clear();
    graphic.gather(View{Point(0, 0), 1.0});
    return graphic.m_to_display;
  }
};
} // namespace Tavlin::System

namespace
{

using namespace Tavlin;
using Access = System::Graphic_test_access;

// A store with the engine's start components, the time system (the debug
// switch), an open window and count images of 40 x 30 pixels: one in ten
// off the screen, depths 0 to 7, names "scenery_object_with_a_long_name_<i>".
struct Scene
{
  explicit Scene(int count, bool textured)
  {
    Engine::store_start_components(content);
    content.set<Component::Simple<int>>("Window", "width", 1920);
    content.set<Component::Simple<int>>("Window", "height", 1080);
    content.set<Component::Boolean>("Window", "fullscreen", false);
    graphic.init();
    content.emit("Window", "rescaled");
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> x(0, 1880);
    std::uniform_real_distribution<double> y(0, 1050);
    for (int i = 0; i < count; ++i)
    {
      const std::string entity = "scenery_object_with_a_long_name_" + std::to_string(i);
      auto image = textured
                     ? std::make_shared<Component::Image>(entity, "image", 40, 30, i % 256, 128,
                                                          255 - i % 256, 255)
                     : std::make_shared<Component::Image>(
                         entity, "image", blank_core(), 0, Collision_type::BOX);
      image->z() = i % 8;
      content.set(image);
      const bool off = i % 10 == 0;
      content.set<Component::Absolute_position>(
        entity, "position", Point(off ? -500 : x(random), off ? -500 : y(random)), false);
    }
    if (textured)
      graphic.run();
  }

  // A picture with no pixels: enough to gather, never drawn.
  static Third_party::SDL::Image blank_core()
  {
    static const auto core = [] {
      auto image = std::make_shared<Third_party::SDL::Image_base>();
      image->width = 40;
      image->height = 30;
      return image;
    }();
    return core;
  }

  Content content;
  System::Time time{content};
  System::Graphic graphic{content};
};

double seconds_since(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void gather_cull_sort(benchmark::State& state)
{
  Scene scene(int(state.range(0)), false);
  // The reference: the same entries, in an order the sort has to undo.
  Access::Entries entries = Access::gather(scene.graphic);
  std::shuffle(entries.begin(), entries.end(), std::mt19937(6789));
  Access::Entries sorted;
  sorted.reserve(entries.size());

  double ours = 0;
  double reference = 0;
  for (auto _ : state)
  {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Access::gather(scene.graphic).data());
    const double elapsed = seconds_since(start);
    ours += elapsed;
    state.SetIterationTime(elapsed);

    start = std::chrono::steady_clock::now();
    sorted.assign(entries.begin(), entries.end());
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.data());
    reference += seconds_since(start);
  }
  state.counters["drawn"] = double(entries.size());
  state.counters["ratio"] = ours / reference;
}
BENCHMARK(gather_cull_sort)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void still_frame(benchmark::State& state)
{
  Scene scene(int(state.range(0)), true);
  std::size_t counted = 0;
  for (auto _ : state)
  {
    const std::size_t before = allocations.load();
    scene.graphic.run();
    counted += allocations.load() - before;
  }
  state.counters["allocations"] = double(counted) / double(state.iterations());
}
BENCHMARK(still_frame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
