// The action selector: where its actions stand, how one is made, which
// selector the status asks for, and the highlight under the pointer.
#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace Tavlin::System
{

namespace
{

using Image = Component::Image;
using Text = Component::Simple<std::string>;
using Label_type = Interface::Label_type;
using Style = Interface::Animation_style;
using O = Button_orientation;

struct Placement
{
  std::size_t slot;
  Vector label;
  Vector button;
  Vector start;
  bool sets_type;
  Label_type type;
};

// A button is 40 x 50 and a label 50 high at scale 1. The places used near
// the screen's edges keep every button and label body 10 apart: the two
// actions stacked at one side 60 apart, 55 aside so that their labels end
// 10 before the far buttons; the two far buttons 60 up or down, beside the
// wide ones.
const Placement placements[] = {
  {0, {0, -80}, {0, -40}, {0, -14}, false, Label_type::PLAIN},
  {1, {40, 0}, {40, 0}, {14, 0}, true, Label_type::RIGHT_SIDE},
  {2, {0, 80}, {0, 40}, {0, 14}, false, Label_type::PLAIN},
  {3, {-40, 0}, {-40, 0}, {-14, 0}, true, Label_type::LEFT_SIDE},
  {0, {0, -100}, {0, -60}, {0, -14}, false, Label_type::PLAIN},
  {3, {55, -30}, {55, -30}, {-14, 0}, true, Label_type::RIGHT_SIDE},
  {1, {55, 30}, {55, 30}, {14, 0}, true, Label_type::RIGHT_SIDE},
  {2, {0, 100}, {0, 60}, {0, 14}, false, Label_type::PLAIN},
  {1, {-55, 30}, {-55, 30}, {14, 0}, true, Label_type::LEFT_SIDE},
  {3, {-55, -30}, {-55, -30}, {-14, 0}, true, Label_type::LEFT_SIDE},
  {3, {-60, 0}, {-60, 0}, {-14, 0}, true, Label_type::LEFT_SIDE},
  {1, {60, 0}, {60, 0}, {14, 0}, true, Label_type::RIGHT_SIDE},
  {0, {-28.25, -100}, {-28.25, -60}, {0, -14}, false, Label_type::PLAIN},
  {2, {28.25, -100}, {28.25, -60}, {0, 14}, false, Label_type::PLAIN},
  {0, {-28.25, 100}, {-28.25, 60}, {0, -14}, false, Label_type::PLAIN},
  {2, {28.25, 100}, {28.25, 60}, {0, 14}, false, Label_type::PLAIN},
};

// Margins of the screen that a selector's labels keep to.
constexpr double margin_left = screen_margin;
constexpr double margin_right = screen_width - screen_margin;
constexpr double margin_top = screen_margin;
constexpr double margin_bottom = screen_height - screen_margin;
// The room a bag's verb keeps from the bag's tab, beyond its wriggle, at
// scale 1.
constexpr double tab_gap = 15;
constexpr double gamepad_hint_idle_seconds = 5;
constexpr double launch_minute = 60;

Box bounds(const std::vector<Box>& boxes)
{
  Box all = boxes.front();
  for (const Box& b : boxes)
    all = Box{std::min(all.xmin, b.xmin), std::min(all.ymin, b.ymin), std::max(all.xmax, b.xmax),
              std::max(all.ymax, b.ymax)};
  return all;
}

} // namespace

void Interface::compute_action_positions(Button_orientation orientation, std::size_t& slot,
                                         Vector& label_offset, Vector& button_offset,
                                         Vector& start_offset, Label_type& label_type) const
{
  const auto row = std::size_t(orientation);
  if (row < std::size(placements))
  {
    const Placement& p = placements[row];
    slot = p.slot;
    label_offset = p.label;
    button_offset = p.button;
    start_offset = p.start;
    if (p.sets_type)
      label_type = p.type;
  }
  const double s = interface_scale();
  label_offset = label_offset * s;
  button_offset = button_offset * s;
  start_offset = start_offset * s;
}

std::string Interface::verb_text(const std::string& id, const std::string& verb) const
{
  std::shared_ptr<Text> text = m_content.request<Text>(id + "_" + verb, "label");
  if (!verb.empty() && verb[0] >= 'A' && verb[0] <= 'Z')
    text = interface_text(verb);
  if (!text)
    text = m_content.get<Text>("Default_" + verb, "label");
  return locale(text->value());
}

std::string Interface::verb_glyph(const std::string& id, const std::string& verb) const
{
  if (auto own = m_content.request<Text>(id + "_" + verb, "icon"))
    return own->value();
  if (auto common = m_content.request<Text>("Default_" + verb, "icon"))
    return common->value();
  return "";
}

void Interface::generate_action(const std::string& id, const std::string& verb,
                                Button_orientation orientation, const std::string& button_text,
                                const Position_handle& anchor, Animation_style style)
{
  const double s = interface_scale();
  const std::string text = verb_text(id, verb);
  std::size_t slot = 0;
  Vector label_offset;
  Vector button_offset;
  Vector start_offset;
  Label_type type = Label_type::PLAIN;
  compute_action_positions(orientation, slot, label_offset, button_offset, start_offset, type);
  const std::string action = id.empty() ? "Default_" + verb : id + "_" + verb;
  m_action_ids[slot] = action;
  m_action_places[slot] = orientation;

  if (!id.empty())
  {
    const std::string label = action + "_label";
    create_label(label, text, type, Collision_type::BOX, 1.0);
    auto wriggle
      = wriggly_position(label, "global_position", anchor, label_offset, orientation, true, false);
    update_label(label, type, wriggle, 1.0);

    // Some labels are kept inside the screen or beside their button.
    const Point b = m_content.get<Component::Position>(label + "_back", "position")->value();
    const double h = m_content.get<Image>(label + "_back", "image")->width() * 0.25 * s;
    double dx = 0;
    switch (orientation)
    {
    case O::UP_FAR:
    case O::DOWN_FAR:
      if (b.x() - h < margin_left)
        dx = margin_left - b.x() + h;
      else if (b.x() + h > margin_right)
        dx = margin_right - b.x() - h;
      dx = double(int(dx));
      break;
    case O::UP_AT_UPPER_LEFT:
    case O::UP_AT_LOWER_LEFT:
      dx = screen_margin - h;
      break;
    case O::DOWN_AT_UPPER_RIGHT:
    case O::DOWN_AT_LOWER_RIGHT:
      dx = h - screen_margin;
      break;
    default:
      break;
    }
    if (dx != 0)
    {
      const Point a = anchor->value();
      auto moved = wriggly_position(label, "global_position", anchor, Vector(a, b) + Vector(dx, 0),
                                    orientation, false, false);
      wriggle->set(moved->function());
    }
    animate_label(label, style, false, Point(0, 0));
  }

  const std::string button = action + "_button";
  create_label(button, button_text, Label_type::BUTTON, Collision_type::BOX, 1.0);
  // Without a controller's letter, the button shows what the verb does.
  if (button_text.empty() && !id.empty())
    if (const std::string glyph = verb_glyph(id, verb); !glyph.empty())
      add_button_glyph(button, glyph);
  auto button_anchor
    = wriggly_position(button, "global_position", anchor, button_offset, orientation, true, false);
  update_label(button, Label_type::BUTTON, button_anchor, 1.0);
  const Point centre = anchor->value();
  // It starts near the centre and glides out.
  if (style == Animation_style::POP)
    button_anchor->set(centre + start_offset);
  if (id.empty())
  {
    if (auto letter = m_content.request<Image>(button, "image"))
      letter->on() = false;
    m_content.get<Image>(button + "_back", "image")->set_alpha(128);
  }
  animate_label(button, style, true, centre + button_offset);
}

void Interface::reset_action_selector()
{
  for (std::string& id : m_action_ids)
  {
    delete_label(id + "_label", true);
    delete_label(id + "_button", true);
    id.clear();
  }
}

void Interface::set_action_selector(Selector_type type, const std::string& target)
{
  // A change of device also rebuilds: the shown selector takes the new
  // device's letters and place.
  if (type == m_selector_type && target == m_selector_target
      && !signal("Interface", "force_refresh") && !signal("Input_mode", "changed")
      && !(type == Selector_type::ACTION_CHOICE && input_mode() == Input_mode::gamepad && walked_under(target)))
    return;
  reset_action_selector();
  m_selector_type = type;
  m_selector_target = target;

  const Input_mode mode = input_mode();
  Gamepad_info info(0, 0, "Default controller");
  if (mode == Input_mode::gamepad)
    if (auto pad = m_content.request<Text>("Gamepad", "id"))
      info = m_content.value<Component::Simple<Gamepad_info>>(pad->value(), "gamepad");
  auto letter = [&](Event_value button) { return gamepad_label(info, button); };
  const bool ok_down = info.ok_down;
  const O ok_place = ok_down ? O::DOWN_NEAR : O::RIGHT_NEAR;
  const Event_value ok_button = ok_down ? Event_value::SOUTH : Event_value::EAST;
  const O other_place = ok_down ? O::RIGHT_NEAR : O::DOWN_NEAR;
  const Event_value other_button = ok_down ? Event_value::EAST : Event_value::SOUTH;

  // The gamepad's hints follow their anchor, drawn in when a label is too
  // long for the room beside the screen's edge and off every face. It is
  // placed whenever it is read: a character that walks under the hints
  // after this system's turn in the frame finds them gone from its face in
  // the same frame.
  auto corner = m_content.get<Component::Position>("Gamepad_action_selector", "position");
  auto pad_anchor = m_content.set<Component::Functional_position>(
    "Gamepad_hints", "position",
    [this, corner, last = std::make_shared<Vector>(0, 0)](const std::string&) {
      *last = hint_offset(*last);
      return corner->value() + *last;
    },
    "", true);
  const std::string none;
  switch (type)
  {
  case Selector_type::NO_SELECTOR:
    break;
  case Selector_type::GAMEPAD_IDLE:
    generate_action(none, "take", O::LEFT_NEAR, letter(Event_value::WEST), pad_anchor,
                    Style::FADE_LABEL);
    if (!target.empty())
      generate_action(target, "Action", O::RIGHT_NEAR, letter(Event_value::EAST), pad_anchor,
                      Style::FADE_LABEL);
    else
      generate_action(none, "look", O::RIGHT_NEAR, letter(Event_value::EAST), pad_anchor,
                      Style::FADE_LABEL);
    generate_action(none, "move", O::UP_NEAR, letter(Event_value::NORTH), pad_anchor,
                    Style::FADE_LABEL);
    generate_action("Default", "inventory", O::DOWN_NEAR, letter(Event_value::SOUTH), pad_anchor,
                    Style::FADE_LABEL);
    break;
  case Selector_type::OK_CANCEL:
  case Selector_type::OK_CONTINUE:
  {
    const bool cancel = type == Selector_type::OK_CANCEL;
    const std::string id = cancel ? "oknotok" : "okcontinue";
    generate_action(none, "take", O::LEFT_NEAR, letter(Event_value::WEST), pad_anchor,
                    Style::FADE_LABEL);
    generate_action(id, "Ok", ok_place, letter(ok_button), pad_anchor, Style::FADE_LABEL);
    generate_action(none, "move", O::UP_NEAR, letter(Event_value::NORTH), pad_anchor,
                    Style::FADE_LABEL);
    generate_action(id, cancel ? "Cancel" : "Continue", other_place, letter(other_button),
                    pad_anchor, Style::FADE_LABEL);
    break;
  }
  case Selector_type::ACTION_CHOICE:
    build_action_choice(target, {letter(Event_value::WEST), letter(Event_value::EAST),
                                 letter(Event_value::NORTH), letter(Event_value::SOUTH)});
    break;
  case Selector_type::INVENTORY_CHOICE:
    build_inventory_choice(target);
    break;
  case Selector_type::GAMEPAD_INVENTORY:
  {
    const bool several = m_content.get<Component::Inventory>("Game", "inventory")->size() > 1;
    generate_action(several ? target : none, "combine", O::LEFT_NEAR, letter(Event_value::WEST),
                    pad_anchor, Style::FADE_LABEL);
    generate_action(target, "look", O::RIGHT_NEAR, letter(Event_value::EAST), pad_anchor,
                    Style::FADE_LABEL);
    generate_action(target, "use", O::UP_NEAR, letter(Event_value::NORTH), pad_anchor,
                    Style::FADE_LABEL);
    generate_action(target, "Cancel", O::DOWN_NEAR, letter(Event_value::SOUTH), pad_anchor,
                    Style::FADE_LABEL);
    break;
  }
  }
}

std::vector<Box> Interface::hint_boxes() const
{
  // Measured from the corner, never from the hints' own anchor, which is
  // placed by them.
  const Point corner = m_content.get<Component::Position>("Gamepad_action_selector", "position")->value();
  std::vector<Box> boxes;
  for (std::size_t i = 0; i < m_action_ids.size(); ++i)
  {
    const std::string& action = m_action_ids[i];
    if (action.empty())
      continue;
    std::size_t slot = 0;
    Vector label_offset, button_offset, start_offset;
    Label_type type = Label_type::PLAIN;
    compute_action_positions(m_action_places[i], slot, label_offset, button_offset, start_offset, type);
    // Pieces still being made while the hints are built are left out.
    if (m_content.request<Image>(action + "_button_back", "image"))
      boxes.push_back(resting_box(action + "_button_back", corner + button_offset));
    // A label's back hangs beside its wriggling point.
    auto back = m_content.request<Component::Relative_position>(action + "_label_back", "position");
    if (back && m_content.request<Image>(action + "_label_back", "image"))
      boxes.push_back(resting_box(action + "_label_back", corner + label_offset + back->offset()));
  }
  return boxes;
}

bool Interface::walked_under(const std::string& target) const
{
  std::vector<Placed_verb> verbs;
  for (std::size_t i = 0; i < m_action_ids.size(); ++i)
    if (m_action_ids[i].starts_with(target + "_"))
      verbs.emplace_back(m_action_ids[i].substr(target.size() + 1), m_action_places[i]);
  // Only when a way off the face is open: else it stays as it is.
  return !verbs.empty() && selector_clearance(selector_boxes(target, verbs)) != Vector(0, 0);
}

Vector Interface::hint_offset(const Vector& now) const
{
  const std::vector<Box> unmoved = hint_boxes();
  if (unmoved.empty())
    return now;
  auto moved_all = [](std::vector<Box> pieces, const Vector& by) {
    for (Box& b : pieces)
      b = moved(b, by);
    return pieces;
  };
  const Vector inside(std::min(0.0, margin_right - bounds(unmoved).xmax), 0);
  const std::vector<Box> home = moved_all(unmoved, inside);
  if (!over_a_face(home))
    return inside;
  const std::vector<Box> boxes = moved_all(unmoved, now);
  const bool keep = !over_a_face(boxes) && bounds(boxes).xmax <= margin_right + 1e-6
                    && selector_overflow(boxes) == Vector(0, 0);
  return keep ? now : inside + selector_clearance(home);
}

void Interface::build_action_choice(const std::string& target,
                                    const std::array<std::string, 4>& texts)
{
  const Input_mode mode = input_mode();
  auto anchor = m_content.set<Component::Absolute_position>("Action_selector", "position",
                                                            action_choice_origin(target, mode), true);

  using Arrangement = std::array<O, 4>;
  const Arrangement near{O::LEFT_NEAR, O::RIGHT_NEAR, O::UP_NEAR, O::DOWN_NEAR};
  Arrangement chosen = near;
  auto make = [&](const Arrangement& a) {
    chosen = a;
    generate_action(target, "take", a[0], texts[0], anchor, Style::POP);
    generate_action(target, "look", a[1], texts[1], anchor, Style::POP);
    generate_action(target, "move", a[2], texts[2], anchor, Style::POP);
    generate_action(target, "inventory", a[3], texts[3], anchor, Style::POP);
  };
  make(near);

  const double s = interface_scale();
  // Signed room left between a label back and its margin: negative when
  // the label crosses it.
  auto back = [&](const char* verb) {
    const std::string entity = target + "_" + verb + "_label_back";
    auto image = m_content.get<Image>(entity, "image");
    const Point p = m_content.get<Component::Position>(entity, "position")->value();
    return std::tuple{p, image->width() * 0.25 * s, image->height() * 0.25 * s};
  };
  auto bottom = [&] {
    auto [p, h, v] = back("inventory");
    return margin_bottom - v - p.y();
  };
  auto top = [&] {
    auto [p, h, v] = back("move");
    return p.y() - margin_top - v;
  };
  auto left = [&] {
    auto [p, h, v] = back("take");
    return p.x() - margin_left - h;
  };
  auto right = [&] {
    auto [p, h, v] = back("look");
    return margin_right - h - p.x();
  };
  auto move_anchor = [&](double dx, double dy) {
    const Point a = anchor->value();
    anchor->set(Point(a.x() + dx, a.y() + dy));
  };

  if (mode == Input_mode::gamepad)
  {
    // The cross keeps its shape and moves inwards.
    // Each measure sees the moves before it: the labels follow the anchor.
    const std::function<double()> overflows[] = {bottom, top, left, right};
    const Vector inwards[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    bool moved = false;
    for (std::size_t i = 0; i < 4; ++i)
      if (const double d = overflows[i](); d < 0)
      {
        move_anchor(inwards[i].x() * d, inwards[i].y() * d);
        moved = true;
      }
    if (moved)
      make(near);
  }
  else
  {
    const double b = bottom();
    const double t = top();
    const double l = left();
    const double r = right();
    if ((b < 0 || t < 0) && (l < 0 || r < 0))
    {
      // Near a corner the whole selector moves.
      move_anchor(l < 0 ? -l : r, t < 0 ? -t : b);
      make(near);
    }
    else if (r < 0)
      make({O::LEFT_AT_UPPER_LEFT, O::RIGHT_AT_LOWER_LEFT, O::UP_FAR, O::DOWN_FAR});
    else if (l < 0)
      make({O::LEFT_AT_UPPER_RIGHT, O::RIGHT_AT_LOWER_RIGHT, O::UP_FAR, O::DOWN_FAR});
    else if (t < 0)
      make({O::LEFT_WIDE, O::RIGHT_WIDE, O::UP_AT_LOWER_LEFT, O::DOWN_AT_LOWER_RIGHT});
    else if (b < 0)
      make({O::LEFT_WIDE, O::RIGHT_WIDE, O::UP_AT_UPPER_LEFT, O::DOWN_AT_UPPER_RIGHT});
  }

  // Whatever the arrangement, no button or label may leave the screen, nor
  // cover a face: the whole selector moves, its shape kept.
  const std::vector<Box> pieces = selector_boxes(
    target, {{"take", chosen[0]}, {"look", chosen[1]}, {"move", chosen[2]}, {"inventory", chosen[3]}});
  const Vector shift = selector_overflow(pieces) + selector_clearance(pieces);
  if (shift != Vector(0, 0))
  {
    move_anchor(shift.x(), shift.y());
    make(chosen);
  }
}

Point Interface::action_choice_origin(const std::string& target, Input_mode mode)
{
  auto cursor = m_content.get<Component::Position>(CURSOR_POSITION);
  auto origin = m_content.request<Component::Position>("Action_selector", "origin");
  if (mode == Input_mode::gamepad)
  {
    // The pointer jumps to the target's label point on screen; an object
    // without one (opened by the mouse before the pad took over) keeps it.
    if (auto label = m_content.request<Component::Position>(target, "label"))
      cursor->set(view().to_screen(label->value()));
  }
  else if (origin)
    // Built again (after a menu, a pause, a change of device): where it was
    // opened, not where the pointer went meanwhile.
    return origin->value();
  if (!origin)
    m_content.set<Component::Absolute_position>("Action_selector", "origin", cursor->value(), true);
  return cursor->value();
}

Box Interface::resting_box(const std::string& back, const Point& at) const
{
  const double s = interface_scale();
  auto image = m_content.get<Image>(back, "image");
  const double h = image->width() * 0.25 * s + wriggle_amplitude * s;
  const double v = image->height() * 0.25 * s + wriggle_amplitude * s;
  return Box{at.x() - h, at.y() - v, at.x() + h, at.y() + v};
}

std::vector<Box> Interface::selector_boxes(const std::string& target, const std::vector<Placed_verb>& verbs) const
{
  const Point centre = m_content.get<Component::Position>("Action_selector", "position")->value();
  std::vector<Box> boxes;
  auto cover = [&](const std::string& back, const Point& at) { boxes.push_back(resting_box(back, at)); };
  for (const auto& [verb, orientation] : verbs)
  {
    const std::string action = target + "_" + verb;
    std::size_t slot = 0;
    Vector label_offset, button_offset, start_offset;
    Label_type type = Label_type::PLAIN;
    compute_action_positions(orientation, slot, label_offset, button_offset, start_offset, type);
    // A button glides out from the centre: it is measured along its way,
    // from the centre to where it comes to rest.
    cover(action + "_button_back", centre + button_offset);
    Box& button = boxes.back();
    button = Box{std::min(button.xmin, centre.x()), std::min(button.ymin, centre.y()),
                 std::max(button.xmax, centre.x()), std::max(button.ymax, centre.y())};
    cover(action + "_label_back",
          m_content.get<Component::Position>(action + "_label_back", "position")->value());
  }
  return boxes;
}

Vector Interface::selector_overflow(const std::vector<Box>& boxes) const
{
  const Box box = bounds(boxes);
  auto inwards = [](double low, double high, double size) {
    if (low < 0)
      return -low;
    return high > size ? size - high : 0.0;
  };
  return Vector(inwards(box.xmin, box.xmax, screen_width), inwards(box.ymin, box.ymax, screen_height));
}

bool Interface::over_a_face(const std::vector<Box>& boxes) const
{
  std::vector<Box> heads;
  head_boxes(m_content, heads);
  return clearance(boxes, heads, clear_gap * interface_scale(), Side::up) > 0;
}

Vector Interface::selector_clearance(std::vector<Box> boxes, const std::vector<Side>& ways,
                                     const std::vector<Box>& more) const
{
  // Measured where the move into the screen takes it.
  const Vector inside = selector_overflow(boxes);
  for (Box& b : boxes)
    b = moved(b, inside);
  std::vector<Box> obstacles;
  head_boxes(m_content, obstacles);
  obstacles.insert(obstacles.end(), more.begin(), more.end());
  const double gap = clear_gap * interface_scale();
  if (clearance(boxes, obstacles, gap, Side::up) == 0)
    return Vector(0, 0);

  // The shortest way out that keeps the whole selector on the screen.
  const Box all = bounds(boxes);
  std::optional<Vector> best;
  for (const Side side : ways)
  {
    const Vector unit = side == Side::down ? Vector(0, 1)
                        : side == Side::up ? Vector(0, -1)
                        : side == Side::left ? Vector(-1, 0)
                                             : Vector(1, 0);
    const Vector move = unit * clearance(boxes, obstacles, gap, side);
    const bool on_screen = all.xmin + move.x() >= 0 && all.ymin + move.y() >= 0
                           && all.xmax + move.x() <= screen_width && all.ymax + move.y() <= screen_height;
    if (on_screen && (!best || move.length() < best->length()))
      best = move;
  }
  return best ? *best : Vector(0, 0);
}

void Interface::build_inventory_choice(const std::string& target)
{
  const double s = interface_scale();
  const double x = m_content.get<Component::Position>(target, "position")->value().x();
  const double y
    = m_content.get<Component::Position>("Inventory", "origin")->value().y() - 37.5 * s;
  auto anchor
    = m_content.set<Component::Absolute_position>("Action_selector", "position", Point(x, y), true);
  auto edges = [&](const char* verb) {
    const std::string entity = target + "_" + verb + "_label_back";
    const double h = m_content.get<Image>(entity, "image")->width() * 0.25 * s;
    const double centre = m_content.get<Component::Position>(entity, "position")->value().x();
    return std::pair{centre - h, centre + h};
  };
  const std::vector<Placed_verb> near{{"combine", O::LEFT_NEAR}, {"look", O::RIGHT_NEAR}, {"use", O::UP_NEAR}};
  std::vector<Placed_verb> verbs = near;
  auto make = [&] {
    for (const auto& [verb, orientation] : verbs)
      generate_action(target, verb, orientation, "", anchor, Style::POP);
  };
  make();

  // The verbs stay by their item, on the bar: beside the caption's tab (its
  // chamfer and wriggle cleared) they stand right of the item, by the
  // screen's right edge left of it.
  const double bar_top = m_content.get<Component::Position>("Inventory", "origin")->value().y();
  const Box tab = bag_tab(bar_top);
  const double tab_end = tab.xmax + (wriggle_amplitude + tab_gap) * s;
  if (edges("combine").first < tab_end)
    verbs = {{"combine", O::LEFT_AT_UPPER_RIGHT}, {"look", O::RIGHT_AT_LOWER_RIGHT}, {"use", O::UP_FAR}};
  else if (edges("look").second + screen_margin * s > screen_width)
    verbs = {{"combine", O::LEFT_AT_UPPER_LEFT}, {"look", O::RIGHT_AT_LOWER_LEFT}, {"use", O::UP_FAR}};
  if (verbs != near)
    make();

  // Over a face or the tab (a long caption reaches past the first items)
  // they rise, above their item still.
  if (const Vector up = selector_clearance(selector_boxes(target, verbs), {Side::up}, {tab}); up != Vector(0, 0))
  {
    anchor->set(anchor->value() + up);
    make();
  }
}

bool Interface::idle_hint_due()
{
  if (signal("Game", "just_launched"))
    return true;
  const double t = now();
  if (auto first = m_content.request<Component::Simple<double>>("First_idle", "time"))
  {
    if (t - first->value() < launch_minute)
      return true;
    remove("First_idle", "time");
  }
  return t - m_content.value<Component::Simple<double>>(CLOCK_LATEST_ACTIVE)
         > gamepad_hint_idle_seconds;
}

void Interface::update_action_selector()
{
  const Input_mode mode = input_mode();
  auto current = status();
  if (current->is(Status::cutscene, Status::locked, Status::dialog))
  {
    if (!m_action_ids[0].empty())
    {
      reset_action_selector();
      // Forgotten, so that the same request builds it again afterwards.
      m_selector_type = Selector_type::NO_SELECTOR;
      m_selector_target.clear();
    }
    return;
  }
  auto target = [&] { return m_content.value<Text>("Interface", "action_choice_target"); };
  auto active = [&] { return m_content.value<Text>("Interface", "active_object", std::string()); };

  if (mode != Input_mode::gamepad)
  {
    if (current->is(Status::action))
      set_action_selector(Selector_type::ACTION_CHOICE, target());
    else if (current->is(Status::inventory_action))
      set_action_selector(Selector_type::INVENTORY_CHOICE, target());
    else
      set_action_selector(Selector_type::NO_SELECTOR, "");
    if (!m_action_ids[0].empty())
      highlight_action_under_pointer();
    return;
  }

  if (current->is(Status::idle))
  {
    if (idle_hint_due())
    {
      set_action_selector(Selector_type::GAMEPAD_IDLE, active());
      remove("Player", "not_moved_yet", true);
    }
    else
      set_action_selector(Selector_type::NO_SELECTOR, "");
  }
  else if (current->is(Status::in_inventory))
    set_action_selector(Selector_type::GAMEPAD_INVENTORY, active());
  else if (current->is(Status::action))
    set_action_selector(Selector_type::ACTION_CHOICE, target());
  else if (current->is(Status::object, Status::in_window, Status::in_code))
    set_action_selector(Selector_type::OK_CANCEL, "");
  else if (current->is(Status::in_menu))
    set_action_selector(Selector_type::OK_CONTINUE, "");
  else
    set_action_selector(Selector_type::NO_SELECTOR, "");
}

void Interface::highlight_action_under_pointer()
{
  const std::string name = m_content.value<Text>("Interface", "active_button", std::string());
  // Read by the name's ending, so that object ids holding "_label" or
  // "_button_" still match.
  const std::string pointed = selector_action_id(name).value_or("");
  for (const std::string& id : m_action_ids)
    if (!id.empty())
      m_content.get<Image>(id + "_button_back", "image")
        ->set_highlight(!pointed.empty() && id == pointed ? 255 : 0);
}

void Interface::fade_action_selector(const std::string& id, bool fade_in)
{
  // A running fade is never reversed halfway.
  if (m_content.request<Component::GUI_image_animation>(id + "_left", "animation"))
    return;
  const double t = now();
  auto group = m_content.get<Component::Group>(id, "group");
  group->apply([&](const std::shared_ptr<Image>& image) {
    const std::string& e = image->entity();
    // A label's back is see-through.
    const std::uint8_t full = contains(e, "_label") && !endswith(e, "_label") ? 100 : 255;
    image->on() = true;
    m_content.set<Component::GUI_image_animation>(e, "animation", t, t + 0.25, image,
                                                  image->scale(), image->scale(),
                                                  fade_in ? 0 : full, fade_in ? full : 0, false);
  });
}

} // namespace Tavlin::System
