/*
 * Checks how Bitmap_2 packs rows of bits into bytes without padding between them, and that access
 * outside the matrix is fatal.
 */
#include "support/fatal.hpp"

#include <Tavlin/Utils/bitmap.hpp>

using Tavlin::Bitmap_2;

TEST(Bitmap_2, SizesRoundUpToWholeBytes)
{
  struct Case
  {
    std::uint64_t width, height, bytes, read_height;
  };
  // The size is bits / 8 + 1 and the height is worked back from it: 3 x 3 is 9 bits, so 2 bytes,
  // and 16 / 3 reads as 5 rows.
  for (const Case c : {Case{8, 1, 2, 2}, Case{0, 0, 1, 0}, Case{3, 3, 2, 5}, Case{10, 4, 6, 4}})
  {
    const Bitmap_2 bitmap(c.width, c.height, false);
    EXPECT_EQ(bitmap.size(), c.bytes) << c.width << " x " << c.height;
    EXPECT_EQ(bitmap.height(), c.read_height) << c.width << " x " << c.height;
  }
  EXPECT_TRUE(Bitmap_2().empty());
}

TEST(Bitmap_2, BitsAreLeastSignificantFirstAcrossRows)
{
  Bitmap_2 bitmap(10, 3, false);
  bitmap.set(3, 1, true);
  // Row 1 starts at bit 10, so (3, 1) is bit 13: byte 1, bit 5.
  EXPECT_EQ(bitmap.data()[1], 1 << 5);
  EXPECT_TRUE(bitmap(3, 1));
  bitmap.set(3, 1, false);
  EXPECT_EQ(bitmap.data()[1], 0);

  const Bitmap_2 full(7, 5, true);
  for (std::uint64_t y = 0; y < 5; ++y)
    for (std::uint64_t x = 0; x < 7; ++x)
      EXPECT_TRUE(full(x, y));
}

TEST(Bitmap_2, AccessOutsideTheMatrixIsFatal)
{
  Bitmap_2 bitmap(10, 3, false);
  // Index 10 alone would land on the first bit of row 1, so x has to be checked against the width.
  EXPECT_FATAL(bitmap(10, 0), "Bit (10, 0) is outside the bit matrix of 10 x 3");
  EXPECT_FATAL(bitmap.set(0, 3, true), "Bit (0, 3) is outside the bit matrix of 10 x 3");
  EXPECT_FATAL(Bitmap_2()(0, 0), "Bit (0, 0) is outside the bit matrix of 0 x 0");
}
