#pragma once

// The inventory bar's measures: the interface draws the bar by them, and
// the inventory, a component of the game's data, scrolls by them without
// the rest of the interface's measures.

#include <Tavlin/Config.hpp>
#include <Tavlin/Third_party/SDL.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Tavlin::System
{

// The inventory bar at an interface scale s: the interface draws it, the
// control system hits it and the inventory scrolls by it, all from these
// functions. The bar, its items and their spacing grow with s up to Large's
// scale; at s = 1 it is a band 150 high whose slots stand 172 apart, centred
// on the screen between the arrows.
namespace Inventory_bar
{

// The scale the bar is drawn at: the interface's, up to Large's, so that
// at Huge too the open bag takes about a fifth of the screen's height.
inline double scale(double s)
{
  return std::min(s, Config::largest_panel_scale);
}

// The band's height.
inline double height(double s)
{
  return 150 * scale(s);
}

// The y of the bar's top edge while it is open.
inline double open_y(double s)
{
  return Third_party::SDL::logical_height - height(s);
}

// The distance between two slots.
inline double slot_pitch(double s)
{
  return 172 * scale(s);
}

// The slots that fit between the bar's arrows.
inline std::size_t visible_items(double s)
{
  const double room = Third_party::SDL::logical_width - 2 * (100 + 50 * scale(s));
  return std::max<std::size_t>(1, std::size_t(std::floor(room / slot_pitch(s))));
}

// The centre of slot i from the bar's top-left corner.
inline double slot_x(std::size_t i, double s)
{
  const double middle = (double(visible_items(s)) - 1) / 2;
  return Third_party::SDL::logical_width / 2 + (double(i) - middle) * slot_pitch(s);
}

inline double slot_y(double s)
{
  return 75 * scale(s);
}

} // namespace Inventory_bar

} // namespace Tavlin::System
