#pragma once

#include <Tavlin/Component/Ground_map.hpp>

#include <SDL.h>

#include <memory>

namespace Tavlin::Test
{

// A ground-map mask drawn in code: red (off the ground) until rectangles of
// grey are drawn on it.
class Mask
{
public:
  Mask(int width, int height)
    : m_surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
                SDL_FreeSurface)
  {
    fill(0, 0, width, height, 255, 0, 0);
  }

  Mask& ground(int x, int y, int width, int height, Uint8 grey = 128)
  {
    return fill(x, y, width, height, grey, grey, grey);
  }
  Mask& wall(int x, int y, int width, int height) { return fill(x, y, width, height, 255, 0, 0); }
  Mask& fill(int x, int y, int width, int height, Uint8 r, Uint8 g, Uint8 b)
  {
    SDL_Rect rect{x, y, width, height};
    SDL_FillRect(m_surface.get(), &rect, SDL_MapRGBA(m_surface->format, r, g, b, 255));
    return *this;
  }

  std::shared_ptr<SDL_Surface> surface() const { return m_surface; }

private:
  std::shared_ptr<SDL_Surface> m_surface;
};

// The ground map over the mask with its graph built, black in front (depth
// 0) and white at the back (depth 255).
inline Component::Ground_map built(const Mask& mask)
{
  Component::Ground_map map("background", "ground_map", mask.surface(), 0, 255);
  map.build_graph([] {});
  return map;
}

} // namespace Tavlin::Test
