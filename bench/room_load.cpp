// Loading a room of the sample game beside the work no loader can avoid: the
// pictures the room brings in, their tiles LZ4-decompressed and uploaded as
// textures again on the engine's own renderer, and its ground maps
// decompressed (room_pictures.hpp). The load
// is the time of File_IO's run in the frame that enters the room (from "run
// File_IO" to "run Input" of the engine's trace): the room's reading with
// every progress call and spinner frame in it, without the rest of the frame.
//
// Each repetition enters the room from another one, whose entry drops the
// room's pictures from the image cache, then runs the baseline and at once
// the load: both start from the same heap, with the same textures freed and
// the same caches, so that neither gets fresh pages the other does not.
//
// How to read it: load_ms and baseline_ms are the medians of the
// repetitions, load/baseline the median of each repetition's own ratio,
// with _min and _max its spread; thread_load/baseline is the same ratio of
// the main thread's processor time, which a machine busy with other work
// disturbs far less. Aim: load/baseline at most 2 for every room.
#include "Packer.hpp"
#include "figures.hpp"
#include "headless.hpp"
#include "room_pictures.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using namespace Tavlin::Bench;
using Text = Tavlin::Component::Simple<std::string>;
using Callback = Tavlin::Component::Simple<std::function<void()>>;

// A room entered by one of its arrival actions, as the game's doors do.
struct Visit
{
  const char* room;
  const char* origin;
};

// What one load of a room took, and when the loading screen moved.
struct Load
{
  Clock::time_point start;
  Clock::time_point end;
  double start_thread_ms = 0;
  double end_thread_ms = 0;
  std::vector<Clock::time_point> calls;
  std::vector<Clock::time_point> turns;
  // Spent in the callback: the loading screen's clock, spinner and drawing.
  Clock::duration in_callback{};
};

// The longest time between two moments of the load, its start and end
// counting as moments too.
double longest_gap(const Load& load, const std::vector<Clock::time_point>& moments)
{
  Clock::time_point last = load.start;
  Clock::duration longest{};
  for (Clock::time_point t : moments)
  {
    longest = std::max(longest, t - last);
    last = t;
  }
  return milliseconds(std::max(longest, load.end - last));
}

// The sample game started and standing in its first room, with the loading
// callback wrapped so that a load records each call and each turn of the
// spinner.
class Game
{
public:
  explicit Game(const std::string& data = TAVLIN_SAMPLE_GAME_DIR)
    : m_engine(m_packages, 1, m_arguments)
  {
    m_started = m_engine.start(data);
    if (!m_started)
      return;
    while (m_engine.content().value<Text>("Game", "current_room", "").empty())
      m_engine.run();
    auto& content = m_engine.content();
    auto spinner = content.get<Tavlin::Component::Animation>("Loading_spin", "image");
    content.set<Callback>("Game", "loading_callback",
                          std::function<void()>([this, spinner,
                                                 original = content.value<Callback>(
                                                   "Game", "loading_callback")] {
                            const std::size_t frame = spinner->current();
                            const Clock::time_point called = Clock::now();
                            original();
                            const Clock::time_point now = Clock::now();
                            m_load.in_callback += now - called;
                            m_load.calls.push_back(now);
                            if (spinner->current() != frame)
                              m_load.turns.push_back(now);
                          }));
  }
  ~Game()
  {
    Tavlin::Engine::set_trace(nullptr);
    m_engine.stop();
  }

  bool started() const { return m_started; }

  // Enters the room as the game's load step does (out of a cutscene, under
  // the locked status that the arrival lifts) and runs the frame that loads
  // it.
  const Load& enter(const Visit& visit)
  {
    auto& content = m_engine.content();
    auto status = content.get<Tavlin::Component::Status>("Game", "status");
    if (status->is(Tavlin::Status::cutscene))
      status->pop();
    status->push(Tavlin::Status::locked);
    content.set<Text>("Game", "new_room", visit.room);
    content.set<Text>("Game", "new_room_origin", visit.origin);

    m_load = Load{};
    Tavlin::Engine::set_trace([this](const std::string& event) {
      if (event == "run File_IO")
      {
        m_load.start = Clock::now();
        m_load.start_thread_ms = thread_milliseconds();
      }
      else if (event == "run Input")
      {
        m_load.end = Clock::now();
        m_load.end_thread_ms = thread_milliseconds();
      }
    });
    m_engine.run();
    Tavlin::Engine::set_trace(nullptr);
    return m_load;
  }

private:
  char m_program[7] = "tavlin";
  char* m_arguments[2] = {m_program, nullptr};
  Tavlin::Packaged_asset_manager m_packages;
  Tavlin::Engine m_engine;
  bool m_started = false;
  Load m_load;
};

void room_load(benchmark::State& state, Visit from, Visit to)
{
  Fresh_per_user_folder per_user;
  Game game;
  if (!game.started())
  {
    state.SkipWithError("the sample game is not packed");
    return;
  }
  // A first visit, not measured, tells which pictures the room brings.
  game.enter(from);
  const Cache_snapshot before = snapshot();
  game.enter(to);
  const std::vector<Loaded_image> images = loaded_since(before);
  Ground_maps maps(to.room);

  Samples load_ms;
  Samples baseline_ms;
  Samples ratio;
  Samples thread_ratio;
  Clock::duration in_callback{};
  double spinner_gap = 0;
  double callback_gap = 0;
  std::size_t tiles = 0;
  for (auto _ : state)
  {
    game.enter(from);
    Spent baseline = decompress_and_upload(images, tiles);
    baseline += maps.decompress();
    const Load& load = game.enter(to);
    const Clock::duration spent = load.end - load.start;
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
    load_ms.add(milliseconds(spent));
    baseline_ms.add(baseline.wall_ms);
    ratio.add(milliseconds(spent) / baseline.wall_ms);
    thread_ratio.add((load.end_thread_ms - load.start_thread_ms) / baseline.thread_ms);
    in_callback += load.in_callback;
    spinner_gap = std::max(spinner_gap, longest_gap(load, load.turns));
    callback_gap = std::max(callback_gap, longest_gap(load, load.calls));
  }
  load_ms.report(state, "load_ms");
  baseline_ms.report(state, "baseline_ms");
  ratio.report(state, "load/baseline");
  thread_ratio.report(state, "thread_load/baseline");
  state.counters["callback_ms"] = milliseconds(in_callback) / double(state.iterations());
  state.counters["images"] = double(images.size());
  state.counters["tiles"] = double(tiles);
  state.counters["ground_maps"] = double(maps.size());
  state.counters["spinner_gap_ms"] = spinner_gap;
  state.counters["callback_gap_ms"] = callback_gap;
}
// A folder of the temporary folder's, removed with all it holds.
class Scratch_folder
{
public:
  Scratch_folder()
  {
    m_path = (std::filesystem::temp_directory_path() / "tavlin-music-XXXXXX").string();
    if (mkdtemp(m_path.data()) == nullptr)
      m_path.clear();
  }
  ~Scratch_folder()
  {
    if (!m_path.empty())
      std::filesystem::remove_all(m_path);
  }
  Scratch_folder(const Scratch_folder&) = delete;
  Scratch_folder& operator=(const Scratch_folder&) = delete;

  const std::string& path() const { return m_path; }

private:
  std::string m_path;
};

// The sample game packed again into the folder with the yard's tune
// replaced by a track of pink noise that long, which sox makes at the
// quality of a game's music (7 MB for ten minutes); the data folder, or
// empty when it could not be made.
std::string sample_with_tune(const std::filesystem::path& folder, int seconds)
{
  const std::filesystem::path stage = folder / "stage";
  std::filesystem::create_directories(folder);
  std::filesystem::copy(TAVLIN_SAMPLE_GAME_STAGE, stage, std::filesystem::copy_options::recursive);
  const std::filesystem::path tune = stage / "sounds" / "musics" / "yard_tune.ogg";
  const std::string make = "sox -n -r 44100 -c 2 -C 5 '" + tune.string() + "' synth " + std::to_string(seconds)
                           + " pinknoise gain -12";
  if (std::system(make.c_str()) != 0)
    return {};
  const std::filesystem::path data = folder / "data";
  Tavlin::Pack::pack(stage, data);
  return data.string() + "/";
}

// The yard entered from the workshop, again and again: the median of the
// loads, on the wall and on the main thread.
std::pair<double, double> yard_loads(const std::string& data, int visits)
{
  Game game(data);
  if (!game.started())
    return {0, 0};
  Samples wall;
  Samples thread;
  game.enter(Visit{"workshop", "from_yard"});
  for (int visit = 0; visit < visits; ++visit)
  {
    game.enter(Visit{"workshop", "from_yard"});
    const Load& load = game.enter(Visit{"yard", "from_workshop"});
    wall.add(milliseconds(load.end - load.start));
    thread.add(load.end_thread_ms - load.start_thread_ms);
  }
  return {wall.median(), thread.median()};
}

// The yard whose tune, the first of its music's tracks, lasts ten minutes
// beside the same yard with a tune of ten seconds. A load reads a music's
// headers and the pages of its first seconds, the rest as it plays. Aim:
// long/short at most 1.2. Each repetition is a median of loads of each.
void room_load_music_length(benchmark::State& state)
{
  Fresh_per_user_folder per_user;
  Scratch_folder scratch;
  std::string games[2];
  for (int k = 0; k < 2 && !scratch.path().empty(); ++k)
    games[k] = sample_with_tune(std::filesystem::path(scratch.path()) / std::to_string(k), k == 0 ? 10 : 600);
  if (games[0].empty() || games[1].empty())
  {
    state.SkipWithError("the games could not be made (sox and the staged sample game are needed)");
    return;
  }
  constexpr int visits = 9;
  Samples short_ms;
  Samples long_ms;
  Samples ratio;
  Samples thread_ratio;
  for (auto _ : state)
  {
    const auto [short_wall, short_thread] = yard_loads(games[0], visits);
    const auto [long_wall, long_thread] = yard_loads(games[1], visits);
    state.SetIterationTime(long_wall / 1000);
    short_ms.add(short_wall);
    long_ms.add(long_wall);
    ratio.add(long_wall / short_wall);
    thread_ratio.add(long_thread / short_thread);
  }
  short_ms.report(state, "short_ms");
  long_ms.report(state, "long_ms");
  ratio.report(state, "long/short");
  thread_ratio.report(state, "thread_long/short");
}

} // namespace

// At least five, so that the median stands on enough loads.
constexpr int repetitions = 9;

// Each room through one of its doors, from the room behind that door.
BENCHMARK_CAPTURE(room_load, yard, Visit{"workshop", "from_yard"}, Visit{"yard", "from_workshop"})
  ->UseManualTime()
  ->Iterations(repetitions)
  ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(room_load, workshop, Visit{"yard", "from_workshop"},
                  Visit{"workshop", "from_yard"})
  ->UseManualTime()
  ->Iterations(repetitions)
  ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(room_load, lamp_room, Visit{"yard", "from_tower"},
                  Visit{"lamp_room", "from_yard"})
  ->UseManualTime()
  ->Iterations(repetitions)
  ->Unit(benchmark::kMillisecond);
BENCHMARK(room_load_music_length)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
