#pragma once

// Lines of talk, which the logic writes as wide as the interface size
// writes one and says above their speaker: the layout moves the whole text
// inward near the screen's edge and up or aside off the faces, and only
// where no place within its reach is clear does it draw the text smaller.

#include <Tavlin/System/Interface_part.hpp>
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

class Talk final : public Interface_part
{
public:
  using Interface_part::Interface_part;
  void place(Layout_pass& pass) override;

private:
  // Each line as the logic made it: its picture, its scale and its offset
  // under the first.
  struct Line
  {
    std::weak_ptr<Component::Image> image;
    std::weak_ptr<Component::Relative_position> position;
    double scale = 1;
    Vector offset{0, 0};
  };
  std::vector<Line> m_lines;
  // Where the layout left them, from home.
  Vector m_move = Vector(Point::invalid());
  // Scratch of place, kept for its room.
  std::vector<Box> m_pieces;
};

} // namespace Tavlin::System
