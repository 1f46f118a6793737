// The whole engine on the sample game beside the least game the engine can
// start (the engine tests' one-room game): the time from start to the first
// drawn frame, the cost and allocations of a still frame, and a frame of the
// busiest room while the player walks by gamepad (labels near her shown, the
// others walking, music on) beside the bare frame of the least game's empty
// room. Every engine runs on a per-user folder of its own, empty.
//
// Start to first frame: from the engine's construction to the end of the
// frame that drew the first room, with a fresh per-user folder each time;
// beside it, real_program_start, the same of the real program (build/tavlin
// on the sample game) from its start as a process, with a fresh per-user
// folder and cache, ended there by a preloaded library
// (real_program/first_frame.cpp).
// A start that is not counted comes first and warms the page cache, and the
// process keeps the memory it frees: every counted start and baseline runs
// on pages that the process holds already. The baseline, taken in the same
// repetition with the engine up, is the reading, decoding and uploading
// that the start did, as the package reader told it, and nothing more: the
// six package files read, the package pictures the start uploaded (the
// interface's and menus' as well as the first room's) decompressed and
// uploaded anew, and every other member or tile it took out of the packages
// (ground maps, fonts, masks, documents, the window's icon) decompressed
// anew. What the start spends beyond it is the engine's own: the window and
// renderer, systems, documents parsed, fonts opened, texts drawn, the room
// built and drawn. window_ms is SDL doing no more than open the window and
// renderer (video and controllers, the font library, the window, the
// renderer, one frame presented), taken in the same repetition before the
// engine starts: the floor of that part. pictures and decoded count the
// pictures uploaded and the members and tiles taken out.
// How to read it: start_ms, baseline_ms and window_ms are medians of the
// repetitions, start/baseline the median of each repetition's own ratio,
// _min and _max the spread; thread_start_ms and thread_start/baseline are
// the same figures in the main thread's processor time, which a machine
// busy with other work disturbs far less. Aim for the sample game: start_ms
// under 250 and start/baseline under 3.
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

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
using namespace Tavlin::Bench;

std::atomic<long> allocations{0};

// The process keeps the memory it frees instead of handing large blocks
// back to the system: the starts after the first and their baselines then
// all run on pages that the process holds already. Otherwise which side
// gets the pages of the last start's freed textures and which side gets
// fresh ones from the system is the allocator's chance, and a fresh page
// can cost more than filling it: a baseline on fresh pages once took five
// times as long as the start it was the floor of.
const bool memory_kept = [] {
#if defined(__GLIBC__)
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
#endif
  return true;
}();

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

// The six package files read whole: the floor of a start that reads its
// packages (the engine maps them, and reads only what it opens).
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

// What a start did before its first frame: its time, every member and tile
// it took out of the packages, and the package pictures it uploaded (the
// interface's, the menus' and the first room's).
struct Started
{
  Spent spent;
  std::vector<std::string> decoded;
  std::vector<Loaded_image> pictures;
};

// From nothing to the end of the first frame drawn in the game's first room.
bool start_once(const std::string& folder, Started& started,
                const std::function<void()>& with_engine_up)
{
  const Cache_snapshot before = snapshot();
  started.decoded.clear();
  Tavlin::Packaged_asset_manager packages;
  packages.set_decode_trace(
    [&](const std::string& key) { started.decoded.push_back(key); });
  const Stopwatch stopwatch;
  Tavlin::Engine engine(packages, 1, arguments);
  const bool opened = engine.start(folder);
  while (opened && !in_a_room(engine))
    engine.run();
  started.spent = stopwatch.spent();
  packages.set_decode_trace(nullptr);
  if (!opened)
    return false;
  started.pictures = loaded_since(before);
  with_engine_up();
  engine.stop();
  return true;
}

// The members and tiles that the start took out of the packages and did not
// upload (ground maps, the window's icon, masks, fonts, documents),
// decompressed or copied again into one buffer, made before the clock starts
// as large as the largest of them.
class Decoded_again
{
public:
  explicit Decoded_again(const Started& started)
  {
    std::unordered_map<std::string, int> uploaded;
    for (const Loaded_image& picture : started.pictures)
    {
      auto [width, height, format] = Tavlin::Packaged_asset_manager::served().image_info(picture.name);
      for (const Tavlin::Splitter::Tile& tile : Tavlin::Splitter::tiles(width, height))
        for (bool highlight : {false, true})
          if (!highlight || picture.highlights)
            ++uploaded[Tavlin::Packaged_asset_manager::tile_key(picture.name, tile.x, tile.y,
                                                                 highlight)];
    }
    std::uint64_t largest = 0;
    for (const std::string& key : started.decoded)
    {
      // A tile that was decompressed once and uploaded is the upload's.
      if (auto found = uploaded.find(key); found != uploaded.end() && found->second > 0)
      {
        --found->second;
        continue;
      }
      m_keys.push_back(key);
      largest = std::max(largest, Tavlin::Packaged_asset_manager::served().asset_map().at(key).size);
    }
    m_buffer.resize(largest);
  }

  Spent run()
  {
    const Stopwatch stopwatch;
    for (const std::string& key : m_keys)
      Tavlin::Packaged_asset_manager::served().read(key, m_buffer);
    return stopwatch.spent();
  }

private:
  std::vector<std::string> m_keys;
  std::vector<std::uint8_t> m_buffer;
};

// The reading, decoding and uploading that the start did, done again with the
// engine up: the six package files read, the pictures it uploaded decompressed
// and uploaded anew, everything else it took out of the packages decompressed
// anew.
Spent redo_the_work(const std::string& folder, const Started& started)
{
  Decoded_again decoded(started);
  std::size_t tiles = 0;
  Spent spent = read_packages(folder);
  spent += decompress_and_upload(started.pictures, tiles);
  spent += decoded.run();
  return spent;
}

// SDL's own start of what the engine opens first, bare: the video and
// controller subsystems, the font library, a window of the engine's default
// size and its renderer with the engine's flags, one cleared frame presented;
// all closed again before the engine starts.
Spent open_window()
{
  const Stopwatch stopwatch;
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  TTF_Init();
  SDL_DisplayMode mode{};
  SDL_GetCurrentDisplayMode(0, &mode);
  const int height = int(mode.h * 0.8);
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        int(height * 1.6), height, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer
    = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  const Spent spent = stopwatch.spent();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return spent;
}

void start_to_first_frame(benchmark::State& state, const std::string& folder)
{
  Started started;
  Spent baseline;
  const auto redo = [&] { baseline = redo_the_work(folder, started); };
  // Not counted: warms the page cache, and the memory that the starts and
  // their baselines take after it.
  {
    Fresh_per_user_folder warm_up;
    open_window();
    if (!start_once(folder, started, redo))
    {
      state.SkipWithError("the game is not packed");
      return;
    }
  }
  Samples start_ms;
  Samples baseline_ms;
  Samples ratio;
  Samples window_ms;
  Samples thread_start_ms;
  Samples thread_ratio;
  for (auto _ : state)
  {
    Fresh_per_user_folder per_user;
    window_ms.add(open_window().wall_ms);
    start_once(folder, started, redo);
    state.SetIterationTime(started.spent.wall_ms / 1e3);
    start_ms.add(started.spent.wall_ms);
    baseline_ms.add(baseline.wall_ms);
    ratio.add(started.spent.wall_ms / baseline.wall_ms);
    thread_start_ms.add(started.spent.thread_ms);
    thread_ratio.add(started.spent.thread_ms / baseline.thread_ms);
  }
  state.counters["pictures"] = double(started.pictures.size());
  state.counters["decoded"] = double(started.decoded.size());
  start_ms.report(state, "start_ms");
  baseline_ms.report(state, "baseline_ms");
  ratio.report(state, "start/baseline");
  window_ms.report(state, "window_ms");
  thread_start_ms.report(state, "thread_start_ms");
  thread_ratio.report(state, "thread_start/baseline");
}

// One start of the real program on the sample game it falls back on, in a
// process of its own with a fresh per-user folder and cache, to the end of
// the frame that drew its first room, where the preloaded library ends it:
// its time in ms, or a negative number when it did not end so.
double real_program_once()
{
  std::string folder = (std::filesystem::temp_directory_path() / "tavlin-real-start-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr)
    return -1;
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0)
  {
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    setenv("LD_PRELOAD", TAVLIN_FIRST_FRAME_PRELOAD, 1);
    execl(TAVLIN_PROGRAM, TAVLIN_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = -1;
  while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR)
  {
  }
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? spent.count() : -1;
}

// The real program as a player starts it, beside the engine's start above:
// what it pays besides is the loading of the program and its libraries, the
// pages it touches first, and what it does before and around the engine's
// start. A start that is not counted comes first and warms the page cache.
void real_program_start(benchmark::State& state)
{
  if (real_program_once() < 0)
  {
    state.SkipWithError("the program did not draw its first room");
    return;
  }
  Samples start_ms;
  for (auto _ : state)
  {
    const double ms = real_program_once();
    if (ms < 0)
    {
      state.SkipWithError("the program did not draw its first room");
      return;
    }
    state.SetIterationTime(ms / 1e3);
    start_ms.add(ms);
  }
  start_ms.report(state, "start_ms");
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
  Tavlin::Packaged_asset_manager packages;
  Tavlin::Engine engine(packages, 1, arguments);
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

// Frames of a walk there and back across the yard.
constexpr int walk_frames = 240;

// The sample game's yard (four characters, two ground maps, animations,
// music) played by gamepad: still, or with the player walking from side to
// side, the camera following, the labels of the objects near her shown.
void yard_frame(benchmark::State& state, bool walking)
{
  Fresh_per_user_folder per_user;
  Tavlin::Packaged_asset_manager packages;
  Tavlin::Engine engine(packages, 1, arguments);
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
  // Two seconds each way at sixty frames a second, across the yard's middle.
  long frame = 0;
  auto walk = [&] {
    if (walking && frame % 120 == 0)
      pad.axis(SDL_CONTROLLER_AXIS_LEFTX, (frame / 120) % 2 == 0 ? 32767 : -32767);
    ++frame;
  };
  // The time of three walks there and back first, still or walking: what
  // the frames show is counted as it comes again, as in a game played for a
  // while, not the first time it is made (the others walk too, so no two
  // walks meet the same things).
  for (int i = 0; i < 3 * walk_frames; ++i)
  {
    walk();
    engine.run();
  }
  double shown = 0;
  const long before = allocations.load();
  for (auto _ : state)
  {
    walk();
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
BENCHMARK(real_program_start)->UseManualTime()->Iterations(starts)->Unit(benchmark::kMillisecond);
BENCHMARK(bare_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(yard_frame, still, false)->Unit(benchmark::kMicrosecond);
// Twice there and back, whatever the machine's speed.
BENCHMARK_CAPTURE(yard_frame, walking, true)->Iterations(2 * walk_frames)->Unit(benchmark::kMicrosecond);
