#pragma once

// What the action selector keeps for the layout: its pieces as they rest
// around its centre, the object it stands by, where it opened and the move
// the layout gave it.

#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/System/Interface_measures.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::System
{

// The unit direction in which an anchor of this orientation wriggles:
// from the selector's centre toward its button's place.
inline Vector wriggle_direction(Button_orientation orientation)
{
  constexpr double c = 0.866025404;
  using enum Button_orientation;
  switch (orientation)
  {
  case UP_NEAR:
  case UP_FAR:
    return {0, -1};
  case DOWN_NEAR:
  case DOWN_FAR:
    return {0, 1};
  case RIGHT_NEAR:
  case RIGHT_WIDE:
    return {1, 0};
  case LEFT_NEAR:
  case LEFT_WIDE:
    return {-1, 0};
  case LEFT_AT_UPPER_RIGHT:
    return {c, -0.5};
  case RIGHT_AT_LOWER_RIGHT:
    return {c, 0.5};
  case RIGHT_AT_LOWER_LEFT:
    return {-c, 0.5};
  case LEFT_AT_UPPER_LEFT:
    return {-c, -0.5};
  case UP_AT_UPPER_LEFT:
    return {-0.5, -c};
  case DOWN_AT_UPPER_RIGHT:
    return {0.5, -c};
  case UP_AT_LOWER_LEFT:
    return {-0.5, c};
  case DOWN_AT_LOWER_RIGHT:
    return {0.5, c};
  }
  return {0, 0};
}

// A selector's back where it rests around the centre, at its offset from
// it: as wide and tall as it is drawn, its sway outwards (along the way it
// wriggles) included.
inline Box resting(const Component::Image& back, const Vector& at, const Vector& way, double sway)
{
  const double w = back.width() * back.scale() / 2;
  const double h = back.height() * back.scale() / 2;
  return Box{at.x() - w + std::min(way.x(), 0.0) * sway, at.y() - h + std::min(way.y(), 0.0) * sway,
             at.x() + w + std::max(way.x(), 0.0) * sway, at.y() + h + std::max(way.y(), 0.0) * sway};
}

struct Selector_layout
{
  // A button's or a verb label's back of the action selector or of the
  // gamepad's hints, as it stands at rest around their centre.
  struct Piece
  {
    // The slot of its action, and the action.
    Selector_slot slot;
    std::string action;
    std::shared_ptr<Component::Image> back;
    // Where it rests; that with the way a button glides out from the
    // centre, which the layout keeps inside the screen.
    Box still{};
    Box rest{};
    bool verb = false;
    // The button's anchor, pinned while it glides out from the centre, and
    // the glide.
    std::shared_ptr<Component::Functional_position> anchor;
    std::weak_ptr<Component::GUI_position_animation> glide;
  };
  std::vector<Piece> pieces;
  // The object it belongs to (none for the pad's hints), whether it is a
  // bag item, where it opened, the move the layout gave it (the pad's
  // hints: whether they have been placed).
  std::string object;
  bool on_bag = false;
  Point opened;
  Vector move = Vector(0, 0);
  bool placed = false;
  // Where its centre stood when the buttons' glides were last aimed.
  Point at;
  // Where its verbs keep within across: the screen's margin, or the bag's
  // bar beside its tab.
  double left = screen_margin;
  double right = screen_width - screen_margin;

  // Forgets the pieces and the move, for a selector made anew.
  void clear()
  {
    pieces.clear();
    move = Vector(0, 0);
    placed = false;
  }
};

} // namespace Tavlin::System
