#pragma once

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Third_party/SDL.hpp>

#include <memory>
#include <string>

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

// A 10 x 10 box-collision image at depth 0, stored as <entity>:image.
inline std::shared_ptr<Component::Image> box_image(const std::string& entity)
{
  return std::make_shared<Component::Image>(entity, "image", image_core(10, 10), 0,
                                            Collision_type::BOX);
}

} // namespace Tavlin::Test
