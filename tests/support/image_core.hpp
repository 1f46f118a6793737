#pragma once

#include <Tavlin/Third_party/SDL.hpp>

#include <memory>

namespace Tavlin::Test
{

// A platform image without textures: enough for everything an image
// component computes, with no renderer needed.
inline Third_party::SDL::Image image_core(int width, int height)
{
  auto core = std::make_shared<Third_party::SDL::Image_base>();
  core->width = width;
  core->height = height;
  return core;
}

} // namespace Tavlin::Test
