#pragma once

#include <Tavlin/Assets/Packaged_asset_manager.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tavlin::Test
{

// Writes package records byte by byte, so that tests can build sound and
// broken packages in memory.
struct Package_bytes
{
  std::vector<std::uint8_t> bytes;

  Package_bytes& u8(std::uint8_t value);
  Package_bytes& u16(std::uint16_t value);
  Package_bytes& u32(std::uint32_t value);
  Package_bytes& raw(const std::string& text);
  Package_bytes& name(const std::string& stored_name);
  Package_bytes& block(const std::vector<std::uint8_t>& content);

  Package_bytes& plain(const std::string& stored_name, const std::string& content);
  // Stored under the name as given, which must contain ".lz4".
  Package_bytes& compressed(const std::string& stored_name, const std::string& content);
  // The pixel (x, y) of an RGBA32 image, or of its highlight.
  using Pixel = std::function<std::uint32_t(int x, int y, bool highlight)>;
  // An RGBA32 image whose pixel (x, y) holds the bytes x, y, highlight, 255
  // (coordinates modulo 256), or what the pixel function gives; highlighted
  // images also get a mask with the bits of even columns set.
  Package_bytes& image(const std::string& index_name, std::uint16_t width, std::uint16_t height,
                       const Pixel& pixel = {});
  // The package with its final zero byte.
  std::vector<std::uint8_t> end();
};

// The colour that image() gives pixel (x, y).
std::uint32_t test_pixel(int x, int y, bool highlight);

using Packages = Packaged_asset_manager::Packages;
// A packed package without its index record, its other records walked when
// read: a test may then put records before the others.
std::vector<std::uint8_t> without_index(std::vector<std::uint8_t> package);
// Six empty packages, with the given general package.
Packages packages_with_general(std::vector<std::uint8_t> general);

} // namespace Tavlin::Test
