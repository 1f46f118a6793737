#pragma once

#include <Tavlin/Depth.hpp>

#include <string>
#include <string_view>

namespace Tavlin
{

// What a number of the game's data may be, by its use: the least and the
// most, and what the number is, for the message that refuses one beyond
// them. A number out of its range (one of hundreds of digits, a zoom of a
// millionth, a place left of the room) would otherwise be read as infinity
// or saturated, and the thing it places or the scene it zooms vanish.
struct Number_range
{
  std::string_view what;
  double least;
  double most;
};

// The longest side of a picture, and of the window, in pixels: the most
// that the platform's pictures take.
inline constexpr int max_side = 16384;

// The ranges of the numbers that the game's data write, by use. Every
// reader of a number names one: a number without a range cannot be read.
namespace Ranges
{
// A place in a room or on the screen, in pixels: no picture is wider or
// taller than max_side.
inline constexpr Number_range position{"a position", 0, max_side};
// A point that the engine brings within reach itself: a text, which it keeps
// inside the screen, or a view point, from which the player stops at the
// nearest ground.
inline constexpr Number_range point{"a point", -max_side, max_side};
// A distance from one place to another: a label or a view point from its
// thing, a head from the feet, a size, a radius.
inline constexpr Number_range offset{"an offset", -max_side, max_side};
inline constexpr Number_range extent{"a size", 0, max_side};
// A depth: the drawing order, up to the engine's own front layer, and on
// the ground the size of whoever stands there (3240 is full size).
inline constexpr Number_range depth{"a depth", -Depth::front, Depth::front};
// The depth of a room's picture (an object, an animation, a scenery):
// above the background and below the interface, which one drawn over the
// bag or the menus would hide or cut.
inline constexpr Number_range room_depth{"a depth in the room", Depth::background, Depth::panel - 1};
// The depth of a room's ground, the size of whoever stands there at
// depth/3240 of it: within the scales a thing may take (see scale below),
// so that no one standing there shrinks to nothing, turns over, or covers
// the room.
inline constexpr Number_range ground_depth{"a depth of the ground", 33, 324000};
// The frames of a strip or the columns of a sheet, each at least a pixel
// wide.
inline constexpr Number_range frames{"a number of frames", 1, max_side};
// A cell of an animation's sheet, counted row by row from 0.
inline constexpr Number_range cell{"a cell", 0, double(max_side) * max_side - 1};
// How often one entry of an animation's frame list repeats its cell: more
// is a typo that would allocate frames until memory runs out.
inline constexpr Number_range repeats{"a number of repeats", 1, 65535};
// How long a frame lasts, in ticks of 1/12 s: at most an hour.
inline constexpr Number_range ticks{"a number of ticks", 1, 43200};
// How long a step takes or waits, in seconds: at most a day.
inline constexpr Number_range seconds{"a number of seconds", 0, 86400};
// The most seconds of play a timed achievement may take.
inline constexpr Number_range play_time{"a time of play in seconds", 1, 1e7};
// A factor of the view: 1 shows the room as drawn, 2 twice as large.
inline constexpr Number_range zoom{"a zoom", 0.1, 10};
// A factor of a thing's size.
inline constexpr Number_range scale{"a scale", 0.01, 100};
// A factor of the reach around a view point.
inline constexpr Number_range factor{"a factor", 0, 100};
// The level of a track in a mix.
inline constexpr Number_range level{"a level", 0, 1};
// How far the screen shakes, in pixels.
inline constexpr Number_range intensity{"an intensity", 0, 1080};
// The value of an integer of the game, or what a step adds to it.
inline constexpr Number_range value{"a value", -1000000000, 1000000000};
} // namespace Ranges

// "from 0 to 16384": the range in words.
std::string range_words(const Number_range& range);
// The mistake of a number written as the text, when it lies beyond the
// range: "expected a position from 0 to 16384, found -5"; empty within it.
// The text must be a number (is_number, or the data's decimal form).
std::string range_mistake(const std::string& text, const Number_range& range);
// The mistake of what is shown where a number of the range belongs, and is
// not written as one (a word, a fraction where a whole number belongs, an
// exponent): "expected a whole number from 1 to 16384, found 1e308".
std::string form_mistake(const std::string& shown, const Number_range& range, bool whole);

// The range of a script step's argument by the role that the forms of the
// script functions give it ("x", "duration"); null for a role that names
// no number.
const Number_range* role_range(std::string_view role);

} // namespace Tavlin
