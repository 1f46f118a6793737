/*
 * Cuts an image into a grid of tiles at most 512 pixels wide and high. tiles() lists the
 * rectangles and split_image() copies each into a surface of its own, in the same order.
 */
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <string>

namespace Tavlin
{

int Splitter::nb_sub(int size)
{
  // 511 pixels make one tile, 512 already two.
  return size / 512 + 1;
}

SDL_Rect Splitter::rect(int width, int height, int x, int y)
{
  const int nx = nb_sub(width);
  const int ny = nb_sub(height);
  check(x >= 0 && x < nx && y >= 0 && y < ny,
        "Tile (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the "
          + std::to_string(nx) + " x " + std::to_string(ny) + " tiles of a " + std::to_string(width)
          + " x " + std::to_string(height) + " image");
  // The extra pixel covers the remainder of the division, and the last tile takes what is left: a
  // width of 1100 gives tiles of 367, 367 and 366.
  const int tile_width = width / nx + 1;
  const int tile_height = height / ny + 1;
  return SDL_Rect{x * tile_width,
                  y * tile_height,
                  x == nx - 1 ? width - x * tile_width : tile_width,
                  y == ny - 1 ? height - y * tile_height : tile_height};
}

std::vector<Splitter::Tile> Splitter::tiles(int width, int height, bool whole)
{
  if (whole)
    return {Tile{0, 0, SDL_Rect{0, 0, width, height}}};
  const int nx = nb_sub(width);
  const int ny = nb_sub(height);
  std::vector<Tile> tiles;
  tiles.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
  // Column by column: tile (x, y) is at x * ny + y, which is the only way to tell the surfaces of
  // split_image() apart.
  for (int x = 0; x < nx; ++x)
    for (int y = 0; y < ny; ++y)
      tiles.push_back(Tile{static_cast<unsigned>(x), static_cast<unsigned>(y), rect(width, height, x, y)});
  return tiles;
}

std::vector<Surface_ptr> Splitter::split_image(SDL_Surface* surface)
{
  // Without blending, the blit copies transparent pixels with their alpha unchanged. The mode
  // stays set on the caller's surface.
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
  std::vector<Surface_ptr> copies;
  for (const Tile& tile : tiles(surface->w, surface->h))
  {
    Surface_ptr copy(
      SDL_CreateRGBSurfaceWithFormat(0, tile.rect.w, tile.rect.h, 32, surface->format->format));
    check(copy != nullptr, std::string("Cannot create an image tile, ") + SDL_GetError());
    check(SDL_BlitSurface(surface, &tile.rect, copy.get(), nullptr) == 0,
          std::string("Cannot copy an image tile, ") + SDL_GetError());
    copies.push_back(std::move(copy));
  }
  return copies;
}

} // namespace Tavlin
