#pragma once

// The measures of the menu panels, in logical pixels at the menus' own
// scale, that several parts of the menus go by: each stated once here.

namespace Tavlin::System
{

// The menu panel, from Menu:reference, and the room a text keeps to its
// edges and its neighbours.
inline constexpr double menu_panel_width = 480;
inline constexpr double menu_text_margin = 20;
// A text on a bar, or beside the panel's edge, keeps 24 pixels inside the
// frame drawn a few pixels in from the edge.
inline constexpr double menu_bar_text_margin = 28;
// The top of the Ok row at the panel's foot: a text box runs down to it.
inline constexpr double menu_ok_top = 813;
// What a menu shows runs from the title's (or the logo's) top to the Ok
// button's foot; it stands in the middle of the panel's picture, as far
// from its top as from its foot, whatever the picture's height.
inline constexpr double menu_content_top = 60;
inline constexpr double menu_content_bottom = 884;

} // namespace Tavlin::System
