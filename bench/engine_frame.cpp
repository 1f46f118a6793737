// One frame of the engine with its ten systems, on the sample game's empty
// first room: the fixed cost that every frame pays. Headless: dummy video
// with the software renderer, dummy audio (no vertical sync to wait for).
#include <Tavlin/Engine.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{
const bool headless = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
} // namespace

static void engine_frame(benchmark::State& state)
{
  char name[] = "tavlin";
  char* argv[] = {name, nullptr};
  Tavlin::Engine engine(1, argv);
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
