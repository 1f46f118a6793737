#pragma once

// What the lines of talk's step of the layout keeps from one frame to the
// next.

#include <Tavlin/Utils/geometry.hpp>

#include <memory>
#include <vector>

namespace Tavlin::Component
{
class Image;
class Relative_position;
} // namespace Tavlin::Component

namespace Tavlin::System
{

// A line of talk is written as wide as the interface size writes one and
// stands above its speaker; the layout moves the whole text inward near the
// screen's edge and up or aside off the faces, and only where no place
// within its reach is clear does it draw the text smaller.
struct Talk_layout
{
  // Each line as the logic made it: its picture, its scale and its offset
  // under the first.
  struct Line
  {
    std::weak_ptr<Component::Image> image;
    std::weak_ptr<Component::Relative_position> position;
    double scale = 1;
    Vector offset{0, 0};
  };
  std::vector<Line> lines;
  // Where the layout left them, from home.
  Vector move = Vector(Point::invalid());
};

} // namespace Tavlin::System
