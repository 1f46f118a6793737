// The action selector's place. Opened by the pointer or a finger, its
// centre is where the player chose, brought onto the object's drawn box
// grown by one gap; its verbs take the arrangement that keeps them on the
// screen (the cross; near an edge the edge's arrangement; near a corner a
// column turned toward the open quarter), and the whole moves only by what
// then still reaches past the screen's margin, its centre kept on its
// object. A bag item's verbs stand over the item, within the bar beside
// its tab (moved along the bar off a caption that reaches over the item). With the pad the cross keeps its shape and moves inward as a
// whole. Placed first of the interface's things: what else is shown keeps
// off it.
#include "Interface__layout.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>

#include <algorithm>

namespace Tavlin::System
{

namespace
{

using O = Button_orientation;

// An arrangement: the orientation of the action of each slot (up, right,
// down, left).
using Arrangement = std::array<O, selector_slots>;
constexpr Arrangement cross{O::UP_NEAR, O::RIGHT_NEAR, O::DOWN_NEAR, O::LEFT_NEAR};
// Near one edge, the verbs turn away from it.
constexpr Arrangement from_right_edge{O::UP_FAR, O::RIGHT_AT_LOWER_LEFT, O::DOWN_FAR, O::LEFT_AT_UPPER_LEFT};
constexpr Arrangement from_left_edge{O::UP_FAR, O::RIGHT_AT_LOWER_RIGHT, O::DOWN_FAR, O::LEFT_AT_UPPER_RIGHT};
constexpr Arrangement from_top_edge{O::UP_AT_LOWER_LEFT, O::RIGHT_WIDE, O::DOWN_AT_LOWER_RIGHT, O::LEFT_WIDE};
constexpr Arrangement from_bottom_edge{O::UP_AT_UPPER_LEFT, O::RIGHT_WIDE, O::DOWN_AT_UPPER_RIGHT, O::LEFT_WIDE};

// In a corner's column the verbs stand top down in this order of their
// slots, each row two wriggles' sway below the last, the buttons as far
// aside as the side verbs' near an edge.
constexpr Selector_slot column_order[] = {Selector_slot::up, Selector_slot::left, Selector_slot::right,
                                          Selector_slot::down};
constexpr double column_row = label_height + 2 * wriggle_amplitude;
constexpr double column_aside = 50;

// Which of the margin's sides the pieces reach past.
struct Overflow
{
  bool left = false;
  bool right = false;
  bool top = false;
  bool bottom = false;
  bool any() const { return left || right || top || bottom; }
};

} // namespace

Point Interface::selector_home() const
{
  const Selector_layout& S = m_layout->selector;
  const std::optional<Box> object = object_box(m_content, view(), S.object, S.on_bag);
  if (!object)
    return S.opened;
  const Box on = widened(*object, clear_gap * interface_scale());
  return Point(std::clamp(S.opened.x(), on.xmin, on.xmax), std::clamp(S.opened.y(), on.ymin, on.ymax));
}

void Interface::arrange_selector(const std::string& target, std::span<const Selector_verb> verbs,
                                 const Position_handle& anchor, bool fit)
{
  Selector_layout& S = m_layout->selector;
  auto build = [&](const Arrangement& arrangement) {
    S.pieces.clear();
    for (const Selector_verb& verb : verbs)
      generate_action(target, verb.verb, arrangement[std::size_t(verb.slot)], verb.text, anchor, Animation_style::POP);
  };
  // A column beside the centre on the open side (side: -1 left, 1 right),
  // from the centre's row up or down (rise: -1 up, 1 down), each verb
  // reading away from the closed side.
  auto build_column = [&](int side, int rise) {
    S.pieces.clear();
    std::size_t rows = 0;
    for (const Selector_slot slot : column_order)
      rows += std::any_of(verbs.begin(), verbs.end(), [&](const Selector_verb& v) { return v.slot == slot; });
    std::size_t row = 0;
    for (const Selector_slot slot : column_order)
      for (const Selector_verb& verb : verbs)
        if (verb.slot == slot)
        {
          const double y = (rise > 0 ? double(row) : -double(rows - 1 - row)) * column_row;
          const Vector at(side * column_aside, y);
          make_action(target, verb.verb,
                      Action_spot{slot, at, at, Vector(side * 14.0, 0), side < 0 ? Label_type::LEFT_SIDE : Label_type::RIGHT_SIDE,
                                  side < 0 ? O::LEFT_WIDE : O::RIGHT_WIDE},
                      verb.text, anchor, Animation_style::POP);
          ++row;
        }
  };
  // Where the pieces reach past the bounds, and whether one stands under
  // the pointer where it opened (on a thing's edge, the centre is brought
  // onto the thing away from it).
  const Point centre = anchor->value();
  auto overflow = [&] {
    Overflow o;
    for (const Selector_layout::Piece& piece : S.pieces)
    {
      const Box b = moved(piece.still, Vector(centre));
      o.left |= b.xmin < S.left;
      o.right |= b.xmax > S.right;
      o.top |= b.ymin < screen_margin;
      o.bottom |= b.ymax > screen_height - screen_margin;
    }
    return o;
  };
  auto fits = [&] {
    const Point p = S.on_bag ? centre : S.opened;
    return !overflow().any() && std::none_of(S.pieces.begin(), S.pieces.end(), [&](const Selector_layout::Piece& piece) {
      const Box b = moved(piece.still, Vector(centre));
      return b.xmin <= p.x() && p.x() <= b.xmax && b.ymin <= p.y() && p.y() <= b.ymax;
    });
  };

  build(cross);
  if (!fit || fits())
    return;
  // The arrangement turned from the edge it reaches past, else from the
  // pointer; in a corner, or where none holds it, the column on the open
  // quarter.
  const Overflow near = overflow();
  const bool open_left = near.right || (!near.left && centre.x() > (S.left + S.right) / 2);
  const bool open_up = near.bottom || (!near.top && centre.y() > screen_height / 2);
  if (!((near.top || near.bottom) && (near.left || near.right)))
  {
    const Vector from_pointer(S.opened, centre);
    const Arrangement* first = near.right ? &from_right_edge
                               : near.left ? &from_left_edge
                               : near.top ? &from_top_edge
                               : near.bottom ? &from_bottom_edge
                               : std::abs(from_pointer.x()) > std::abs(from_pointer.y())
                                 ? (from_pointer.x() > 0 ? &from_left_edge : &from_right_edge)
                                 : (from_pointer.y() > 0 ? &from_top_edge : &from_bottom_edge);
    build(*first);
    if (fits())
      return;
  }
  // The column on the open quarter, else on another where that one holds
  // it.
  for (const auto& [left, up] : {std::pair{open_left, open_up}, std::pair{!open_left, open_up},
                                 std::pair{open_left, !open_up}, std::pair{!open_left, !open_up}})
  {
    build_column(left ? -1 : 1, up ? -1 : 1);
    if (fits())
      return;
  }
  build_column(open_left ? -1 : 1, open_up ? -1 : 1);
}

bool Interface::selector_is_hints() const
{
  return m_selector_type == Selector_type::GAMEPAD_IDLE || m_selector_type == Selector_type::OK_CANCEL
         || m_selector_type == Selector_type::OK_CONTINUE || m_selector_type == Selector_type::GAMEPAD_INVENTORY;
}

void Interface::place_hints()
{
  Layout& L = *m_layout;
  Selector_layout& S = L.selector;
  if (S.pieces.empty() || !selector_is_hints())
    return;
  // The hints belong to no object: they go as far from their corner as
  // they must.
  const Point home = m_content.get<Component::Position>("Gamepad_action_selector", "position")->value();
  L.pieces.clear();
  for (const Selector_layout::Piece& piece : S.pieces)
    L.pieces.push_back(moved(piece.rest, Vector(home)));
  const Vector move = L.settle(L.pieces, Ways{}, S.placed ? S.move : Vector(Point::invalid()));
  S.move = move;
  S.placed = true;
  const Point target = home + move;
  auto anchor = m_content.get<Component::Absolute_position>("Gamepad_hints", "position");
  if (anchor->value() != target)
    anchor->set(target);
  for (const Box& piece : L.pieces)
    L.of(Keep_off::hints).push_back(moved(piece, move));
}

void Interface::place_selector()
{
  Layout& L = *m_layout;
  Selector_layout& S = L.selector;
  if (S.pieces.empty() || selector_is_hints())
    return;
  const bool pad = input_mode() == Input_mode::gamepad && !S.on_bag;
  // Its centre where it opened, on its object (the pad's on the object's
  // label point); then the whole moved in by what still reaches past the
  // margin, its centre kept on the object's box grown by one gap (the
  // pad's anywhere, a bag item's along the bar only).
  const Point home = pad ? S.opened : selector_home();
  L.pieces.clear();
  for (const Selector_layout::Piece& piece : S.pieces)
    L.pieces.push_back(moved(piece.rest, Vector(home)));
  const Box all = bounds(L.pieces);
  auto inward = [](double lo, double hi, double area_lo, double area_hi) {
    if (lo < area_lo || hi - lo > area_hi - area_lo)
      return area_lo - lo;
    return hi > area_hi ? area_hi - hi : 0.0;
  };
  Vector move(inward(all.xmin, all.xmax, S.left, S.right),
              S.on_bag ? 0.0 : inward(all.ymin, all.ymax, screen_margin, screen_height - screen_margin));
  // A bag item's verbs keep off the bag's tab even where a long caption
  // reaches over the item.
  if (!pad && !S.on_bag)
    if (const std::optional<Box> object = object_box(m_content, view(), S.object, S.on_bag))
    {
      const Box reach = meeting(Box{home.x(), home.y(), home.x(), home.y()}, widened(*object, L.rule.gap()));
      move = Vector(std::clamp(move.x(), reach.xmin, reach.xmax), std::clamp(move.y(), reach.ymin, reach.ymax));
    }
  S.move = move;
  const Point target = home + move;
  // Buttons gliding out from the centre glide to where it now stands.
  if (const Vector shift(S.at, target); shift != Vector(0, 0))
    for (Selector_layout::Piece& piece : S.pieces)
      if (auto glide = piece.glide.lock())
      {
        glide->shift(shift);
        piece.anchor->set(piece.anchor->value() + shift);
      }
  S.at = target;
  auto anchor = m_content.get<Component::Absolute_position>("Action_selector", "position");
  if (anchor->value() != target)
    anchor->set(target);
  for (const Box& piece : L.pieces)
    L.of(Keep_off::selector).push_back(moved(piece, move));
}

} // namespace Tavlin::System
