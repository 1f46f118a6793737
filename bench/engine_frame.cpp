// One frame of the engine with its ten systems, on the sample game's empty
// first room: the fixed cost that every frame pays.
#include "headless.hpp"

#include <Tavlin/Engine.hpp>

#include <benchmark/benchmark.h>

#include <string>

static void engine_frame(benchmark::State& state)
{
  Tavlin::Bench::Fresh_per_user_folder per_user;
  char name[] = "tavlin";
  char* argv[] = {name, nullptr};
  Tavlin::Packaged_asset_manager packages;
  Tavlin::Engine engine(packages, 1, argv);
  // Frames run from inside the start-up, once every system is ready; the
  // first frame enters the room.
  bool measured = false;
  Tavlin::Engine::set_trace([&](const std::string& event) {
    if (event != "init Menu" || measured)
      return;
    measured = true;
    engine.run();
    for (auto _ : state)
      engine.run();
    engine.content().emit("Game", "exit");
  });
  if (!engine.run(TAVLIN_SAMPLE_GAME_DIR))
    state.SkipWithError("the sample game is not packed");
  Tavlin::Engine::set_trace(nullptr);
}
BENCHMARK(engine_frame)->Unit(benchmark::kMicrosecond);
