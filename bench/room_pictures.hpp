#pragma once

// The work no loader can avoid, shared by the start and room-load
// benchmarks as their baseline: the package pictures that a load brought
// into the image cache, their tiles LZ4-decompressed and uploaded as
// textures again on the engine's own renderer, and the room's ground maps,
// pictures that are decompressed whole and never uploaded.
#include "Third_party/SDL_fixture.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tavlin::Bench
{
using Clock = std::chrono::steady_clock;

inline double milliseconds(Clock::duration d)
{
  return std::chrono::duration<double, std::milli>(d).count();
}

// Processor time of the calling thread: on a machine shared with other
// work a thread waits for a core for as long again as it runs, which the
// clock on the wall counts and this does not.
inline double thread_milliseconds()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Time spent, on the wall and on this thread.
struct Spent
{
  double wall_ms = 0;
  double thread_ms = 0;

  Spent& operator+=(const Spent& other)
  {
    wall_ms += other.wall_ms;
    thread_ms += other.thread_ms;
    return *this;
  }
};

class Stopwatch
{
public:
  Spent spent() const
  {
    return {milliseconds(Clock::now() - m_wall), thread_milliseconds() - m_thread};
  }

private:
  Clock::time_point m_wall = Clock::now();
  double m_thread = thread_milliseconds();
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
  Third_party::SDL::Image image;
  bool highlight_loaded;
};
using Cache_snapshot = std::unordered_map<std::string, Cache_entry>;

inline Cache_snapshot snapshot()
{
  Cache_snapshot cached;
  for (const auto& [name, image] : Third_party::SDL_test_access::images())
    cached.emplace(name, Cache_entry{image, image->highlight_loaded});
  return cached;
}

// The package pictures of the cache that are new since the snapshot, or
// that got their highlight tiles since (texts are cached too, and left out).
inline std::vector<Loaded_image> loaded_since(const Cache_snapshot& before)
{
  std::vector<Loaded_image> loaded;
  for (const auto& [name, image] : Third_party::SDL_test_access::images())
  {
    if (!Packaged_asset_manager::served().exists(name)
        || std::get<0>(Packaged_asset_manager::served().image_info(name)) == 0)
      continue;
    auto found = before.find(name);
    if (found == before.end() || found->second.image != image)
      loaded.push_back({name, image->highlight_loaded});
    else if (image->highlight_loaded && !found->second.highlight_loaded)
      loaded.push_back({name, true});
  }
  return loaded;
}

// The ground map pictures that the room's file names.
inline std::vector<std::string> ground_maps(const std::string& room)
{
  Third_party::Yaml document("data/rooms/" + room + ".yaml");
  std::vector<std::string> maps;
  if (!document.parse() || !document.root().has("ground_map"))
    return maps;
  const auto& ground = document.root()["ground_map"];
  if (ground.size() == 0)
    maps.push_back(ground.string("images", "backgrounds", "png"));
  for (std::size_t i = 0; i < ground.size(); ++i)
    if (ground[i].string() != "null")
      maps.push_back(ground[i].string("images", "backgrounds", "png"));
  return maps;
}

// Ground maps decompressed whole into one buffer, made before the clock
// starts and kept: the engine keeps the pixels of the maps it drops for the
// next ones.
class Ground_maps
{
public:
  explicit Ground_maps(const std::string& room)
    : m_names(ground_maps(room))
  {
    std::size_t largest = 0;
    for (const std::string& name : m_names)
    {
      auto [width, height, format] = Packaged_asset_manager::served().image_info(name);
      largest = std::max(largest, std::size_t(width) * height * SDL_BYTESPERPIXEL(format));
    }
    m_pixels.resize(largest);
  }

  Spent decompress()
  {
    const Stopwatch stopwatch;
    for (const std::string& name : m_names)
    {
      auto [width, height, format] = Packaged_asset_manager::served().image_info(name);
      Surface_ptr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        m_pixels.data(), width, height, 32, width * SDL_BYTESPERPIXEL(format), format));
      Packaged_asset_manager::served().open(name, surface.get(), 0, 0, false);
    }
    return stopwatch.spent();
  }

  std::size_t size() const { return m_names.size(); }

private:
  std::vector<std::string> m_names;
  std::vector<std::uint8_t> m_pixels;
};

// Every tile decompressed into a surface and uploaded as a texture. The
// textures are destroyed once the clock has stopped. Returns the time and
// counts the tiles.
inline Spent decompress_and_upload(const std::vector<Loaded_image>& images,
                                             std::size_t& tiles)
{
  std::vector<std::uint8_t> buffer(Third_party::SDL::buffer_size);
  std::vector<SDL_Texture*> textures;
  const Stopwatch stopwatch;
  for (const Loaded_image& image : images)
  {
    auto [width, height, format] = Packaged_asset_manager::served().image_info(image.name);
    for (const Splitter::Tile& tile : Splitter::tiles(width, height))
      for (bool highlight : {false, true})
      {
        if (highlight && !image.highlights)
          continue;
        const SDL_Rect& r = tile.rect;
        Surface_ptr surface(SDL_CreateRGBSurfaceWithFormatFrom(
          buffer.data(), r.w, r.h, 32, r.w * SDL_BYTESPERPIXEL(format), format));
        Packaged_asset_manager::served().open(image.name, surface.get(), tile.x, tile.y, highlight);
        textures.push_back(
          SDL_CreateTextureFromSurface(Third_party::SDL_test_access::renderer(), surface.get()));
      }
  }
  const Spent spent = stopwatch.spent();
  tiles = textures.size();
  for (SDL_Texture* texture : textures)
    SDL_DestroyTexture(texture);
  return spent;
}
} // namespace Tavlin::Bench
