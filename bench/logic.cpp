// The logic's frame pass and step runner, each beside the bare store work it
// cannot avoid; each pair's ratio is the logic's overhead.
// - pass: a frame pass over 1,000 actions, 100 of them running and held by
//   timed items, beside a walk over a snapshot of the same actions;
// - emit: 10,000 "emit" steps through the runner beside 10,000 emits.
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/System/Logic.hpp>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tavlin;

namespace
{
constexpr int action_count = 1000;
constexpr int running_count = 100;
constexpr int emit_count = 10000;

// A store as the engine starts it, in the idle status, with the clock.
struct World
{
  Content content;
  Packaged_asset_manager packages;
  std::unique_ptr<System::Logic> logic;

  World()
  {
    Engine::store_start_components(content);
    content.get<Component::Status>(GAME_STATUS)->pop();
    content.set<Component::Simple<double>>(CLOCK_TIME, "Clock", "time", 1.0);
    content.set<Component::Simple<double>>(CLOCK_WORLD_TIME, "Clock", "world_time", 1.0);
    logic = std::make_unique<System::Logic>(content, packages);
  }
};

// 1,000 object actions; every tenth runs and waits for a wait marker, a
// signal and a request that are due in an hour.
void fill_actions(World& world)
{
  for (int i = 0; i < action_count; ++i)
  {
    auto action = world.content.set<Component::Action>("object_" + std::to_string(i), "action");
    action->add("emit", {"bell"});
    action->add("wait", {});
    if (i % (action_count / running_count) != 0)
      continue;
    action->launch();
    action->next_step();
    action->schedule(3600, std::make_shared<Component::Base>("wait", "wait"));
    action->schedule(3600, std::make_shared<Component::Signal>("object", "signal"));
    action->schedule(3600, world.content.set<Component::Base>("object", "request"));
  }
}
} // namespace

static void pass(benchmark::State& state)
{
  World world;
  fill_actions(world);
  for (auto _ : state)
    world.logic->run();
}
BENCHMARK(pass);

static void pass_reference_snapshot_walk(benchmark::State& state)
{
  World world;
  fill_actions(world);
  for (auto _ : state)
    for (const auto& stored : world.content.snapshot("action"))
      if (auto action = Component::cast<Component::Action>(stored))
        benchmark::DoNotOptimize(action->on());
}
BENCHMARK(pass_reference_snapshot_walk);

static void emit(benchmark::State& state)
{
  World world;
  auto action = world.content.set<Component::Action>("script", "action");
  for (int i = 0; i < emit_count; ++i)
    action->add("emit", {"bell_" + std::to_string(i % 100)});
  for (auto _ : state)
  {
    action->launch();
    world.logic->run_actions(false);
  }
  state.SetItemsProcessed(state.iterations() * emit_count);
}
BENCHMARK(emit);

static void emit_reference_store(benchmark::State& state)
{
  World world;
  std::vector<std::string> entities;
  for (int i = 0; i < emit_count; ++i)
    entities.push_back("bell_" + std::to_string(i % 100));
  for (auto _ : state)
    for (const std::string& entity : entities)
      world.content.emit(entity, "signal");
  state.SetItemsProcessed(state.iterations() * emit_count);
}
BENCHMARK(emit_reference_store);
