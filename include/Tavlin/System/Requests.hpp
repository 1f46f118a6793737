#pragma once

#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/geometry.hpp>

// The timed requests that the game logic leaves in the store for the
// animation and sound systems: one name and one component type each, so that
// the writer and the reader can never disagree on either. A request stored
// under its name with another type is passed over by the reader.

namespace Tavlin::Request
{

// Component names. The entity is the thing concerned; fades, shakes and zoom
// changes are kept by the entity "Camera" (fades also by "Music").
inline constexpr const char* move = "move";
inline constexpr const char* move_60fps = "move60fps";
inline constexpr const char* rescale = "rescale";
inline constexpr const char* rescale_60fps = "rescale60fps";
inline constexpr const char* fade = "fade";
inline constexpr const char* shake = "shake";
inline constexpr const char* change_zoom = "change_zoom";

inline constexpr const char* camera = "Camera";
inline constexpr const char* music = "Music";

// <e>:move, on the tick grid: start position, end position, start depth,
// end depth, start time, end time.
using Move = Component::Tuple<Point, Point, int, int, double, double>;
// <e>:move60fps, every rendered frame: start position, end position, start
// time, end time.
using Move_60fps = Component::Tuple<Point, Point, double, double>;
// <e>:rescale (tick grid) and <e>:rescale60fps (every frame): start scale,
// end scale, start time, end time.
using Rescale = Component::Tuple<double, double, double, double>;
using Rescale_60fps = Rescale;
// Camera:fade and Music:fade: start time, end time, fade-in flag.
using Fade = Component::Tuple<double, double, bool>;
// Camera:shake: start time, end time, intensity in pixels, view x at the start.
using Shake = Component::Array<double, 4>;
// Camera:change_zoom: start zoom, end zoom, start time, end time.
using Change_zoom = Component::Array<double, 4>;

} // namespace Tavlin::Request
