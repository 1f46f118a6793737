// The package reader on arbitrary bytes: indexing, then opening every member
// and decompressing every tile into a surface of its size.
#include "support.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <memory>
#include <span>
#include <vector>

namespace
{

using Tavlin::Packaged_asset_manager;

// Bounds what one input may make the reader allocate.
constexpr std::uint64_t largest_member = 64u << 20;

// Memory of exactly the size read, so that the sanitizer sees a write past
// it, and not cleared first: clearing every member and tile took a fifth of
// the target's time.
std::unique_ptr<std::uint8_t[]> room_for(std::uint64_t size)
{
  return std::make_unique_for_overwrite<std::uint8_t[]>(size);
}

void read_member(const std::string& name, const Tavlin::Packaged_asset_info& info)
{
  if (info.size > largest_member)
    return;
  Tavlin::Packaged_asset asset = Tavlin::Fuzz::packages().open(name);
  const auto bytes = room_for(asset.size());
  asset.binary_read(std::span(bytes.get(), asset.size()));
}

void read_tiles(const std::string& name, const Tavlin::Packaged_asset_info& image)
{
  const bool single = Packaged_asset_manager::is_single_tile(name);
  for (const Tavlin::Splitter::Tile& tile : Tavlin::Splitter::tiles(image.width, image.height, single))
  {
    const SDL_Rect& r = tile.rect;
    const std::uint64_t size = static_cast<std::uint64_t>(r.w) * r.h * 4;
    if (size > largest_member)
      continue;
    const auto pixels = room_for(size);
    Tavlin::Surface_ptr surface(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), r.w, r.h, 32, r.w * 4, image.format));
    if (surface == nullptr)
      continue;
    try
    {
      Tavlin::Fuzz::packages().open(name, surface.get(), tile.x, tile.y, false);
    }
    catch (const Tavlin::Fuzz::Fatal&)
    {
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tavlin::Fuzz::prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  try
  {
    Tavlin::Fuzz::adopt_as_general(std::vector<std::uint8_t>(data, data + size));
  }
  catch (const Tavlin::Fuzz::Fatal&)
  {
    return 0;
  }
  for (const auto& [name, info] : Tavlin::Fuzz::packages().asset_map())
  {
    try
    {
      if (info.width != 0 && info.size == 0)
        read_tiles(name, info);
      else
        read_member(name, info);
    }
    catch (const Tavlin::Fuzz::Fatal&)
    {
    }
  }
  return 0;
}
