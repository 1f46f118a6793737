#pragma once

// The measures of the interface on the logical screen, in logical pixels:
// the screen itself, the gaps and margins the interface keeps, the labels,
// the bag's bar and its tab. Every system and test takes them from here.
// What grows with the interface is given at interface scale 1 and is
// multiplied by the scale where it is used; the scale itself is the
// player's setting, read from the store by interface_scale().

#include <Tavlin/System/Inventory_bar.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Tavlin
{
class Content;
}

namespace Tavlin::System
{

// The player's interface size: the setting `Interface:scale`, one of
// Config::interface_sizes; the normal size while the store holds no
// setting. Every part of the engine reads it here, so that nothing keeps a
// copy that could outlive the store it came from.
int interface_size(const Content& content);
// The scale the interface is drawn at: the player's size divided by the
// normal size.
double interface_scale(const Content& content);

// The logical screen.
inline constexpr double screen_width = Third_party::SDL::logical_width;
inline constexpr double screen_height = Third_party::SDL::logical_height;

// Windows, code locks and the menus stand at the centre of the screen.
inline Point screen_centre()
{
  return Point(screen_width / 2, screen_height / 2);
}

// What the interface keeps from the screen's edges.
inline constexpr double screen_margin = 20;

// What the interface keeps between its things and from faces and lines of
// talk, at scale 1.
inline constexpr double clear_gap = 5;

// How far a wriggling label or button sways, at scale 1.
inline constexpr double wriggle_amplitude = 5;

// A label's or a notification's back is a rectangle of this height between
// two round caps of the same height, drawn at half size: a label stands
// label_height tall at scale 1.
inline constexpr int label_back_height = 100;
inline constexpr double label_height = label_back_height / 2.0;

// The bag's tab, which holds the bag's caption above the bar's left end.
namespace Bag_tab
{

// The tab's height at scale 1, its caption at label size.
inline constexpr double height = 50;
// A longer caption is written smaller, never wider than half the screen.
inline constexpr double widest_caption = screen_width / 2;
// What the caption keeps from the screen's edge and from the chamfer, at
// scale 1: the interface's margin.
inline constexpr double caption_margin = screen_margin;

} // namespace Bag_tab

} // namespace Tavlin::System
