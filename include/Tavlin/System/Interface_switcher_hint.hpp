#pragma once

// The pad's hint to switch between the things near the player (L, the
// words, R), near the screen's bottom-left corner: it fades in while the
// pad has been idle with two things or more near, and the layout moves it
// up or right off the faces and the texts.

#include <Tavlin/System/Interface_part.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <memory>
#include <vector>

namespace Tavlin::Component
{
class Absolute_position;
}

namespace Tavlin::System
{

// Where the hint's corner stands when nothing is in its way: near the
// bottom-left corner of the screen.
Point switcher_home(double scale);

class Switcher_hint final : public Interface_part
{
public:
  using Interface_part::Interface_part;
  // The hint made anew in the language and at the size, unseen.
  void init() override;
  // Faded in while wanted, out when not.
  void update(bool relaid) override;
  void place(Layout_pass& pass) override;
  // Fades the hint in or out; a running fade is never reversed halfway.
  void fade(bool in);

private:
  // The corner the hint hangs on, and where the layout left it from home.
  std::shared_ptr<Component::Absolute_position> m_corner;
  Vector m_move = Vector(Point::invalid());
  // Scratch of place, kept for its room.
  std::vector<Box> m_pieces;
};

} // namespace Tavlin::System
