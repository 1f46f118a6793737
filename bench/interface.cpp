// The interface's frame on the sample game, headless:
// - interface_steady_frame: gamepad play at rest near 20 objects, 12 items
//   carried, 3 notifications and the switcher hint up, nothing changing;
// - interface_empty_frame: the same store with nothing shown, beside it;
// - interface_names_laid_out: the layout pass over 100 overlapping names
//   shown by the pad, each kept off those placed before it.
// The "allocs" counter is the number of heap allocations per frame.
#include "headless.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/System/Interface.hpp>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

namespace
{
std::atomic<long> allocations{0};

using namespace Tavlin;
using Text = Component::Simple<std::string>;

enum class Scene
{
  empty,
  steady,
  names
};

void object(Content& c, const std::string& o, const Point& label)
{
  c.set<Text>(o, "name", o);
  c.set<Text>(o, "state", "none");
  c.set<Component::Absolute_position>(o, "label", label, false);
}

// Fills the store of a started engine with the scene.
void stage(Content& c, Scene scene)
{
  auto status = c.get<Component::Status>(GAME_STATUS);
  status->reset();
  status->pop(); // idle
  c.remove("Game", "new_room", true);
  auto mode = c.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
  mode->set(Input_mode::mouse);
  if (scene == Scene::empty)
    return;
  mode->set(Input_mode::gamepad);
  if (scene == Scene::names)
  {
    std::vector<std::string> crowd;
    for (int i = 0; i < 100; ++i)
    {
      crowd.push_back("o" + std::to_string(i));
      object(c, crowd.back(), Point(900 + i % 10 * 12, 500 + i / 10 * 8));
    }
    c.set<Component::Vector>("Interface", "active_objects", crowd);
    c.set<Text>("Interface", "active_object", crowd.front());
    return;
  }
  std::vector<std::string> near;
  for (int i = 0; i < 20; ++i)
  {
    near.push_back("o" + std::to_string(i));
    object(c, near.back(), Point(90 + i * 90, 300 + i % 3 * 150));
  }
  c.set<Component::Vector>("Interface", "active_objects", near);
  c.set<Text>("Interface", "active_object", near.front());
  auto bag = c.get<Component::Inventory>("Game", "inventory");
  for (int i = 0; i < 12; ++i)
  {
    const std::string item = "i" + std::to_string(i);
    c.set<Component::Image>(item, "image", 40, 40, 100, 100, 100, 255);
    bag->add(item);
  }
  for (int n = 0; n < 3; ++n)
    c.set<Text>("Notification_" + std::to_string(n), "notification", "Note " + std::to_string(n));
}

void run(benchmark::State& state, Scene scene)
{
  Tavlin::Bench::Fresh_per_user_folder per_user;
  char name[] = "tavlin";
  char* argv[] = {name, nullptr};
  Packaged_asset_manager packages;
  Engine engine(packages, 1, argv);
  bool measured = false;
  Engine::set_trace([&](const std::string& event) {
    if (event != "init Menu" || measured)
      return;
    measured = true;
    Content& c = engine.content();
    // The engine goes on after the measure: what it started with comes back.
    auto status = c.get<Component::Status>(GAME_STATUS);
    const Component::Status kept = *status;
    auto room = c.request<Component::Base>("Game", "new_room");
    stage(c, scene);
    System::Interface ui(c);
    ui.init();
    auto clock = c.get<Component::Simple<double>>(CLOCK_TIME);
    // Everything built; the clock runs on past the switcher's rest time.
    for (int i = 0; i < 600; ++i)
    {
      clock->set(clock->value() + 1.0 / 60);
      ui.run();
    }
    const long before = allocations;
    for (auto _ : state)
    {
      if (scene == Scene::names)
        ui.lay_out();
      else
        ui.run();
    }
    state.counters["allocs"] = benchmark::Counter(double(allocations - before),
                                                  benchmark::Counter::kAvgIterations);
    *status = kept;
    c.get<Component::Inventory>("Game", "inventory")->clear();
    if (room)
      c.set(room);
    c.emit("Game", "exit");
  });
  if (!engine.run(TAVLIN_SAMPLE_GAME_DIR))
    state.SkipWithError("the sample game is not packed");
  Engine::set_trace(nullptr);
}
} // namespace

// Counts and otherwise allocates as the default does; the compiler cannot
// see that the replaced deletes free what this malloc gave.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
  ++allocations;
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

static void interface_empty_frame(benchmark::State& state) { run(state, Scene::empty); }
static void interface_steady_frame(benchmark::State& state) { run(state, Scene::steady); }
static void interface_names_laid_out(benchmark::State& state) { run(state, Scene::names); }
BENCHMARK(interface_empty_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(interface_steady_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(interface_names_laid_out)->Unit(benchmark::kMicrosecond);
