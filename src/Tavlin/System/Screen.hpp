#pragma once

// What several systems share of the logical screen the engine lays out on.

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

} // namespace Tavlin::System
