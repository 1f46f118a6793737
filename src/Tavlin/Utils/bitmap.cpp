/*
 * Packs a matrix of bits into bytes, row after row without padding between rows; reads and writes
 * both go through bit_index, which checks the coordinates first.
 */
#include <Tavlin/Utils/bitmap.hpp>
#include <Tavlin/Utils/check.hpp>

#include <string>

namespace Tavlin
{

Bitmap_2::Bitmap_2(std::uint64_t width, std::uint64_t height, bool value)
  : m_width(width)
  , m_bytes(byte_count(width, height), value ? 0xFF : 0x00)
{
}

std::uint64_t Bitmap_2::height() const
{
  // The height is not stored but worked out from the bytes; a width of zero would divide by zero.
  return m_width == 0 ? 0 : 8 * m_bytes.size() / m_width;
}

std::uint64_t Bitmap_2::bit_index(std::uint64_t x, std::uint64_t y) const
{
  // Coordinates come from pointer positions and game data: a slip must not
  // read or write beyond the bytes.
  check(x < m_width && y < height(),
        "Bit (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the bit matrix of "
          + std::to_string(m_width) + " x " + std::to_string(height()));
  // With a width of 10, (3, 2) is bit 23: byte 2, bit 7 counted from the lowest.
  return m_width * y + x;
}

bool Bitmap_2::operator()(std::uint64_t x, std::uint64_t y) const
{
  const std::uint64_t i = bit_index(x, y);
  return (m_bytes[i / 8] >> (i % 8)) & 1;
}

void Bitmap_2::set(std::uint64_t x, std::uint64_t y, bool value)
{
  const std::uint64_t i = bit_index(x, y);
  const auto bit = static_cast<std::uint8_t>(1u << (i % 8));
  if (value)
    m_bytes[i / 8] |= bit;
  else
    m_bytes[i / 8] &= static_cast<std::uint8_t>(~bit);
}

} // namespace Tavlin
