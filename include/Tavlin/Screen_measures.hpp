#pragma once

// The logical screen that everything is placed on, in logical pixels, and
// the scale of the text drawn on it in the dialog's font: what the readers
// of the game's data and the systems that draw both measure by.

#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/geometry.hpp>

namespace Tavlin
{

inline constexpr double screen_width = Third_party::SDL::logical_width;
inline constexpr double screen_height = Third_party::SDL::logical_height;

// Windows, code locks and the menus stand at the centre of the screen.
inline Point screen_centre()
{
  return Point(screen_width / 2, screen_height / 2);
}

// What the interface keeps from the screen's edges.
inline constexpr double screen_margin = 20;

// Text in the dialog's font (lines of talk, dialog choices and the texts a
// game draws in a room) is drawn at this scale at interface scale 1.
inline constexpr double dialog_text_scale = 0.75;

} // namespace Tavlin
