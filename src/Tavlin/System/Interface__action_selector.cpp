// The action selector: where its actions stand, how one is made, which
// selector the status asks for, and the highlight under the pointer.
#include <Tavlin/System/Interface_action_selector.hpp>

#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/System/Interface_bag.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/string.hpp>

#include <cmath>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace Tavlin::System
{

namespace
{

using Image = Component::Image;
using Relative = Component::Relative_position;
using Text = Component::Simple<std::string>;
using Label_type = Action_selector::Label_type;
using Style = Action_selector::Animation_style;
using O = Button_orientation;

struct Action_place
{
  Selector_slot slot;
  Vector label;
  Vector button;
  Vector start;
  bool sets_type;
  Label_type type;
};

// A button is round and as high as a label: the actions stand around the
// centre in the rows of their orientations, the verbs of the upper and
// lower ones beyond their buttons (touching them, their text clear of
// them), those of the sides beside them. Buttons that stand side by side
// or slant from one another are a button's room apart or more.
constexpr double button_off = selector_button_distance;
constexpr double verb_beyond = selector_button_distance + label_height;
constexpr double far_off = selector_button_room;
constexpr double aside = selector_button_room;
constexpr double wide = selector_button_room;
constexpr double slant = selector_button_room / 2;
constexpr double slant_off = selector_button_room;
// The side verbs turned from an edge stand one above the other, two
// wriggles' sway apart.
constexpr double side_row = (label_height + 2 * wriggle_amplitude) / 2;
const Action_place placements[] = {
  {Selector_slot::up, {0, -verb_beyond}, {0, -button_off}, {0, -14}, false, Label_type::PLAIN},
  {Selector_slot::right, {button_off, 0}, {button_off, 0}, {14, 0}, true, Label_type::RIGHT_SIDE},
  {Selector_slot::down, {0, verb_beyond}, {0, button_off}, {0, 14}, false, Label_type::PLAIN},
  {Selector_slot::left, {-button_off, 0}, {-button_off, 0}, {-14, 0}, true, Label_type::LEFT_SIDE},
  {Selector_slot::up, {0, -far_off - label_height}, {0, -far_off}, {0, -14}, false, Label_type::PLAIN},
  {Selector_slot::left, {aside, -side_row}, {aside, -side_row}, {-14, 0}, true, Label_type::RIGHT_SIDE},
  {Selector_slot::right, {aside, side_row}, {aside, side_row}, {14, 0}, true, Label_type::RIGHT_SIDE},
  {Selector_slot::down, {0, far_off + label_height}, {0, far_off}, {0, 14}, false, Label_type::PLAIN},
  {Selector_slot::right, {-aside, side_row}, {-aside, side_row}, {14, 0}, true, Label_type::LEFT_SIDE},
  {Selector_slot::left, {-aside, -side_row}, {-aside, -side_row}, {-14, 0}, true, Label_type::LEFT_SIDE},
  {Selector_slot::left, {-wide, 0}, {-wide, 0}, {-14, 0}, true, Label_type::LEFT_SIDE},
  {Selector_slot::right, {wide, 0}, {wide, 0}, {14, 0}, true, Label_type::RIGHT_SIDE},
  {Selector_slot::up, {-slant, -slant_off - label_height}, {-slant, -slant_off}, {0, -14}, false, Label_type::PLAIN},
  {Selector_slot::down, {slant, -slant_off - label_height}, {slant, -slant_off}, {0, 14}, false, Label_type::PLAIN},
  {Selector_slot::up, {-slant, slant_off + label_height}, {-slant, slant_off}, {0, -14}, false, Label_type::PLAIN},
  {Selector_slot::down, {slant, slant_off + label_height}, {slant, slant_off}, {0, 14}, false, Label_type::PLAIN},
};
static_assert(std::size(placements) == 16, "a row for each orientation");

// A selector's back where it rests around the centre, at its offset from
// it: as large as it is drawn, its sway outwards (along the way it
// wriggles) included.
Box resting(const Vector& drawn, const Vector& at, const Vector& way, double sway)
{
  const double w = drawn.x() / 2;
  const double h = drawn.y() / 2;
  return Box{at.x() - w + std::min(way.x(), 0.0) * sway, at.y() - h + std::min(way.y(), 0.0) * sway,
             at.x() + w + std::max(way.x(), 0.0) * sway, at.y() + h + std::max(way.y(), 0.0) * sway};
}

} // namespace

Action_selector::Action_selector(Interface& ui)
  : Interface_part(ui)
  , m_left(screen_margin)
  , m_right(screen_width - screen_margin)
{
}

double Action_selector::over_bag(double s)
{
  return Inventory_bar::open_y(s) - (label_height / 2 + clear_gap + wriggle_amplitude) * s;
}

std::pair<double, double> Action_selector::verbs_across(const Content& content, bool on_bag)
{
  if (!on_bag)
    return {screen_margin, screen_width - screen_margin};
  const double s = System::interface_scale(content);
  return {std::max(content.get<Component::Position>("Chamfer", "position")->value().x() + 50,
                   Bag::tab(content, Inventory_bar::open_y(s)).xmax + clear_gap * s),
          screen_width - screen_margin * s};
}

void Action_selector::compute_action_positions(Button_orientation orientation, Selector_slot& slot,
                                         Vector& label_offset, Vector& button_offset,
                                         Vector& start_offset, Label_type& label_type) const
{
  const auto row = std::size_t(orientation);
  if (row < std::size(placements))
  {
    const Action_place& p = placements[row];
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

std::string Action_selector::verb_glyph(const std::string& id, const std::string& verb) const
{
  if (auto own = m_content.request<Text>(action_names(id, verb).id, "icon"))
    return own->value();
  if (auto common = m_content.request<Text>(action_names("", verb).id, "icon"))
    return common->value();
  return "";
}

Action_selector::Action_spot Action_selector::spot_of(Button_orientation orientation) const
{
  Action_spot spot{Selector_slot::up, Vector(0, 0), Vector(0, 0), Vector(0, 0), Label_type::PLAIN, orientation};
  compute_action_positions(orientation, spot.slot, spot.label, spot.button, spot.start, spot.type);
  // Unscaled: lay and make_action scale them.
  const double s = interface_scale();
  spot.label = spot.label * (1 / s);
  spot.button = spot.button * (1 / s);
  spot.start = spot.start * (1 / s);
  return spot;
}

void Action_selector::generate_action(const std::string& id, const std::string& verb,
                                      Button_orientation orientation, const std::string& button_text,
                                      const Position_handle& anchor, Animation_style style)
{
  const std::string said = verb_text(id, verb);
  const Action_spot spot = spot_of(orientation);
  make_action(id, verb, said, spot, button_text, backs_of(!id.empty(), said, spot.type, button_text), anchor, style);
}

Action_selector::Backs Action_selector::backs_of(bool with_verb, const std::string& said, Label_type type,
                                                 const std::string& button_text)
{
  Backs backs{std::nullopt, labels().back_size(button_text, Label_type::BUTTON, 1.0)};
  if (with_verb)
    backs.verb = labels().back_size(said, type, 1.0);
  return backs;
}

Vector Action_selector::lay(const Backs& backs, const Action_spot& spot, bool glides, const Point& centre,
                            std::vector<Piece>& pieces)
{
  const double s = interface_scale();
  const double k = label_scale * s;
  // Each back where it rests around the centre, its sway outwards
  // included; a button that glides out from the centre over all its way.
  const double sway = wriggle_amplitude * s;
  const Vector way = wriggle_direction(spot.way);
  auto rest_at = [&](const Vector& size, const Vector& at, bool glide) {
    const Box still = resting(size * k, at, way, sway);
    Box rest = still;
    if (glide)
      rest = Box{std::min(rest.xmin, 0.0), std::min(rest.ymin, 0.0), std::max(rest.xmax, 0.0),
                 std::max(rest.ymax, 0.0)};
    pieces.push_back(Piece{spot.slot, still, rest, nullptr, {}});
  };
  Vector label_offset = spot.label * s;
  if (backs.verb)
  {
    // The verb by its button, at the size of its button. A verb above or
    // below its buttons reads away from the edge it is turned from: those
    // far up or down kept within the selector's bounds, those beside the
    // upper or lower pair ending at its button's side.
    const Vector back = *backs.verb;
    const double back_dx = labels().hang_offsets(spot.type, int(back.x()), s).back;
    const double h = back.x() * k / 2;
    const double b = centre.x() + label_offset.x() + back_dx;
    double dx = 0;
    switch (spot.way)
    {
    case O::UP_FAR:
    case O::DOWN_FAR:
      dx = std::trunc(b - h < m_left ? m_left - b + h : b + h > m_right ? m_right - b - h : 0.0);
      break;
    case O::UP_AT_UPPER_LEFT:
    case O::UP_AT_LOWER_LEFT:
      dx = selector_button_half_width * s - h;
      break;
    case O::DOWN_AT_UPPER_RIGHT:
    case O::DOWN_AT_LOWER_RIGHT:
      dx = h - selector_button_half_width * s;
      break;
    default:
      break;
    }
    if (dx != 0)
      label_offset = label_offset + Vector(dx, 0);
    rest_at(back, label_offset + Vector(back_dx, 0), false);
  }
  rest_at(backs.button, spot.button * s, glides);
  return label_offset;
}

void Action_selector::make_action(const std::string& id, const std::string& verb, const std::string& said,
                                  const Action_spot& spot, const std::string& button_text, const Backs& backs,
                                  const Position_handle& anchor, Animation_style style)
{
  const double s = interface_scale();
  const Selector_slot slot = spot.slot;
  const Button_orientation orientation = spot.way;
  const Vector button_offset = spot.button * s;
  const Vector start_offset = spot.start * s;
  const Action_names& action = action_names(id, verb);
  m_actions[std::size_t(slot)] = &action;
  const Point centre = anchor->value();
  const bool glides = style == Animation_style::POP;
  const Vector label_offset = lay(backs, spot, glides, centre, m_pieces);

  if (!id.empty())
  {
    // The verb by its button, always shown.
    const Label_names& label = action.label;
    labels().create(label, said, spot.type, Collision_type::BOX, 1.0);
    labels().update(
      label, spot.type,
      labels().wriggly_position(label.id, "global_position", anchor, label_offset, orientation, true, false), 1.0);
    labels().animate(label, style, false, Point(0, 0));
  }

  const Label_names& button = action.button;
  labels().create(button, button_text, Label_type::BUTTON, Collision_type::BOX, 1.0);
  // Without a controller's letter, the button shows what the verb does.
  if (button_text.empty() && !id.empty())
    if (const std::string glyph = verb_glyph(id, verb); !glyph.empty())
      labels().add_glyph(button, glyph);
  auto button_anchor
    = labels().wriggly_position(button.id, "global_position", anchor, button_offset, orientation, true, false);
  labels().update(button, Label_type::BUTTON, button_anchor, 1.0);
  // It starts near the centre and glides out.
  if (glides)
    button_anchor->set(centre + start_offset);
  if (id.empty())
  {
    if (auto letter = m_content.request<Image>(button.id, "image"))
      letter->on() = false;
    m_content.get<Image>(button.back, "image")->set_alpha(128);
  }
  labels().animate(button, style, true, centre + button_offset);
  if (glides)
  {
    m_pieces.back().anchor = button_anchor;
    m_pieces.back().glide = m_content.request<Component::GUI_position_animation>(button.id, "animation");
  }
}

void Action_selector::reset()
{
  for (const Action_names*& action : m_actions)
    if (action)
    {
      labels().erase(action->label, true);
      labels().erase(action->button, true);
      action = nullptr;
    }
  m_pieces.clear();
  ++m_made;
}

void Action_selector::show(Selector_type type, const std::string& target)
{
  // A change of device also rebuilds: the shown selector takes the new
  // device's letters and place.
  const bool anew = signal("Interface", "force_refresh") || signal("Input_mode", "changed");
  if (type == m_type && target == m_target && !anew)
    return;

  // The letters of the pad in hand; the default controller's where none is.
  static const Gamepad_info default_controller(0, 0, "Default controller");
  const Gamepad_info* pad_in_hand = &default_controller;
  if (input_mode() == Input_mode::gamepad)
    if (auto pad = m_content.request<Text>("Gamepad", "id"))
      pad_in_hand = &m_content.value<Component::Simple<Gamepad_info>>(pad->value(), "gamepad");
  const Gamepad_info& info = *pad_in_hand;
  auto letter = [&](Event_value button) -> const std::string& { return gamepad_label(info, button); };
  // The idle hints name their target on the right only: another target
  // takes that action anew, the other three stay as they stand.
  auto right_of_idle_hints = [&](const Position_handle& anchor) {
    generate_action(target, target.empty() ? "look" : "Action", O::RIGHT_NEAR, letter(Event_value::EAST), anchor,
                    Style::FADE_LABEL);
  };
  if (type == Selector_type::GAMEPAD_IDLE && m_type == type && !anew)
  {
    if (const Action_names* right = m_actions[std::size_t(Selector_slot::right)])
    {
      labels().erase(right->label, true);
      labels().erase(right->button, true);
    }
    std::erase_if(m_pieces, [&](const Piece& piece) { return piece.slot == Selector_slot::right; });
    m_target = target;
    right_of_idle_hints(m_content.get<Component::Position>("Gamepad_hints", "position"));
    return;
  }
  reset();
  m_type = type;
  m_target = target;

  const bool ok_down = info.ok_down;
  const O ok_place = ok_down ? O::DOWN_NEAR : O::RIGHT_NEAR;
  const Event_value ok_button = ok_down ? Event_value::SOUTH : Event_value::EAST;
  const O other_place = ok_down ? O::RIGHT_NEAR : O::DOWN_NEAR;
  const Event_value other_button = ok_down ? Event_value::EAST : Event_value::SOUTH;

  // The gamepad's hints stand in their corner, which the layout draws in
  // from the screen's edge and moves off what they would cover.
  auto pad_anchor = m_content.set<Component::Absolute_position>(
    "Gamepad_hints", "position",
    m_content.get<Component::Position>("Gamepad_action_selector", "position")->value(), true);
  const std::string none;
  switch (type)
  {
  case Selector_type::NO_SELECTOR:
    break;
  case Selector_type::GAMEPAD_IDLE:
    generate_action(none, "take", O::LEFT_NEAR, letter(Event_value::WEST), pad_anchor,
                    Style::FADE_LABEL);
    right_of_idle_hints(pad_anchor);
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

void Action_selector::build_action_choice(const std::string& target, const std::array<std::string, 4>& texts)
{
  // Opened by the pointer or a finger: centred where the player chose, on
  // the object, in the arrangement that keeps it on the screen. With the
  // pad: the cross on the object's label point.
  const Input_mode mode = input_mode();
  m_object = target;
  m_on_bag = false;
  m_opened = action_choice_origin(target, mode);
  std::tie(m_left, m_right) = verbs_across(m_content, false);
  const bool pad = mode == Input_mode::gamepad;
  const Point centre = pad ? m_opened : home();
  m_at = centre;
  auto anchor = m_content.set<Component::Absolute_position>("Action_selector", "position", centre, true);
  const Selector_verb verbs[] = {{"take", Selector_slot::left, texts[0]},
                                 {"look", Selector_slot::right, texts[1]},
                                 {"move", Selector_slot::up, texts[2]},
                                 {"inventory", Selector_slot::down, texts[3]}};
  arrange(target, verbs, anchor, !pad);
}

Point Action_selector::action_choice_origin(const std::string& target, Input_mode mode)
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

void Action_selector::build_inventory_choice(const std::string& target)
{
  // By their item on the bar: the centre over the item as it rests with
  // the bar open, the verbs within the bar, clear of its tab.
  const double s = interface_scale();
  m_object = target;
  m_on_bag = true;
  m_opened = Point(m_content.get<Component::Position>(target, "position")->value().x(), over_bag(s));
  std::tie(m_left, m_right) = verbs_across(m_content, true);
  m_at = m_opened;
  auto anchor = m_content.set<Component::Absolute_position>("Action_selector", "position", m_opened, true);
  const Selector_verb verbs[] = {{"combine", Selector_slot::left, ""},
                                 {"look", Selector_slot::right, ""},
                                 {"use", Selector_slot::up, ""}};
  arrange(target, verbs, anchor, true);
}

bool Action_selector::idle_hint_due()
{
  if (signal("Game", "just_launched") || in_launch_minute())
    return true;
  return now() - m_content.value<Component::Simple<double>>(CLOCK_LATEST_ACTIVE) > pad_hint_idle_seconds;
}

void Action_selector::update(bool)
{
  const Input_mode mode = input_mode();
  auto current = status();
  if (current->is(Status::cutscene, Status::locked, Status::dialog))
  {
    if (m_actions[0])
    {
      reset();
      // Forgotten, so that the same request builds it again afterwards.
      m_type = Selector_type::NO_SELECTOR;
      m_target.clear();
    }
    return;
  }
  auto target = [&]() -> const std::string& { return m_content.value<Text>("Interface", "action_choice_target"); };
  auto active = [&]() -> const std::string& {
    static const std::string none;
    auto object = m_content.request<Text>("Interface", "active_object");
    return object ? object->value() : none;
  };

  if (mode != Input_mode::gamepad)
  {
    if (current->is(Status::action))
      show(Selector_type::ACTION_CHOICE, target());
    else if (current->is(Status::inventory_action))
      show(Selector_type::INVENTORY_CHOICE, target());
    else
      show(Selector_type::NO_SELECTOR, "");
    if (m_actions[0])
      highlight_action_under_pointer();
    return;
  }

  if (current->is(Status::idle))
  {
    if (idle_hint_due())
    {
      show(Selector_type::GAMEPAD_IDLE, active());
      remove("Player", "not_moved_yet", true);
    }
    else
      show(Selector_type::NO_SELECTOR, "");
  }
  else if (current->is(Status::in_inventory))
    show(Selector_type::GAMEPAD_INVENTORY, active());
  else if (current->is(Status::action))
    show(Selector_type::ACTION_CHOICE, target());
  else if (current->is(Status::object, Status::in_window, Status::in_code))
    show(Selector_type::OK_CANCEL, "");
  else if (current->is(Status::in_menu))
    show(Selector_type::OK_CONTINUE, "");
  else
    show(Selector_type::NO_SELECTOR, "");
}

void Action_selector::highlight_action_under_pointer()
{
  // The picture under the pointer, as the control names it: a button's
  // back or a verb's label or back lights its button.
  static const std::string none;
  const auto pointed = m_content.request<Text>("Interface", "active_button");
  const std::string& name = pointed ? pointed->value() : none;
  for (const Action_names* action : m_actions)
    if (action)
      m_content.get<Image>(action->button.back, "image")
        ->set_highlight(name == action->button.back || name == action->label.id || name == action->label.back ? 255
                                                                                                                : 0);
}

} // namespace Tavlin::System
