#pragma once

#include <cstddef>

namespace Tavlin::Test
{

// Where the Ogg page that holds byte `at` of a stream's bytes begins: each
// page is a 27-byte header, its segment table, then the segments.
template <typename Bytes>
std::size_t ogg_page_start(const Bytes& bytes, std::size_t at)
{
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t start = 0;
  for (;;)
  {
    const std::size_t segments = byte(start + 26);
    std::size_t end = start + 27 + segments;
    for (std::size_t i = 0; i < segments; ++i)
      end += byte(start + 27 + i);
    if (at < end)
      return start;
    start = end;
  }
}

} // namespace Tavlin::Test
