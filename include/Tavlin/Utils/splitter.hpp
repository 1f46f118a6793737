#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

namespace Tavlin
{

struct Surface_deleter
{
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface_ptr = std::unique_ptr<SDL_Surface, Surface_deleter>;

// How images are cut into tiles of at most 512 pixels a side. The packages
// store tiles in this order and these sizes, and the image loader and the
// drawing code use the same arithmetic, so it must never change.
class Splitter
{
public:
  // One tile of an image: its column, its row and its rectangle.
  struct Tile
  {
    unsigned x;
    unsigned y;
    SDL_Rect rect;
  };

  // Tiles along one side: size / 512 + 1 (a side of exactly 512 gives 2).
  static int nb_sub(int size);
  // Tile (x, y): every column but the last is width / nx + 1 wide, the last
  // takes the rest; rows likewise. A tile outside the grid ends the program.
  static SDL_Rect rect(int width, int height, int x, int y);
  // Every tile of an image in the order the packages store them, column by
  // column (x outer, y inner); an image stored whole is one tile.
  static std::vector<Tile> tiles(int width, int height, bool whole = false);
  // Copies of the tiles, column by column (x outer, y inner), as 32-bit
  // surfaces of the image's pixel format. Switches the source's blending off
  // so that colour and alpha are copied unchanged.
  static std::vector<Surface_ptr> split_image(SDL_Surface* surface);
};

} // namespace Tavlin
