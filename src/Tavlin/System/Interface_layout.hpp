#pragma once

// What the interface's files share of its layout, at interface scale 1.

namespace Tavlin::System
{

// A label's or a notification's back is a rectangle of this height between
// two round caps of the same height; a label is drawn at half that.
inline constexpr int back_height = 100;
inline constexpr double label_height = back_height / 2.0;
// What the interface's things keep from a face, a body, a line of talk, the
// bag's tab and each other: more than nothing, so that a moved thing never
// touches what it made way for.
inline constexpr double clear_gap = 5;
// How far a wriggling label or button sways from its rest.
inline constexpr double wriggle_amplitude = 5;
// What the interface keeps from the screen's edges.
inline constexpr double screen_margin = 20;

} // namespace Tavlin::System
