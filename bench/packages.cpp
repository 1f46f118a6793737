// The package reader beside raw LZ4 on the same blocks, in the same run:
// opening a folder's packages (beside reading its files), reading every
// member into its buffer (beside decompressing or copying the same bytes),
// and decompressing every tile of a 1920 x 1080 image into surfaces (beside
// raw LZ4 into the same pixels). Each pair's ratio is the reader's overhead;
// the aims: open within 1.2 x, members and tiles within 1.10 x. Compare the
// CPU column of one run; --benchmark_repetitions=5 adds medians and spread.
#include "Packer.hpp"
#include "headless.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstring>
#include <fstream>

namespace
{

using Tavlin::Packaged_asset_manager;
const std::string background = "images/backgrounds/room.png";

// A painted-looking picture: gradients, a checker of soft blocks and a little noise.
Tavlin::Surface_ptr picture(int width, int height)
{
  Tavlin::Surface_ptr image(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  auto* pixels = static_cast<std::uint8_t*>(image->pixels);
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      noise = noise * 1103515245 + 12345;
      std::uint8_t* p = pixels + y * image->pitch + x * 4;
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      p[2] = static_cast<std::uint8_t>(((x / 64 + y / 64) % 2) * 120 + ((noise >> 16) & 3));
      p[3] = 255;
    }
  return image;
}

std::vector<std::uint8_t> text_member(int number)
{
  std::string text = "name: room_" + std::to_string(number) + "\nobjects:\n";
  for (int i = 0; i < 60; ++i)
    text += "  - {name: object_" + std::to_string(i) + ", x: " + std::to_string(i * 37 % 1920)
            + ", y: " + std::to_string(i * 53 % 1080) + "}\n";
  return {text.begin(), text.end()};
}

std::vector<std::uint8_t> noise_member(std::size_t size, std::uint32_t seed)
{
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes)
  {
    seed = seed * 1664525 + 1013904223;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

struct Fixture
{
  // The packages go to a folder of their own, removed at the end.
  Tavlin::Bench::Fresh_per_user_folder per_user;
  std::string folder;
  std::vector<std::string> members;
  std::vector<std::uint8_t> scratch;
  Packaged_asset_manager packages;

  Fixture()
  {
    Tavlin::Pack::Package_set set;
    set.add_image(background, picture(1920, 1080).get());
    set.add_image("images/objects/chest.png", picture(400, 300).get());
    for (int i = 0; i < 300; ++i)
      set.add_file("data/rooms/room_" + std::to_string(i) + ".yaml", text_member(i));
    for (std::uint32_t i = 0; i < 20; ++i)
      set.add_file("sounds/effects/effect_" + std::to_string(i) + ".ogg", noise_member(64 << 10, i));
    set.add_file("sounds/musics/theme.ogg", noise_member(2 << 20, 99));
    folder = Tavlin::Third_party::SDL_file::pref_path() + "bench-packages/";
    Tavlin::Pack::write_packages(set.finish(), folder);
    packages.init(folder, false);
    std::uint64_t largest = 0;
    // Tiles are read straight into surfaces, which BM_Tiles measures.
    for (const auto& [name, info] : packages.asset_map())
      if (info.size > 0 && info.width == 0)
      {
        members.push_back(name);
        largest = std::max(largest, info.size);
      }
    scratch.resize(largest);
  }
};

Fixture& fixture()
{
  static Fixture instance;
  return instance;
}

// The raw form of every member: decompress the block, or copy the bytes.
void raw_read(const Tavlin::Packaged_asset_info& info, const std::vector<std::uint8_t>& package,
              std::uint8_t* destination)
{
  const auto* source = package.data() + info.offset;
  if (info.compressed_size == 0)
    std::memcpy(destination, source, info.size);
  else
    LZ4_decompress_safe(reinterpret_cast<const char*>(source), reinterpret_cast<char*>(destination),
                        static_cast<int>(info.compressed_size), static_cast<int>(info.size));
}

std::vector<std::uint8_t> read_file(const std::string& path)
{
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.tellg()));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

Packaged_asset_manager::Packages read_packages()
{
  Packaged_asset_manager::Packages packages;
  for (std::size_t i = 0; i < packages.size(); ++i)
    packages[i] = read_file(fixture().folder + Packaged_asset_manager::package_file_name(i));
  return packages;
}

// Opening a folder: reading the six files and indexing them, beside reading alone.
void BM_Open_Packages(benchmark::State& state)
{
  // Built before timing: the first call packs the whole fixture.
  const std::string& folder = fixture().folder;
  Packaged_asset_manager packages;
  for (auto _ : state)
    packages.init(folder, false);
}
BENCHMARK(BM_Open_Packages)->Unit(benchmark::kMillisecond);

void BM_Open_Read_files(benchmark::State& state)
{
  fixture();
  for (auto _ : state)
    benchmark::DoNotOptimize(read_packages());
}
BENCHMARK(BM_Open_Read_files)->Unit(benchmark::kMillisecond);

void BM_Members_Packages(benchmark::State& state)
{
  Fixture& f = fixture();
  for (auto _ : state)
  {
    for (const std::string& name : f.members)
      f.packages.read(name, f.scratch);
    benchmark::DoNotOptimize(f.scratch.data());
  }
}
BENCHMARK(BM_Members_Packages)->Unit(benchmark::kMillisecond);

void BM_Members_Raw_LZ4(benchmark::State& state)
{
  Fixture& f = fixture();
  std::vector<std::pair<Tavlin::Packaged_asset_info, std::string>> entries;
  for (const std::string& name : f.members)
    entries.emplace_back(f.packages.asset_map().at(name), name);
  const auto packages = read_packages();
  for (auto _ : state)
  {
    for (const auto& [info, name] : entries)
      raw_read(info, packages[info.package], f.scratch.data());
    benchmark::DoNotOptimize(f.scratch.data());
  }
}
BENCHMARK(BM_Members_Raw_LZ4)->Unit(benchmark::kMillisecond);

const std::vector<Tavlin::Splitter::Tile> background_grid = Tavlin::Splitter::tiles(1920, 1080);

std::vector<Tavlin::Surface_ptr> background_tiles()
{
  std::vector<Tavlin::Surface_ptr> tiles;
  for (const Tavlin::Splitter::Tile& tile : background_grid)
    tiles.emplace_back(SDL_CreateRGBSurfaceWithFormat(0, tile.rect.w, tile.rect.h, 32, SDL_PIXELFORMAT_RGBA32));
  return tiles;
}

void BM_Tiles_Packages(benchmark::State& state)
{
  Fixture& f = fixture();
  const auto tiles = background_tiles();
  for (auto _ : state)
    for (std::size_t i = 0; i < tiles.size(); ++i)
      f.packages.open(background, tiles[i].get(), background_grid[i].x, background_grid[i].y, false);
  state.SetBytesProcessed(state.iterations() * 1920 * 1080 * 4);
}
BENCHMARK(BM_Tiles_Packages)->Unit(benchmark::kMillisecond);

void BM_Tiles_Raw_LZ4(benchmark::State& state)
{
  fixture();
  const auto tiles = background_tiles();
  std::vector<const Tavlin::Packaged_asset_info*> blocks;
  for (const Tavlin::Splitter::Tile& tile : background_grid)
    blocks.push_back(&fixture().packages.asset_map().at(
      Packaged_asset_manager::tile_key(background, tile.x, tile.y, false)));
  const auto package = read_file(fixture().folder + "images.data");
  for (auto _ : state)
    for (std::size_t i = 0; i < tiles.size(); ++i)
      raw_read(*blocks[i], package, static_cast<std::uint8_t*>(tiles[i]->pixels));
  state.SetBytesProcessed(state.iterations() * 1920 * 1080 * 4);
}
BENCHMARK(BM_Tiles_Raw_LZ4)->Unit(benchmark::kMillisecond);

} // namespace
