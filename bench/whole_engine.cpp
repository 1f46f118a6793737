// The whole engine on the sample game beside the least game the engine can
// start (the engine tests' one-room game): the time from start to the first
// drawn frame, the cost and allocations of a still frame, and a frame of the
// busiest room while the player walks by gamepad (labels near her shown, the
// others walking, music on) beside the bare frame of the least game's empty
// room.
//
// Instructions per frame: every measured frame goes through measured_frame(),
// so that callgrind can count it alone:
//   valgrind --tool=callgrind --toggle-collect='*measured_frame*'
//     bench_whole_engine --benchmark_filter=frame
// then divide the instructions by the calls of measured_frame that callgrind
// recorded (callgrind_annotate --tree=caller shows them): the benchmark
// runs its loop more than once.
#include "headless.hpp"
#include "support/input_events.hpp"

#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Engine.hpp>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

namespace
{
std::atomic<long> allocations{0};

const std::string sample_game = TAVLIN_SAMPLE_GAME_DIR;
const std::string least_game = TAVLIN_LEAST_GAME_DIR;

char program[] = "tavlin";
char* arguments[] = {program, nullptr};

using Text = Tavlin::Component::Simple<std::string>;

bool in_a_room(Tavlin::Engine& engine)
{
  return !engine.content().value<Text>("Game", "current_room", "").empty();
}

Tavlin::Status status(Tavlin::Engine& engine)
{
  return engine.content().get<Tavlin::Component::Status>(Tavlin::GAME_STATUS)->value();
}

// Frames until the condition holds; false when it never did.
template <typename Condition>
bool run_until(Tavlin::Engine& engine, Condition holds, int frames = 6000)
{
  for (int i = 0; i < frames && !holds(); ++i)
    engine.run();
  return holds();
}

[[gnu::noinline]] void measured_frame(Tavlin::Engine& engine)
{
  engine.run();
  // Keeps the compiler from folding the call into its caller.
  asm volatile("" ::: "memory");
}

// Frames for two seconds of real time: the game time follows the clock, and
// the interface's slides and fades of the first second are over by then.
void settle(Tavlin::Engine& engine)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end)
    engine.run();
}

void press(Tavlin::Engine& engine, Tavlin::Test::Virtual_controller& pad,
           SDL_GameControllerButton button)
{
  pad.press(button, true);
  engine.run();
  pad.press(button, false);
  engine.run();
}

// The sample game in its first room, the opening scene skipped by gamepad
// and control given back: the controller is the device in hand.
bool to_the_yard(Tavlin::Engine& engine, Tavlin::Test::Virtual_controller& pad)
{
  if (!run_until(engine, [&] { return status(engine) == Tavlin::Status::cutscene; }))
    return false;
  // The first press asks to press again.
  press(engine, pad, SDL_CONTROLLER_BUTTON_START);
  press(engine, pad, SDL_CONTROLLER_BUTTON_START);
  return run_until(engine, [&] { return status(engine) == Tavlin::Status::idle; });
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

void count_allocations(benchmark::State& state, long before)
{
  state.counters["allocations/frame"] = benchmark::Counter(
    double(allocations.load() - before) / double(state.iterations()));
}

// A frame of the least game's empty room once it stands: the renderer's
// cost, which every frame pays.
void bare_frame(benchmark::State& state)
{
  Tavlin::Engine engine(1, arguments);
  if (!engine.start(least_game))
  {
    state.SkipWithError("the game is not packed");
    return;
  }
  run_until(engine, [&] { return in_a_room(engine); });
  settle(engine);
  const long before = allocations.load();
  for (auto _ : state)
    measured_frame(engine);
  count_allocations(state, before);
  engine.stop();
}

// The sample game's yard (four characters, two ground maps, animations,
// music) played by gamepad: still, or with the player walking from side to
// side, the camera following, the labels of the objects near her shown.
void yard_frame(benchmark::State& state, bool walking)
{
  Tavlin::Engine engine(1, arguments);
  if (!engine.start(sample_game))
  {
    state.SkipWithError("the game is not packed");
    return;
  }
  Tavlin::Test::Virtual_controller pad;
  if (!to_the_yard(engine, pad))
  {
    state.SkipWithError("the opening scene never gave control back");
    return;
  }
  settle(engine);
  const Tavlin::Content& content = engine.content();
  double shown = 0;
  long frame = 0;
  const long before = allocations.load();
  for (auto _ : state)
  {
    // Two seconds each way at sixty frames a second, across the yard's middle.
    if (walking && frame % 120 == 0)
      pad.axis(SDL_CONTROLLER_AXIS_LEFTX, (frame / 120) % 2 == 0 ? 32767 : -32767);
    ++frame;
    measured_frame(engine);
    if (auto near = content.request<Tavlin::Component::Vector>("Interface", "active_objects"))
      shown += double(near->value().size());
  }
  count_allocations(state, before);
  state.counters["labels"] = benchmark::Counter(shown / double(state.iterations()));
  auto music = content.request<Tavlin::Component::Music>("Game", "music");
  state.counters["music on"] = music && music->on() ? 1 : 0;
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
BENCHMARK(bare_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(yard_frame, still, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(yard_frame, walking, true)->Unit(benchmark::kMicrosecond);
