#pragma once

// What the interface's files share of its layout.

namespace Tavlin::System
{

// A label's or a notification's back is a rectangle of this height between
// two round caps of the same height.
inline constexpr int back_height = 100;

} // namespace Tavlin::System
