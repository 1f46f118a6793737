// The pad's hints' place.
#include "Interface__pad_hints.hpp"

#include <Tavlin/Component/Position.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/System/Interface_action_selector.hpp>
#include <Tavlin/System/Interface_measures.hpp>

namespace Tavlin::System
{

// Sets the hints' home corner from the bag's origin, then in a layout pass settles their boxes
// from that home, sets the anchor to the result and keeps the boxes there. The place step reads
// the home that init stores, so init comes first.
void Pad_hints::init()
{
  const double s = interface_scale();
  const Point o = m_content.get<Component::Position>("Inventory", "origin")->value();
  m_content.set<Component::Absolute_position>("Gamepad_action_selector", "position",
                                              Point(o.x() + screen_width - Gamepad_selector::from_right * s,
                                                    o.y() - Gamepad_selector::above_bar * s),
                                              true);
}

void Pad_hints::place(Layout_pass& pass)
{
  const Action_selector& selector = part<Action_selector>();
  // Comes before the early return, so that verbs remade as something other than hints also drop
  // the old move.
  if (selector.made() != m_made)
  {
    m_made = selector.made();
    m_move = Vector(0, 0);
    m_placed = false;
  }
  if (selector.pieces().empty() || !selector.is_hints())
    return;
  // The hints belong to no object: they go as far from their corner as
  // they must.
  const Point home = m_content.get<Component::Position>("Gamepad_action_selector", "position")->value();
  m_pieces.clear();
  for (const Action_selector::Piece& piece : selector.pieces())
    m_pieces.push_back(moved(piece.rest, Vector(home)));
  // Until the first placing after a remake, an invalid point goes in, not the zero just reset in
  // m_move.
  const Vector move = pass.settle(m_pieces, Ways{}, m_placed ? m_move : Vector(Point::invalid()));
  m_move = move;
  m_placed = true;
  const Point target = home + move;
  auto anchor = m_content.get<Component::Absolute_position>("Gamepad_hints", "position");
  if (anchor->value() != target)
    anchor->set(target);
  // The boxes still stand at home, so each needs the move added.
  for (const Box& piece : m_pieces)
    pass.keep(moved(piece, move));
}

} // namespace Tavlin::System
