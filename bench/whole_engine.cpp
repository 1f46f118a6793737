// The whole engine on the sample game beside the least game the engine can
// start (the engine tests' one-room game): the time from start to the first
// drawn frame, and the cost and allocations of a still frame. Headless: dummy
// video with the software renderer, dummy audio (no vertical sync to wait for).
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Engine.hpp>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace
{
const bool headless = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

std::atomic<long> allocations{0};

const std::string sample_game = TAVLIN_SAMPLE_GAME_DIR;
const std::string least_game = TAVLIN_LEAST_GAME_DIR;

char program[] = "tavlin";
char* arguments[] = {program, nullptr};

bool in_a_room(Tavlin::Engine& engine)
{
  using Text = Tavlin::Component::Simple<std::string>;
  return !engine.content().value<Text>("Game", "current_room", "").empty();
}

// From nothing to the first frame drawn in the game's first room.
void start_to_first_frame(benchmark::State& state, const std::string& folder)
{
  for (auto _ : state)
  {
    Tavlin::Engine engine(1, arguments);
    if (!engine.start(folder))
    {
      state.SkipWithError("the game is not packed");
      return;
    }
    while (!in_a_room(engine))
      engine.run();
    state.PauseTiming();
    engine.stop();
    state.ResumeTiming();
  }
}

// A frame of the first room once it stands, with the allocations it makes.
void still_frame(benchmark::State& state, const std::string& folder)
{
  Tavlin::Engine engine(1, arguments);
  if (!engine.start(folder))
  {
    state.SkipWithError("the game is not packed");
    return;
  }
  while (!in_a_room(engine))
    engine.run();
  for (int i = 0; i < 60; ++i)
    engine.run();
  const long before = allocations.load();
  for (auto _ : state)
    engine.run();
  state.counters["allocations/frame"] = benchmark::Counter(
    double(allocations.load() - before) / double(state.iterations()));
  engine.stop();
}
} // namespace

// Counts and otherwise allocates as the default does; the compiler cannot
// see that the replaced deletes free what this malloc gave.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size))
    return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}

BENCHMARK_CAPTURE(start_to_first_frame, sample_game, sample_game)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start_to_first_frame, least_game, least_game)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(still_frame, sample_game, sample_game)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(still_frame, least_game, least_game)->Unit(benchmark::kMicrosecond);
