/*
 * Checks how an image is cut into a grid of tiles: how many per side, where each lies, and that
 * the pixels arrive unchanged. The tile count sets the tile size, and the last column and row take
 * what is left over. Lists of tiles run down each column before going on to the next.
 */
#include "support/fatal.hpp"

#include <Tavlin/Utils/splitter.hpp>

#include <vector>

using Tavlin::Splitter;

TEST(Splitter, counts_tiles_per_side)
{
  // The counts equal size / 512 + 1 in whole numbers: 1920 / 512 is 3, so 4 tiles, and exactly 512
  // already makes 2.
  const std::vector<std::pair<int, int>> cases = {{0, 1}, {511, 1}, {512, 2}, {1024, 3}, {1920, 4}};
  for (const auto& [size, tiles] : cases)
    EXPECT_EQ(Splitter::nb_sub(size), tiles) << size;
}

TEST(Splitter, last_column_and_row_take_the_rest)
{
  std::vector<int> widths, heights;
  for (int x = 0; x < 4; ++x)
    widths.push_back(Splitter::rect(1920, 1080, x, 0).w);
  for (int y = 0; y < 3; ++y)
    heights.push_back(Splitter::rect(1920, 1080, 0, y).h);
  // 1920 / 4 + 1 is 481, and three of those leave 477. For the heights, 1080 / 3 + 1 is 361, and
  // two leave 358.
  EXPECT_EQ(widths, (std::vector<int>{481, 481, 481, 477}));
  EXPECT_EQ(heights, (std::vector<int>{361, 361, 358}));
  const SDL_Rect last = Splitter::rect(1920, 1080, 3, 2);
  EXPECT_EQ(last.x, 1443);
  EXPECT_EQ(last.y, 722);
  EXPECT_EQ(Splitter::rect(512, 10, 1, 0).w, 255);
  EXPECT_EQ(Splitter::rect(300, 10, 0, 0).w, 300);
}

TEST(Splitter, tile_outside_the_grid_is_fatal)
{
  EXPECT_FATAL(Splitter::rect(1920, 1080, 4, 0),
               "Tile (4, 0) is outside the 4 x 3 tiles of a 1920 x 1080 image");
}

TEST(Splitter, splits_column_by_column_with_alpha_kept)
{
  Tavlin::Surface_ptr image(SDL_CreateRGBSurfaceWithFormat(0, 600, 520, 32, SDL_PIXELFORMAT_RGBA32));
  auto* pixels = static_cast<std::uint32_t*>(image->pixels);
  // The pitch is in bytes, hence the division by 4. The top byte, alpha on little-endian machines,
  // is small but not zero, so blending instead of copying would alter the colours.
  for (int y = 0; y < image->h; ++y)
    for (int x = 0; x < image->w; ++x)
      pixels[y * image->pitch / 4 + x] = static_cast<std::uint32_t>(x << 16 | y) | 0x01000000u;

  const auto tiles = Splitter::split_image(image.get());
  ASSERT_EQ(tiles.size(), 4u);
  int index = 0;
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y)
    {
      const SDL_Rect r = Splitter::rect(600, 520, x, y);
      const SDL_Surface* tile = tiles[index++].get();
      ASSERT_EQ(tile->w, r.w);
      ASSERT_EQ(tile->h, r.h);
      EXPECT_EQ(tile->format->format, SDL_PIXELFORMAT_RGBA32);
      const auto* copied = static_cast<const std::uint32_t*>(tile->pixels);
      // The first and last pixels together catch a wrong offset as well as a wrong row length.
      EXPECT_EQ(copied[0], pixels[r.y * image->pitch / 4 + r.x]);
      EXPECT_EQ(copied[(r.h - 1) * tile->pitch / 4 + r.w - 1],
                pixels[(r.y + r.h - 1) * image->pitch / 4 + r.x + r.w - 1]);
    }
}

TEST(Splitter, lists_tiles_column_by_column_or_the_image_whole)
{
  const auto tiles = Splitter::tiles(1920, 1080);
  ASSERT_EQ(tiles.size(), 12u);
  for (unsigned i = 0; i < tiles.size(); ++i)
  {
    // With 3 rows, tile 4 is column 1, row 1.
    EXPECT_EQ(tiles[i].x, i / 3);
    EXPECT_EQ(tiles[i].y, i % 3);
    const SDL_Rect r = Splitter::rect(1920, 1080, int(i / 3), int(i % 3));
    EXPECT_TRUE(SDL_RectEquals(&tiles[i].rect, &r)) << i;
  }

  // Cut up, 700 x 600 would make 2 x 2 tiles; the flag keeps it as one.
  const auto whole = Splitter::tiles(700, 600, true);
  ASSERT_EQ(whole.size(), 1u);
  const SDL_Rect all{0, 0, 700, 600};
  EXPECT_EQ(whole[0].x, 0u);
  EXPECT_EQ(whole[0].y, 0u);
  EXPECT_TRUE(SDL_RectEquals(&whole[0].rect, &all));
}
