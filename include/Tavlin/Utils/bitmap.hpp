#pragma once

#include <cstdint>
#include <vector>

namespace Tavlin
{

// A bit matrix, used as an image's collision mask: one bit per pixel, set
// where a click hits. Bit (x, y) is bit i % 8 of byte i / 8 with
// i = width * y + x, least significant bit first; rows are not byte aligned.
// The packages store masks as exactly these bytes.
class Bitmap_2
{
public:
  Bitmap_2() = default;
  // width * height / 8 + 1 bytes, every bit set to value.
  Bitmap_2(std::uint64_t width, std::uint64_t height, bool value);

  // The bytes of a matrix of that size, without making one.
  static std::uint64_t byte_count(std::uint64_t width, std::uint64_t height)
  {
    return width * height / 8 + 1;
  }

  bool empty() const { return m_bytes.empty(); }
  std::uint64_t width() const { return m_width; }
  // Rounded up to whole bytes, so it can exceed the height given.
  std::uint64_t height() const;
  std::uint64_t size() const { return m_bytes.size(); }

  bool operator()(std::uint64_t x, std::uint64_t y) const;
  void set(std::uint64_t x, std::uint64_t y, bool value);

  // For readers that fill the bytes straight from a package member.
  std::uint8_t* data() { return m_bytes.data(); }
  const std::uint8_t* data() const { return m_bytes.data(); }

private:
  // The bit's index; coordinates outside the matrix end the program.
  std::uint64_t bit_index(std::uint64_t x, std::uint64_t y) const;

  std::uint64_t m_width = 0;
  std::vector<std::uint8_t> m_bytes;
};

} // namespace Tavlin
