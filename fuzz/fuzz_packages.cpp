// The package reader on arbitrary bytes: indexing, then opening every member
// and decompressing every tile into a surface of its size.
#include "support.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <vector>

namespace
{

using Tavlin::Packaged_asset_manager;

// Bounds what one input may make the reader allocate.
constexpr std::uint64_t largest_member = 64u << 20;

void read_member(const std::string& name, const Tavlin::Packaged_asset_info& info)
{
  if (info.size > largest_member)
    return;
  Tavlin::Packaged_asset asset = Packaged_asset_manager::open(name);
  std::vector<std::uint8_t> bytes(asset.size());
  asset.binary_read(bytes);
}

void read_tiles(const std::string& name, const Tavlin::Packaged_asset_info& image)
{
  const bool single = Packaged_asset_manager::is_single_tile(name);
  for (const Tavlin::Splitter::Tile& tile : Tavlin::Splitter::tiles(image.width, image.height, single))
  {
    const SDL_Rect& r = tile.rect;
    if (static_cast<std::uint64_t>(r.w) * r.h * 4 > largest_member)
      continue;
    Tavlin::Surface_ptr surface(SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, image.format));
    if (surface == nullptr)
      continue;
    try
    {
      Packaged_asset_manager::open(name, surface.get(), tile.x, tile.y, false);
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
  for (const auto& [name, info] : Packaged_asset_manager::asset_map())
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
