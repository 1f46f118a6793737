// The action selector's place. Opened by the pointer or a finger, its
// centre is where the player chose, brought onto the object's drawn box
// grown by one gap, and its arrangements are judged there in turn: the
// cross; the one turned from the edge it reaches past (or from the
// pointer); the column on each quarter, the open one first. The first that
// stands inside the screen's margin, off the bag's tab and with the pointer
// off its pieces is kept where it is. Where none does (a thin thing along
// an edge, a verb longer than the room beside it), the one that needs the
// least move to do so, off the tab where one can be, is moved in by that
// move: the screen wins over the object's box, by no more. A bag item's
// verbs stand over the item and move along the bar only. With the pad the
// cross keeps its shape and moves inward as a whole. Placed first of the
// interface's things: what else is shown keeps off it.
#include <Tavlin/System/Interface_action_selector.hpp>

#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/System/Interface_bag.hpp>
#include <Tavlin/System/Interface_layout.hpp>
#include <Tavlin/System/Interface_measures.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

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
constexpr double column_aside = selector_button_room;

// Which of the margin's sides the pieces reach past.
struct Overflow
{
  bool left = false;
  bool right = false;
  bool top = false;
  bool bottom = false;
  bool any() const { return left || right || top || bottom; }
};

bool under(const Box& b, const Point& p)
{
  return b.xmin <= p.x() && p.x() <= b.xmax && b.ymin <= p.y() && p.y() <= b.ymax;
}

// The pieces of a selector and where they keep within across: the
// screen's margin, or the bag's bar beside its tab (a bag item's verbs,
// which move along the bar only).
struct Selector_bounds
{
  std::span<const Action_selector::Piece> pieces;
  double left;
  double right;
  bool on_bag;
};

// Where the selector's pieces reach past their bounds by more than this,
// the centre at this point.
Overflow overflow(const Selector_bounds& S, const Point& centre, double slack = 0)
{
  Overflow o;
  for (const Action_selector::Piece& piece : S.pieces)
  {
    const Box b = moved(piece.rest, Vector(centre));
    o.left |= b.xmin < S.left - slack;
    o.right |= b.xmax > S.right + slack;
    o.top |= b.ymin < screen_margin - slack;
    o.bottom |= b.ymax > screen_height - screen_margin + slack;
  }
  return o;
}

// The least move of the selector centred here that brings its pieces
// (their glides out included) inside their bounds: the screen's margin
// (a bag item's the bar beside its tab, across only). The pad's selector
// has no pointer to keep off (pointer none); else, where the pointer (a
// room object's: where it opened) would then be on a piece, the move goes
// on the same way (or, unmoved, away from the pointer) until it is on
// none.
Vector fitting_move(const Selector_bounds& S, const Point& centre, const std::optional<Point>& pointer)
{
  Box all = S.pieces.front().rest;
  for (const Action_selector::Piece& piece : S.pieces)
    all = bounds(std::array{all, piece.rest});
  all = moved(all, Vector(centre));
  auto inward = [](double lo, double hi, double area_lo, double area_hi) {
    if (lo < area_lo || hi - lo > area_hi - area_lo)
      return area_lo - lo;
    return hi > area_hi ? area_hi - hi : 0.0;
  };
  const Vector move(inward(all.xmin, all.xmax, S.left, S.right),
                    S.on_bag ? 0.0 : inward(all.ymin, all.ymax, screen_margin, screen_height - screen_margin));
  if (!pointer || S.on_bag)
    return move;
  const Vector away = move != Vector(0, 0) ? move : Vector(*pointer, centre);
  if (away == Vector(0, 0))
    return move;
  const Vector unit = away * (1 / away.length());
  // Along the way, a piece under the pointer is left once the pointer,
  // seen from the centre, passes its far side on either axis.
  double t = 0;
  for (std::size_t round = 0; round <= S.pieces.size(); ++round)
  {
    const Point at = centre + move + unit * t;
    const auto on = std::find_if(S.pieces.begin(), S.pieces.end(), [&](const Action_selector::Piece& piece) {
      return under(moved(piece.still, Vector(at)), *pointer);
    });
    if (on == S.pieces.end())
      break;
    const Box b = moved(on->still, Vector(at));
    double leave = std::numeric_limits<double>::infinity();
    if (unit.x() > 0)
      leave = std::min(leave, (pointer->x() - b.xmin) / unit.x());
    if (unit.x() < 0)
      leave = std::min(leave, (pointer->x() - b.xmax) / unit.x());
    if (unit.y() > 0)
      leave = std::min(leave, (pointer->y() - b.ymin) / unit.y());
    if (unit.y() < 0)
      leave = std::min(leave, (pointer->y() - b.ymax) / unit.y());
    t += leave + 1;
  }
  return move + unit * t;
}

} // namespace

Point Action_selector::home() const
{
  const std::optional<Box> object = object_box(m_content, view(), m_object, m_on_bag);
  if (!object)
    return m_opened;
  const Box on = widened(*object, clear_gap * interface_scale());
  return Point(std::clamp(m_opened.x(), on.xmin, on.xmax), std::clamp(m_opened.y(), on.ymin, on.ymax));
}

void Action_selector::arrange(const std::string& target, std::span<const Selector_verb> verbs,
                              const Position_handle& anchor, bool fit)
{
  // The verbs' words, read once for all the arrangements judged, and the
  // backs they and their buttons take, measured once for each look a verb
  // takes in them.
  std::array<std::string, selector_slots> said;
  for (std::size_t v = 0; v < verbs.size(); ++v)
    said[v] = verb_text(target, verbs[v].verb);
  std::vector<std::tuple<std::size_t, Label_type, Backs>> measured;
  auto backs = [&](std::size_t v, Label_type type) -> Backs {
    for (const auto& [each, look, made] : measured)
      if (each == v && look == type)
        return made;
    return std::get<Backs>(measured.emplace_back(v, type, backs_of(true, said[v], type, verbs[v].text)));
  };
  const Point centre = anchor->value();
  // Where each verb stands in the arrangement: the cross and the one turned
  // from an edge by the orientations of their slots; a column beside the
  // centre on the open side (side: -1 left, 1 right), from the centre's row
  // up or down (rise: -1 up, 1 down), top down in the column's order, each
  // verb reading away from the closed side.
  auto each_spot = [&](const Arrangement* arrangement, std::pair<int, int> column, auto&& visit) {
    if (arrangement)
    {
      for (std::size_t v = 0; v < verbs.size(); ++v)
        visit(v, spot_of((*arrangement)[std::size_t(verbs[v].slot)]));
      return;
    }
    const auto [side, rise] = column;
    std::size_t rows = 0;
    for (const Selector_slot slot : column_order)
      rows += std::any_of(verbs.begin(), verbs.end(), [&](const Selector_verb& v) { return v.slot == slot; });
    std::size_t row = 0;
    for (const Selector_slot slot : column_order)
      for (std::size_t v = 0; v < verbs.size(); ++v)
        if (verbs[v].slot == slot)
        {
          const double y = (rise > 0 ? double(row) : -double(rows - 1 - row)) * column_row;
          const Vector at(side * column_aside, y);
          visit(v, Action_spot{slot, at, at, Vector(side * 14.0, 0),
                               side < 0 ? Label_type::LEFT_SIDE : Label_type::RIGHT_SIDE,
                               side < 0 ? O::LEFT_WIDE : O::RIGHT_WIDE});
          ++row;
        }
  };
  // An arrangement judged as boxes, nothing made; and made.
  auto lay_out = [&](const Arrangement* arrangement, std::pair<int, int> column) {
    m_trial.clear();
    each_spot(arrangement, column, [&](std::size_t v, const Action_spot& spot) {
      lay(backs(v, spot.type), spot, true, centre, m_trial);
    });
  };
  auto make = [&](const Arrangement* arrangement, std::pair<int, int> column) {
    m_pieces.clear();
    each_spot(arrangement, column, [&](std::size_t v, const Action_spot& spot) {
      make_action(target, verbs[v].verb, said[v], spot, verbs[v].text, backs(v, spot.type), anchor,
                  Animation_style::POP);
    });
  };
  // Judged where it opened (on a thing's edge, the centre is brought onto
  // the thing, away from the pointer): each arrangement in turn, the first
  // that needs no move and stands clear of the bag's tab kept; else the one
  // that needs the least, one clear of the tab first.
  const std::optional<Point> pointer = m_on_bag ? std::nullopt : std::optional(m_opened);
  // A room thing's selector keeps off where the bag's tab rests, at the
  // screen's bottom: the tab is drawn there as the selector pops out (it
  // slides away only then) and as its verbs fade (it slides back), and
  // its words would be read through them. An arrangement over it is judged
  // only after every one clear of it.
  const std::optional<Box> tab
    = m_on_bag ? std::nullopt
               : std::optional(widened(Bag::tab(m_content, screen_height), clear_gap * interface_scale()));
  auto over_tab = [&](const Point& at) {
    return tab && std::any_of(m_trial.begin(), m_trial.end(),
                              [&](const Piece& piece) { return intersect(moved(piece.rest, Vector(at)), *tab); });
  };
  std::size_t tried = 0;
  std::size_t least = 0;
  std::pair<bool, double> least_move{true, std::numeric_limits<double>::infinity()};
  auto fits = [&] {
    const Selector_bounds now{m_trial, m_left, m_right, m_on_bag};
    const Vector move = fitting_move(now, centre, pointer);
    // A move that leaves a piece outside its bounds on the other side
    // (a verb wider than the screen) fits nowhere; half a pixel for the
    // rounding of the move.
    const double length =
      overflow(now, centre + move, 0.5).any() ? std::numeric_limits<double>::infinity() : move.length();
    // One that fits nowhere is judged last, over the tab or not.
    const std::pair judged{std::isinf(length) || over_tab(centre + move), length};
    if (judged < least_move)
    {
      least_move = judged;
      least = tried;
    }
    ++tried;
    return judged == std::pair{false, 0.0};
  };

  if (!fit)
    return make(&cross, {});
  lay_out(&cross, {});
  if (fits())
    return make(&cross, {});
  // The arrangement turned from the edge the cross reaches past, else from
  // the pointer; then the column on each quarter, the open one first.
  const Overflow near = overflow(Selector_bounds{m_trial, m_left, m_right, m_on_bag}, centre);
  const bool open_left = near.right || (!near.left && centre.x() > (m_left + m_right) / 2);
  const bool open_up = near.bottom || (!near.top && centre.y() > screen_height / 2);
  const Vector from_pointer(m_opened, centre);
  const Arrangement& turned = near.right ? from_right_edge
                              : near.left ? from_left_edge
                              : near.top ? from_top_edge
                              : near.bottom ? from_bottom_edge
                              : std::abs(from_pointer.x()) > std::abs(from_pointer.y())
                                ? (from_pointer.x() > 0 ? from_left_edge : from_right_edge)
                                : (from_pointer.y() > 0 ? from_top_edge : from_bottom_edge);
  const std::pair<int, int> columns[] = {{open_left ? -1 : 1, open_up ? -1 : 1},
                                         {open_left ? 1 : -1, open_up ? -1 : 1},
                                         {open_left ? -1 : 1, open_up ? 1 : -1},
                                         {open_left ? 1 : -1, open_up ? 1 : -1}};
  // The nth arrangement judged: the cross, the turned one, the columns.
  auto nth = [&](std::size_t n) {
    return std::pair{n == 0 ? &cross : n == 1 ? &turned : nullptr, n < 2 ? std::pair{0, 0} : columns[n - 2]};
  };
  for (std::size_t n = 1; n < 2 + std::size(columns); ++n)
  {
    const auto [arrangement, column] = nth(n);
    lay_out(arrangement, column);
    if (fits())
      return make(arrangement, column);
  }
  const auto [arrangement, column] = nth(least);
  make(arrangement, column);
}

bool Action_selector::is_hints() const
{
  return m_type == Selector_type::GAMEPAD_IDLE || m_type == Selector_type::OK_CANCEL
         || m_type == Selector_type::OK_CONTINUE || m_type == Selector_type::GAMEPAD_INVENTORY;
}

void Action_selector::place(Layout_pass& pass)
{
  if (m_pieces.empty() || is_hints())
    return;
  const bool pad = input_mode() == Input_mode::gamepad && !m_on_bag;
  // Its centre where it opened, on its object (the pad's on the object's
  // label point), moved as its arrangement was judged to need.
  const Point centre = pad ? m_opened : home();
  m_boxes.clear();
  for (const Piece& piece : m_pieces)
    m_boxes.push_back(moved(piece.rest, Vector(centre)));
  const Vector move
    = fitting_move(Selector_bounds{m_pieces, m_left, m_right, m_on_bag}, centre, pad ? std::nullopt : std::optional(m_opened));
  const Point target = centre + move;
  // Buttons gliding out from the centre glide to where it now stands.
  if (const Vector shift(m_at, target); shift != Vector(0, 0))
    for (Piece& piece : m_pieces)
      if (auto glide = piece.glide.lock())
      {
        glide->shift(shift);
        piece.anchor->set(piece.anchor->value() + shift);
      }
  m_at = target;
  auto anchor = m_content.get<Component::Absolute_position>("Action_selector", "position");
  if (anchor->value() != target)
    anchor->set(target);
  for (const Box& piece : m_boxes)
    pass.keep(moved(piece, move));
}

} // namespace Tavlin::System
