/*
 * Builds packages in memory by appending bytes. Each writer returns the object itself, so the
 * order of a chain of calls is the order of the bytes, and the larger records are made of the
 * small writers. end() closes the package and hands out a copy of the bytes. The free functions
 * work on finished packages: one fills a whole set, the other cuts the index record off the end.
 */
#include "support/package_bytes.hpp"

#include <Tavlin/Third_party/LZ4.hpp>
#include <Tavlin/Utils/bitmap.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <cstring>

namespace Tavlin::Test
{

Package_bytes& Package_bytes::u8(std::uint8_t value)
{
  bytes.push_back(value);
  return *this;
}

Package_bytes& Package_bytes::u16(std::uint16_t value)
{
  // The low byte goes first, whatever the machine's own order: 0x1234 is written as 34 12. u32
  // does the same with its halves.
  return u8(value & 0xFF).u8(value >> 8);
}

Package_bytes& Package_bytes::u32(std::uint32_t value)
{
  return u16(value & 0xFFFF).u16(value >> 16);
}

Package_bytes& Package_bytes::raw(const std::string& text)
{
  bytes.insert(bytes.end(), text.begin(), text.end());
  return *this;
}

Package_bytes& Package_bytes::name(const std::string& stored_name)
{
  // The length takes one byte, so a name can have at most 255 characters.
  return u8(static_cast<std::uint8_t>(stored_name.size())).raw(stored_name);
}

Package_bytes& Package_bytes::block(const std::vector<std::uint8_t>& content)
{
  const auto compressed = Third_party::lz4_compress_buffer(content.data(), content.size());
  // The size written here is the compressed one; callers write the unpacked size before it where
  // the record needs it.
  u32(static_cast<std::uint32_t>(compressed.size()));
  bytes.insert(bytes.end(), compressed.begin(), compressed.end());
  return *this;
}

Package_bytes& Package_bytes::plain(const std::string& stored_name, const std::string& content)
{
  return name(stored_name).u32(static_cast<std::uint32_t>(content.size())).raw(content);
}

Package_bytes& Package_bytes::compressed(const std::string& stored_name, const std::string& content)
{
  name(stored_name).u32(static_cast<std::uint32_t>(content.size()));
  return block(std::vector<std::uint8_t>(content.begin(), content.end()));
}

std::uint32_t test_pixel(int x, int y, bool highlight)
{
  // Copying the four bytes keeps red, green, blue, alpha in memory order on any machine, as RGBA32
  // expects.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>(highlight), 255};
  std::uint32_t pixel;
  std::memcpy(&pixel, bytes, 4);
  return pixel;
}

Package_bytes& Package_bytes::image(const std::string& index_name, std::uint16_t width,
                                    std::uint16_t height, const Pixel& pixel_of)
{
  using Manager = Packaged_asset_manager;
  // Cuts four characters, the dot and a three-letter extension: "a.png" becomes "a".
  const std::string base = index_name.substr(0, index_name.size() - 4);
  name(base + Manager::image_marker).u16(width).u16(height).u32(SDL_PIXELFORMAT_RGBA32);
  const bool highlighted = Manager::is_highlighted(index_name);
  for (const Splitter::Tile& tile : Splitter::tiles(width, height, Manager::is_single_tile(index_name)))
  {
    const SDL_Rect& r = tile.rect;
    for (const bool highlight : {false, true})
    {
      // In a highlighted image, each tile's highlight block follows directly after its plain
      // block.
      if (highlight && !highlighted)
        continue;
      std::vector<std::uint8_t> pixels;
      for (int py = r.y; py < r.y + r.h; ++py)
        for (int px = r.x; px < r.x + r.w; ++px)
        {
          const std::uint32_t pixel = pixel_of ? pixel_of(px, py, highlight) : test_pixel(px, py, highlight);
          const auto* p = reinterpret_cast<const std::uint8_t*>(&pixel);
          pixels.insert(pixels.end(), p, p + 4);
        }
      block(pixels);
    }
  }
  if (highlighted)
  {
    Bitmap_2 mask(width, height, false);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; x += 2)
        mask.set(x, y, true);
    // The mask comes once, after all tiles, with its unpacked size before the block.
    u32(static_cast<std::uint32_t>(mask.size()));
    block(std::vector<std::uint8_t>(mask.data(), mask.data() + mask.size()));
  }
  return *this;
}

std::vector<std::uint8_t> Package_bytes::end()
{
  // The zero stands where the next name's length would be. Each call appends another, so call this
  // once.
  u8(0);
  return bytes;
}

Packages packages_with_general(std::vector<std::uint8_t> general)
{
  Packages packages;
  packages[0] = std::move(general);
  for (std::size_t i = 1; i < packages.size(); ++i)
    packages[i] = {0};
  return packages;
}

std::vector<std::uint8_t> without_index(std::vector<std::uint8_t> package)
{
  // The record's size stands again in the 4 bytes before the final zero.
  const std::string name = Packaged_asset_manager::pack_index;
  if (package.size() < 5)
    return package;
  std::uint64_t size = 0;
  for (std::size_t i = 0; i < 4; ++i)
    size |= std::uint64_t(package[package.size() - 5 + i]) << (8 * i);
  // Counts the name's length byte, the name, the 4-byte size and the content: a 5-letter name with
  // 20 bytes of content makes 1 + 5 + 4 + 20 = 30. In 64 bits the sum cannot wrap.
  const std::uint64_t record = 1 + name.size() + 4 + size;
  // Must come before the iterator arithmetic below, which would otherwise leave the vector.
  if (record + 1 > package.size())
    return package;
  const auto start = package.end() - std::ptrdiff_t(record + 1);
  // The last bytes may be ordinary content, so the name has to match as well; otherwise the
  // package comes back unchanged.
  if (*start != name.size() || !std::equal(name.begin(), name.end(), start + 1))
    return package;
  package.erase(start, package.end() - 1);
  return package;
}

} // namespace Tavlin::Test
