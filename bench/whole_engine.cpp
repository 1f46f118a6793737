// The whole engine on the sample game beside the least game the engine can
// start (the engine tests' one-room game): the time from start to the first
// drawn frame, the cost and allocations of a still frame, and a frame of the
// busiest room while the player walks by gamepad (labels near her shown, the
// others walking, music on) beside the bare frame of the least game's empty
// room. Every engine runs on a per-user folder of its own, empty.
//
// Start to first frame: from the engine's construction to the end of the
// frame that drew the first room, with a fresh per-user folder each time
// and the page cache warmed by a start that is not counted. Its baseline,
// taken in the same repetition: reading the six package files plus
// decompressing and uploading the first room's pictures and decompressing
// its ground maps (room_pictures.hpp).
// How to read it: start_ms and baseline_ms are medians of the repetitions,
// start/baseline the median of each repetition's own ratio, _min and _max
// the spread; thread_start_ms and thread_start/baseline are the same
// figures in the main thread's processor time, which a machine busy with
// other work disturbs far less. Aim for the sample game: start_ms under 250
// and start/baseline under 3.
//
// Instructions per frame: every measured frame goes through measured_frame(),
// so that callgrind can count it alone:
//   valgrind --tool=callgrind --toggle-collect='*measured_frame*'
//     bench_whole_engine --benchmark_filter=frame
// then divide the instructions by the calls of measured_frame that callgrind
// recorded (callgrind_annotate --tree=caller shows them): the benchmark
// runs its loop more than once.
#include "figures.hpp"
#include "headless.hpp"
#include "room_pictures.hpp"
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
#include <fstream>
#include <functional>
#include <new>
#include <string>

namespace
{
using namespace Tavlin::Bench;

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

// The six package files read whole, as the engine's start reads them.
Spent read_packages(const std::string& folder)
{
  const Stopwatch stopwatch;
  for (std::size_t i = 0; i < Tavlin::Packaged_asset_manager::nb_packages; ++i)
  {
    std::ifstream file(folder + Tavlin::Packaged_asset_manager::package_file_name(i),
                       std::ios::binary | std::ios::ate);
    std::vector<char> bytes(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
  }
  return stopwatch.spent();
}

// The start's time, and the first room's pictures with the engine up.
struct Started
{
  Spent spent;
  std::string room;
  std::vector<Loaded_image> pictures;
};

// From nothing to the first frame drawn in the game's first room. The
// pictures that the start itself loads are noted between the start and the
// first frame, outside the time.
bool start_once(const std::string& folder, Started& started,
                const std::function<void()>& with_engine_up)
{
  const Stopwatch to_start;
  Tavlin::Engine engine(1, arguments);
  if (!engine.start(folder))
    return false;
  started.spent = to_start.spent();
  const Cache_snapshot before = snapshot();
  const Stopwatch to_first_frame;
  while (!in_a_room(engine))
    engine.run();
  started.spent += to_first_frame.spent();
  started.pictures = loaded_since(before);
  started.room = engine.content().value<Text>("Game", "current_room", "");
  with_engine_up();
  engine.stop();
  return true;
}

void start_to_first_frame(benchmark::State& state, const std::string& folder)
{
  Started started;
  {
    Fresh_per_user_folder warm_up;
    if (!start_once(folder, started, [] {}))
    {
      state.SkipWithError("the game is not packed");
      return;
    }
  }
  Samples start_ms;
  Samples baseline_ms;
  Samples ratio;
  Samples thread_start_ms;
  Samples thread_ratio;
  for (auto _ : state)
  {
    Fresh_per_user_folder per_user;
    Spent baseline;
    start_once(folder, started, [&] {
      std::size_t tiles = 0;
      Ground_maps maps(started.room);
      baseline = read_packages(folder);
      baseline += decompress_and_upload(started.pictures, tiles);
      baseline += maps.decompress();
    });
    state.SetIterationTime(started.spent.wall_ms / 1e3);
    start_ms.add(started.spent.wall_ms);
    baseline_ms.add(baseline.wall_ms);
    ratio.add(started.spent.wall_ms / baseline.wall_ms);
    thread_start_ms.add(started.spent.thread_ms);
    thread_ratio.add(started.spent.thread_ms / baseline.thread_ms);
  }
  start_ms.report(state, "start_ms");
  baseline_ms.report(state, "baseline_ms");
  ratio.report(state, "start/baseline");
  thread_start_ms.report(state, "thread_start_ms");
  thread_ratio.report(state, "thread_start/baseline");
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
  Fresh_per_user_folder per_user;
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
  Fresh_per_user_folder per_user;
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
  // Played by gamepad, or the frames measure the mouse's room instead.
  if (content.value<Tavlin::Component::Simple<Tavlin::Input_mode>>(Tavlin::INTERFACE_INPUT_MODE)
      != Tavlin::Input_mode::gamepad)
  {
    state.SkipWithError("the controller's presses were not heard");
    return;
  }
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

// At least five starts, so that the median stands on enough of them.
constexpr int starts = 7;
BENCHMARK_CAPTURE(start_to_first_frame, sample_game, sample_game)
  ->UseManualTime()
  ->Iterations(starts)
  ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start_to_first_frame, least_game, least_game)
  ->UseManualTime()
  ->Iterations(starts)
  ->Unit(benchmark::kMillisecond);
BENCHMARK(bare_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(yard_frame, still, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(yard_frame, walking, true)->Unit(benchmark::kMicrosecond);
