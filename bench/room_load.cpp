// Loading a room of the sample game beside the work no loader can avoid: the
// pictures the room brings in, their tiles LZ4-decompressed and uploaded as
// textures again on the engine's own renderer in the same run. The load is
// the time of File_IO's run in the frame that enters the room (from "run
// File_IO" to "run Input" of the engine's trace): the room's reading with
// every progress call and spinner frame in it, without the rest of the frame.
// Each load comes from another room, whose entry drops the room's pictures
// from the image cache, so that every load is a real one.
// Both sides allocate texture memory: whether that memory comes back from the
// heap or faults in fresh pages moves both by a few milliseconds from run to
// run, so compare figures of one run.
#include "headless.hpp"
#include "Third_party/SDL_fixture.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using Text = Tavlin::Component::Simple<std::string>;
using Callback = Tavlin::Component::Simple<std::function<void()>>;
using Access = Tavlin::Third_party::SDL_test_access;
using Image = Tavlin::Third_party::SDL::Image;

double milliseconds(Clock::duration d)
{
  return std::chrono::duration<double, std::milli>(d).count();
}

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
  Game()
    : m_engine(1, m_arguments)
  {
    m_started = m_engine.start(TAVLIN_SAMPLE_GAME_DIR);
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
        m_load.start = Clock::now();
      else if (event == "run Input")
        m_load.end = Clock::now();
    });
    m_engine.run();
    Tavlin::Engine::set_trace(nullptr);
    return m_load;
  }

private:
  char m_program[7] = "tavlin";
  char* m_arguments[2] = {m_program, nullptr};
  Tavlin::Engine m_engine;
  bool m_started = false;
  Load m_load;
};

// A picture the load made or completed: its tiles, with the highlight tiles
// when the load brought those.
struct Loaded_image
{
  std::string name;
  bool highlights;
};

// The image cache as it stands. The shares keep every picture alive until
// the comparison, so that a new picture cannot take a dropped one's address.
struct Cache_entry
{
  Image image;
  bool highlight_loaded;
};
using Cache_snapshot = std::unordered_map<std::string, Cache_entry>;

Cache_snapshot snapshot()
{
  Cache_snapshot cached;
  for (const auto& [name, image] : Access::images())
    cached.emplace(name, Cache_entry{image, image->highlight_loaded});
  return cached;
}

// The package pictures of the cache that are new since the snapshot, or
// that got their highlight tiles since (texts are cached too, and left out).
std::vector<Loaded_image> loaded_since(const Cache_snapshot& before)
{
  std::vector<Loaded_image> loaded;
  for (const auto& [name, image] : Access::images())
  {
    if (!Tavlin::Packaged_asset_manager::exists(name)
        || std::get<0>(Tavlin::Packaged_asset_manager::image_info(name)) == 0)
      continue;
    auto found = before.find(name);
    if (found == before.end() || found->second.image != image)
      loaded.push_back({name, image->highlight_loaded});
    else if (image->highlight_loaded && !found->second.highlight_loaded)
      loaded.push_back({name, true});
  }
  return loaded;
}

// What loading the pictures cannot do without: every tile decompressed into
// a surface and uploaded as a texture. The textures are destroyed once the
// clock has stopped. Returns the time and counts the tiles.
Clock::duration decompress_and_upload(const std::vector<Loaded_image>& images, std::size_t& tiles)
{
  std::vector<std::uint8_t> buffer(Tavlin::Third_party::SDL::buffer_size);
  std::vector<SDL_Texture*> textures;
  const Clock::time_point start = Clock::now();
  for (const Loaded_image& image : images)
  {
    auto [width, height, format] = Tavlin::Packaged_asset_manager::image_info(image.name);
    for (const Tavlin::Splitter::Tile& tile : Tavlin::Splitter::tiles(width, height))
      for (bool highlight : {false, true})
      {
        if (highlight && !image.highlights)
          continue;
        const SDL_Rect& r = tile.rect;
        Tavlin::Surface_ptr surface(SDL_CreateRGBSurfaceWithFormatFrom(
          buffer.data(), r.w, r.h, 32, r.w * SDL_BYTESPERPIXEL(format), format));
        Tavlin::Packaged_asset_manager::open(image.name, surface.get(), tile.x, tile.y, highlight);
        textures.push_back(SDL_CreateTextureFromSurface(Access::renderer(), surface.get()));
      }
  }
  const Clock::duration spent = Clock::now() - start;
  tiles = textures.size();
  for (SDL_Texture* texture : textures)
    SDL_DestroyTexture(texture);
  return spent;
}

// Each iteration enters the room from the other one, then measures the
// room's load (the benchmark's time) and, right after, the decompression and
// upload of the pictures that load brought in.
void room_load(benchmark::State& state, Visit from, Visit to)
{
  Game game;
  if (!game.started())
  {
    state.SkipWithError("the sample game is not packed");
    return;
  }
  Clock::duration loading{};
  Clock::duration baseline{};
  Clock::duration in_callback{};
  double spinner_gap = 0;
  double callback_gap = 0;
  std::size_t images = 0;
  std::size_t tiles = 0;
  for (auto _ : state)
  {
    game.enter(from);
    const Cache_snapshot before = snapshot();
    const Load& load = game.enter(to);
    const Clock::duration spent = load.end - load.start;
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
    loading += spent;
    in_callback += load.in_callback;
    spinner_gap = std::max(spinner_gap, longest_gap(load, load.turns));
    callback_gap = std::max(callback_gap, longest_gap(load, load.calls));

    const std::vector<Loaded_image> loaded = loaded_since(before);
    images = loaded.size();
    baseline += decompress_and_upload(loaded, tiles);
  }
  const double n = double(state.iterations());
  state.counters["baseline_ms"] = milliseconds(baseline) / n;
  state.counters["load/baseline"] = milliseconds(loading) / milliseconds(baseline);
  state.counters["callback_ms"] = milliseconds(in_callback) / n;
  state.counters["images"] = double(images);
  state.counters["tiles"] = double(tiles);
  state.counters["spinner_gap_ms"] = spinner_gap;
  state.counters["callback_gap_ms"] = callback_gap;
}
} // namespace

// Each room through one of its doors, from the room behind that door.
BENCHMARK_CAPTURE(room_load, yard, Visit{"workshop", "from_yard"}, Visit{"yard", "from_workshop"})
  ->UseManualTime()
  ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(room_load, workshop, Visit{"yard", "from_workshop"},
                  Visit{"workshop", "from_yard"})
  ->UseManualTime()
  ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(room_load, lamp_room, Visit{"yard", "from_tower"},
                  Visit{"lamp_room", "from_yard"})
  ->UseManualTime()
  ->Unit(benchmark::kMillisecond);
