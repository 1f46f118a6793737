// A game of growing size: the starter game grown by bench/scale/make_game.py
// (many rooms, each with a 1920 x 1080 background of its own; many large
// sounds used by one room) and packed by tavlin-pack, all by the hand-run
// target scale_games, never in CI. One game a run, so that the resident
// peak is that game's:
//   TAVLIN_SCALE_GAME=build/scale/rooms1000/data/ build/bench/bench_scale
// With no game named, the starter game is measured: the figures to hold a
// grown game's against.
//
// start_evicted: the start with the packages' pages first dropped from the
// system's cache, as after a reboot: each read of the start goes to the
// disk. start: from the engine's construction to the end of the frame that
// drew the first room (start_ms), the resident memory then (rss_mb), the
// packages' size (packages_mb), the process's address space (vm_mb). far_room: the frame that enters the last
// room of the chain far_0 ... far_<n-1>, ms. sounds: the room echo entered
// and each of its sounds played after the one before was stopped, a frame
// each; played counts them, play_ms is the time of a frame that starts one
// (median, lowest, highest) and play_cpu_ms the main thread's processor
// time in it, which the pacing of frames does not pad. overlapping: sixteen
// of the sounds started a frame apart and played together for two seconds
// of frames: the resident memory then (rss_mb, of which anon_mb the heap's
// and not the mapped packages'), the peak since they began (peak_mb), the
// frames that started them (play_ms, play_cpu_ms) beside the frames that
// followed while they played (frame_ms, frame_cpu_ms), and the frame that
// asks for one more, which finds no free channel (refused_ms).
// The other cases report peak_mb, the process's resident peak (VmHWM) so
// far. bench/scale/run takes the same games
// through tavlin --check and tavlin-pack pack and reports their time and
// peak.
#include "figures.hpp"
#include "headless.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Engine.hpp>

#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
using namespace Tavlin::Bench;
using Text = Tavlin::Component::Simple<std::string>;
using Clock = std::chrono::steady_clock;

std::string game_folder()
{
  const char* named = std::getenv("TAVLIN_SCALE_GAME");
  std::string folder = named != nullptr && *named != '\0' ? named : TAVLIN_STARTER_GAME_DIR;
  return folder.ends_with('/') ? folder : folder + "/";
}

// A line of /proc/self/status, in MiB.
double status_mb(const std::string& key)
{
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == key + ":")
    {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024;
    }
  return 0;
}

double milliseconds_since(Clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The main thread's processor time, ms: the audio thread's decoding and the
// sleep that paces frames are not in it.
double thread_cpu_ms()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// From here on, VmHWM is the peak from here.
void reset_resident_peak()
{
  std::ofstream("/proc/self/clear_refs") << "5";
}

double packages_mb(const std::string& folder)
{
  double bytes = 0;
  for (std::size_t i = 0; i < Tavlin::Packaged_asset_manager::nb_packages; ++i)
    bytes += double(std::filesystem::file_size(folder + Tavlin::Packaged_asset_manager::package_file_name(i)));
  return bytes / (1 << 20);
}

// The game, started and standing in its first room; the per-user folder is
// a fresh one of its own.
class Game
{
public:
  Game()
    : m_engine(1, m_arguments)
  {
    const Clock::time_point start = Clock::now();
    m_started = m_engine.start(game_folder());
    while (m_started && room().empty())
      m_engine.run();
    start_ms = milliseconds_since(start);
  }
  ~Game() { m_engine.stop(); }

  std::string room() { return m_engine.content().value<Text>("Game", "current_room", ""); }
  bool started() const { return m_started; }

  // Enters the room as the game's load step does, by its arrival action.
  double enter(const std::string& name)
  {
    auto& content = m_engine.content();
    auto status = content.get<Tavlin::Component::Status>("Game", "status");
    if (status->is(Tavlin::Status::cutscene))
      status->pop();
    status->push(Tavlin::Status::locked);
    content.set<Text>("Game", "new_room", name);
    content.set<Text>("Game", "new_room_origin", "arrive");
    const Clock::time_point start = Clock::now();
    while (room() != name)
      m_engine.run();
    return milliseconds_since(start);
  }

  // Frames for that long, as a player waits.
  void wait(double milliseconds)
  {
    const Clock::time_point start = Clock::now();
    while (milliseconds_since(start) < milliseconds)
      m_engine.run();
  }

  // The frame that plays the sound: its time and its processor time, ms.
  std::pair<double, double> play(const std::string& sound)
  {
    m_engine.content().emit(sound, "play_sound");
    const Clock::time_point start = Clock::now();
    const double cpu = thread_cpu_ms();
    m_engine.run();
    return {milliseconds_since(start), thread_cpu_ms() - cpu};
  }

  Tavlin::Engine& engine() { return m_engine; }
  double start_ms = 0;

private:
  Fresh_per_user_folder m_folder;
  char m_name[8] = "tavlin";
  char* m_arguments[2] = {m_name, nullptr};
  Tavlin::Engine m_engine;
  bool m_started = false;
};

std::unique_ptr<Game> game;

// Drops the pages of the packages from the system's cache.
void evict_packages(const std::string& folder)
{
  for (std::size_t i = 0; i < Tavlin::Packaged_asset_manager::nb_packages; ++i)
  {
    const std::string path = folder + Tavlin::Packaged_asset_manager::package_file_name(i);
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
      continue;
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    close(descriptor);
  }
}

void start_game(benchmark::State& state, bool evicted)
{
  for (auto _ : state)
  {
    game.reset();
    if (evicted)
      evict_packages(game_folder());
    game = std::make_unique<Game>();
    if (!game->started())
      return state.SkipWithError(("no game in " + game_folder()).c_str());
  }
  state.counters["start_ms"] = game->start_ms;
  state.counters["rss_mb"] = status_mb("VmRSS");
  state.counters["peak_mb"] = status_mb("VmHWM");
  state.counters["vm_mb"] = status_mb("VmSize");
  state.counters["packages_mb"] = packages_mb(game_folder());
}

void start_evicted(benchmark::State& state)
{
  start_game(state, true);
}

void start(benchmark::State& state)
{
  start_game(state, false);
}

std::size_t members_named(const std::string& prefix, const std::string& suffix)
{
  std::size_t count = 0;
  for (const auto& [name, info] : Tavlin::Packaged_asset_manager::asset_map())
    count += name.starts_with(prefix) && name.ends_with(suffix);
  return count;
}

void far_room(benchmark::State& state)
{
  const std::size_t rooms = members_named("data/rooms/far_", ".yaml");
  if (game == nullptr || rooms < 2)
    return state.SkipWithError("no chain of far rooms in this game");
  double load_ms = 0;
  for (auto _ : state)
  {
    game->enter("far_0");
    load_ms = game->enter("far_" + std::to_string(rooms - 1));
  }
  state.counters["load_ms"] = load_ms;
  state.counters["rss_mb"] = status_mb("VmRSS");
  state.counters["peak_mb"] = status_mb("VmHWM");
}

std::string big_sound(std::size_t i)
{
  const std::string number = std::to_string(i);
  return "big_" + std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number;
}

void sounds(benchmark::State& state)
{
  const std::size_t count = members_named("sounds/effects/big_", ".ogg");
  if (game == nullptr || count == 0)
    return state.SkipWithError("no room of large sounds in this game");
  Samples play_ms;
  Samples play_cpu_ms;
  for (auto _ : state)
  {
    game->enter("echo");
    // The room's arrival and its first frames, which draw more, are over.
    game->wait(1000);
    for (std::size_t i = 0; i < count; ++i)
    {
      Mix_HaltChannel(-1);
      const auto [wall, cpu] = game->play(big_sound(i));
      play_ms.add(wall);
      play_cpu_ms.add(cpu);
    }
    Mix_HaltChannel(-1);
  }
  state.counters["played"] = double(count);
  play_ms.report(state, "play_ms");
  play_cpu_ms.report(state, "play_cpu_ms");
  state.counters["rss_mb"] = status_mb("VmRSS");
  state.counters["peak_mb"] = status_mb("VmHWM");
}

void overlapping(benchmark::State& state)
{
  constexpr std::size_t channels = 16;
  const std::size_t count = members_named("sounds/effects/big_", ".ogg");
  if (game == nullptr || count < channels)
    return state.SkipWithError("fewer than sixteen large sounds in this game");
  Samples play_ms;
  Samples play_cpu_ms;
  Samples frame_ms;
  Samples frame_cpu_ms;
  double refused_ms = 0;
  for (auto _ : state)
  {
    game->enter("echo");
    game->wait(1000);
    Mix_HaltChannel(-1);
    reset_resident_peak();
    for (std::size_t i = 0; i < channels; ++i)
    {
      const auto [wall, cpu] = game->play(big_sound(i));
      play_ms.add(wall);
      play_cpu_ms.add(cpu);
    }
    const Clock::time_point start = Clock::now();
    while (milliseconds_since(start) < 2000)
    {
      const Clock::time_point frame = Clock::now();
      const double cpu = thread_cpu_ms();
      game->engine().run();
      frame_ms.add(milliseconds_since(frame));
      frame_cpu_ms.add(thread_cpu_ms() - cpu);
    }
    state.counters["rss_mb"] = status_mb("VmRSS");
    state.counters["anon_mb"] = status_mb("RssAnon");
    state.counters["peak_mb"] = status_mb("VmHWM");
    refused_ms = game->play(big_sound(count > channels ? channels : 0)).first;
    Mix_HaltChannel(-1);
  }
  play_ms.report(state, "play_ms");
  play_cpu_ms.report(state, "play_cpu_ms");
  frame_ms.report(state, "frame_ms");
  frame_cpu_ms.report(state, "frame_cpu_ms");
  state.counters["refused_ms"] = refused_ms;
}

// The game stops before the program's end takes SDL down.
void stop(benchmark::State& state)
{
  for (auto _ : state)
    game.reset();
}

// In this order, on one game: the start, then the rooms it enters.
BENCHMARK(start_evicted)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(start)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(far_room)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(sounds)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(overlapping)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(stop)->Iterations(1);

} // namespace
