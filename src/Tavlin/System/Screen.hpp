#pragma once

// What several systems share of the logical screen the engine lays out on.

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/geometry.hpp>

namespace Tavlin::System
{

inline constexpr double screen_width = Third_party::SDL::logical_width;
inline constexpr double screen_height = Third_party::SDL::logical_height;

// Code locks and windows stand at the centre of the screen.
inline Point screen_centre()
{
  return Point(screen_width / 2, screen_height / 2);
}

// Windows (code locks, read-only windows) are drawn at this depth, which
// tells their pictures from the others'.
inline constexpr int window_depth = Component::Image::rectangle_depth;

} // namespace Tavlin::System
