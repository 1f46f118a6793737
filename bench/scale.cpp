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
// each; played counts them. Every case reports peak_mb, the process's
// resident peak (VmHWM) so far. bench/scale/run takes the same games
// through tavlin --check and tavlin-pack pack and reports their time and
// peak.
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

  void play(const std::string& sound)
  {
    m_engine.content().emit(sound, "play_sound");
    m_engine.run();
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

void sounds(benchmark::State& state)
{
  const std::size_t count = members_named("sounds/effects/big_", ".ogg");
  if (game == nullptr || count == 0)
    return state.SkipWithError("no room of large sounds in this game");
  for (auto _ : state)
  {
    game->enter("echo");
    for (std::size_t i = 0; i < count; ++i)
    {
      Mix_HaltChannel(-1);
      const std::string number = std::to_string(i);
      game->play("big_" + std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number);
    }
    Mix_HaltChannel(-1);
  }
  state.counters["played"] = double(count);
  state.counters["rss_mb"] = status_mb("VmRSS");
  state.counters["peak_mb"] = status_mb("VmHWM");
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
BENCHMARK(stop)->Iterations(1);

} // namespace
