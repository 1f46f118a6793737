#include <Tavlin/Third_party/LZ4.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Tavlin::Third_party::lz4_compress_buffer;
using Tavlin::Third_party::lz4_decompress_fault;

// The packer compresses member after member with one compressor: each block
// must stand alone, as the start reads any member without the ones before
// it, and a member must pack to the same bytes whatever was packed before.
TEST(LZ4, each_block_stands_alone_whatever_was_compressed_before_it)
{
  // Text that repeats little within itself, and a copy of it that a block
  // depending on the one before would take almost whole from there.
  std::string first;
  std::uint32_t seed = 7;
  for (int i = 0; i < 20000; ++i)
  {
    seed = seed * 1103515245u + 12345u;
    first += static_cast<char>('a' + (seed >> 16) % 26);
  }
  const std::string other = first;
  const std::vector<std::uint8_t> alone = lz4_compress_buffer(other.data(), other.size());
  lz4_compress_buffer(first.data(), first.size());
  const std::vector<std::uint8_t> after = lz4_compress_buffer(other.data(), other.size());
  EXPECT_TRUE(after == alone) << after.size() << " bytes after another block, " << alone.size() << " alone";
  std::string out(other.size(), '\0');
  EXPECT_EQ(lz4_decompress_fault(after.data(), after.size(), out.data(), out.size()), "");
  EXPECT_EQ(out, other);
  // Nothing at all is one block too.
  const std::vector<std::uint8_t> empty = lz4_compress_buffer("", 0);
  EXPECT_EQ(lz4_decompress_fault(empty.data(), empty.size(), out.data(), 0), "");
}
