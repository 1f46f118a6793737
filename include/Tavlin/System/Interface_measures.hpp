#pragma once

// The measures of the interface on the logical screen, in logical pixels:
// the screen itself, the gaps and margins the interface keeps, the labels,
// the bag's bar and its tab. Every system and test takes them from here.
// What grows with the interface is given at interface scale 1 and is
// multiplied by the scale where it is used; the scale itself is the
// player's setting, read from the store by interface_scale().

#include <Tavlin/Screen_measures.hpp>
#include <Tavlin/System/Inventory_bar.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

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

// The logical screen, its centre and margin, and the dialog's text scale,
// which the readers of the game's data place by too.
using Tavlin::dialog_text_scale;
using Tavlin::screen_centre;
using Tavlin::screen_height;
using Tavlin::screen_margin;
using Tavlin::screen_width;

// What the interface keeps between its things and from faces and lines of
// talk, at scale 1.
inline constexpr double clear_gap = 5;

// How far a wriggling label or button sways, at scale 1.
inline constexpr double wriggle_amplitude = 5;

// A label's or a notification's back is a rectangle of this height between
// two round caps of the same height.
inline constexpr int label_back_height = 100;
// A label's pictures (its text, its back, a button's glyph), a
// notification's and the bag's caption are drawn at this scale at scale 1:
// a label stands label_height tall, and its back's edges stand
// half_label_scale times its picture's width and height from its middle.
inline constexpr double label_scale = 0.5;
inline constexpr double label_height = label_back_height * label_scale;
inline constexpr double half_label_scale = label_scale / 2;
// The tallest a thing of the room is drawn, at the normal interface size,
// that a name could hide: two labels' height. A name rides above such a
// thing under the pointer and keeps off the others.
inline constexpr double small_thing = 2 * label_height;
// With the pad, the label of a nearby object other than the active one is
// drawn at this share of a label's size.
inline constexpr double inactive_label_factor = 0.75;

// The action selector's buttons are round, as wide as a label is high:
// this wide each side of their middle at scale 1.
inline constexpr double selector_button_half_width = label_height / 2;
// Two of its buttons whose middles stand this far apart keep two wriggles'
// sway between them, at scale 1.
inline constexpr double selector_button_room = 2 * (selector_button_half_width + wriggle_amplitude);
// Its buttons stand this far from its centre at scale 1: on a cross,
// neighbours a button's room apart.
inline constexpr double selector_button_distance = selector_button_room / std::numbers::sqrt2;

// The interface's appearances, fades and slides last this long, in seconds
// of the interface's clock.
inline constexpr double motion_seconds = 0.25;
// A label's back is see-through, a button's is not: their alphas.
inline constexpr std::uint8_t label_back_alpha = 100;
inline constexpr std::uint8_t button_back_alpha = 255;
// The pad's hints (the object switcher, the verbs of the pad's buttons)
// show once the pad has been idle this long, in seconds.
inline constexpr double pad_hint_idle_seconds = 5;
// The first minute of a game launched counts as idle, so that the hints
// that idleness brings show from the start: its length, in seconds.
inline constexpr double launch_minute_seconds = 60;

// The dialog choices' band: what the choices keep from the screen's edges
// and the band's top, and their columns from each other; the band's height
// before its choices are laid out; the marks beside choices that scroll.
// Not scaled: the choices' text is.
namespace Choice_band
{

inline constexpr double margin = 24;
inline constexpr double column_gap = 48;
inline constexpr int empty_height = 30;
inline constexpr double scroll_mark_width = 40;
inline constexpr double scroll_mark_height = 30;
// The tallest the band stands, two thirds of the screen, and lower, below
// the faces of the talk: choices taller together scroll in it.
inline constexpr double tallest = screen_height * 2 / 3;
// The least it stands, whatever face stands lower: a sixth of the screen.
inline constexpr double least = screen_height / 6;
// The largest interface scale the choices are drawn at, Large's: at Huge
// too, so that a talk's offer stands whole in the band rather than scroll.
inline constexpr double largest_scale = Config::largest_panel_scale;

} // namespace Choice_band

// The farthest the layout moves a line of talk off the faces, at scale 1:
// a third of the screen's height, so that it stays by its speaker; where
// that holds no clear place it is drawn smaller.
inline constexpr double talk_farthest = screen_height / 3;

// The bag's tab, which holds the bag's caption above the bar's left end.
namespace Bag_tab
{

// The tab's height at scale 1: a label's, its caption at label size.
inline constexpr double height = label_height;
// A longer caption is written smaller, never wider than half the screen.
inline constexpr double widest_caption = screen_width / 2;
// What the caption keeps from the screen's edge and from the chamfer, at
// scale 1: the interface's margin.
inline constexpr double caption_margin = screen_margin;

} // namespace Bag_tab

// The gamepad's action selector, the hints of what the pad's buttons do,
// stands above the bag bar's right end: at scale 1, its anchor this far
// from the screen's right edge and above the bar's top, less far above the
// open bar (whose items' labels the layout keeps the hints clear of).
namespace Gamepad_selector
{

inline constexpr double from_right = 260;
inline constexpr double above_bar = 180;
inline constexpr double above_open_bar = 120;

} // namespace Gamepad_selector

// The object switcher hint's corner, this far from the screen's left and
// bottom edges at scale 1.
inline constexpr double switcher_corner_inset = 25;

} // namespace Tavlin::System
