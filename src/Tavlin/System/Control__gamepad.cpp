#include <Tavlin/System/Control.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Menu.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Tavlin::System
{

namespace
{

using Text = Component::Simple<std::string>;
using Direction = Component::Simple<Vector>;
using Rumble = Component::Pair<double, double>;
using V = Event_value;

// The feedback of a choice: a short, light rumble.
constexpr double rumble_strength = 0.05;
constexpr double rumble_seconds = 0.05;

bool at_rest(const Vector& direction)
{
  return direction.x() == 0 && direction.y() == 0;
}

std::optional<std::size_t> index_of(const std::vector<std::string>& items, const std::string& name)
{
  auto found = std::find(items.begin(), items.end(), name);
  if (found == items.end())
    return std::nullopt;
  return static_cast<std::size_t>(found - items.begin());
}

} // namespace

// The stick, one deflection at a time.

bool Control::stick_step(Vector& direction)
{
  if (!receive("Stick", "moved"))
    return false;
  const Vector& now = m_content.value<Direction>(STICK_DIRECTION);
  if (!m_stick_latch)
  {
    m_stick_latch = true;
    direction = now;
    return true;
  }
  // Turning without passing through rest is the same deflection.
  if (at_rest(now))
    m_stick_latch = false;
  return false;
}

Vector Control::stick_direction()
{
  Vector direction;
  stick_step(direction);
  return direction;
}

Event_value Control::stick_left_right_up_down()
{
  Vector d;
  if (!stick_step(d) || at_rest(d))
    return V::NONE;
  // A diagonal goes to the vertical.
  if (std::abs(d.x()) > std::abs(d.y()))
    return d.x() > 0 ? V::RIGHT : V::LEFT;
  return d.y() > 0 ? V::DOWN_ARROW : V::UP_ARROW;
}

Event_value Control::stick_up_down()
{
  Vector d;
  if (!stick_step(d) || d.y() == 0)
    return V::NONE;
  return d.y() > 0 ? V::DOWN_ARROW : V::UP_ARROW;
}

Event_value Control::stick_left_right()
{
  Vector d;
  if (!stick_step(d) || d.x() == 0)
    return V::NONE;
  return d.x() > 0 ? V::RIGHT : V::LEFT;
}

// Face buttons, confirm and cancel.

std::string Control::face_key()
{
  // Several presses in one frame: the last of this order wins.
  std::string key;
  for (const char* name : {"move", "take", "inventory", "look"})
    if (receive("Action", name))
      key = name;
  return key;
}

bool Control::confirms_at_bottom() const
{
  auto active = m_content.request<Text>("Gamepad", "id");
  return !active || m_content.value<Component::Simple<Gamepad_info>>(active->value(), "gamepad").ok_down;
}

bool Control::is_ok(const std::string& key) const
{
  return key == (confirms_at_bottom() ? "inventory" : "look");
}

bool Control::is_notok(const std::string& key) const
{
  return key == (confirms_at_bottom() ? "look" : "inventory");
}

void Control::rumble()
{
  m_content.set<Rumble>("Gamepad", "rumble", std::pair(rumble_strength, rumble_seconds));
}

void Control::click_and_rumble()
{
  emit("Click", "play_sound");
  rumble();
}

std::optional<bool> Control::take_shoulder()
{
  auto shoulder = m_content.request<Component::Boolean>("Switch", "right");
  if (!shoulder)
    return std::nullopt;
  const bool right = shoulder->value();
  remove("Switch", "right");
  return right;
}

void Control::flush_gamepad_keys()
{
  // A press the frame's handler did not use never reaches a later frame.
  face_key();
  remove("Switch", "right", true);
}

void Control::stop_player()
{
  emit("Cancel", "action");
  // A room without a player character yet has nobody to stop.
  auto player = m_content.request<Text>("Player", "name");
  if (!player || player->value().empty())
    return;
  remove(player->value(), "path", true);
  emit(player->value(), "stop_walking");
}

// Idle: walk, switch among the objects near the player, act on one, open the inventory.

void Control::idle_gamepad()
{
  // The logic walks the player along the stick in this frame.
  if (signal("Stick", "moved"))
  {
    remove("Player", "not_moved_yet", true);
    emit("Cancel", "action");
  }

  idle_sub_update_active_objects();

  if (const auto right = take_shoulder())
    idle_sub_switch_active_object(*right);

  if (receive("Action", "inventory"))
  {
    // Set up here, so that the bar shows its active item in this frame.
    m_status = Tavlin::Status::in_inventory;
    status()->push(Tavlin::Status::in_inventory);
    end_status(Tavlin::Status::idle);
    begin_status(Tavlin::Status::in_inventory);
    click_and_rumble();
    stop_player();
  }
  else if (receive("Action", "look"))
  {
    stop_player();
    if (auto active = m_content.request<Text>("Interface", "active_object"))
    {
      const std::string object = active->value();
      if (m_content.request<Component::Boolean>(object + "_goto", "right"))
        set_action(object + "_goto", "Default_goto");
      else
        open_action_choice(object, Tavlin::Status::action);
      click_and_rumble();
    }
  }

  flush_gamepad_keys();
}

void Control::idle_sub_switch_active_object(bool right)
{
  auto listed = m_content.request<Component::Vector>("Interface", "active_objects");
  if (!listed || listed->value().size() < 2)
    return;
  auto active = m_content.get<Text>("Interface", "active_object");
  const auto& names = listed->value();
  auto i = index_of(names, active->value());
  if (!i)
    return;
  const std::size_t n = names.size();
  active->set(names[right ? (*i + 1) % n : (*i + n - 1) % n]);
}

// The action selector.

void Control::action_choice_gamepad()
{
  receive("Stick", "moved");
  if (take_shoulder())
  {
    // A shoulder closes the selector without a choice.
    status()->pop();
  }
  else if (const std::string key = face_key(); !key.empty())
    action_choice_sub_triggered(key);
  flush_gamepad_keys();
}

void Control::action_choice_sub_triggered(const std::string& verb)
{
  status()->pop();
  const std::string target = m_content.value<Text>("Interface", "action_choice_target");
  if (verb != "inventory")
  {
    set_action(target + "_" + verb, "Default_" + verb);
    remove("Interface", "action_choice_target", true);
  }
  else
    use_an_item_on(target);
  click_and_rumble();
}

// The inventory and the choice of an object to use.

void Control::inventory_gamepad()
{
  inventory_sub_gamepad(&Control::inventory_sub_triggered);
}

void Control::inventory_sub_gamepad(void (Control::*triggered)(const std::string&))
{
  if (const auto right = take_shoulder())
    inventory_sub_switch_active_object(*right);
  if (const Event_value side = stick_left_right(); side != V::NONE)
    inventory_sub_switch_active_object(side == V::RIGHT);
  if (const std::string key = face_key(); !key.empty())
    (this->*triggered)(key);
  flush_gamepad_keys();
}

void Control::inventory_sub_triggered(const std::string& key)
{
  auto active = m_content.request<Text>("Interface", "active_object");
  if (!active)
  {
    // Nothing carried, or only the held item: the bar can only be closed.
    if (key == "inventory")
    {
      status()->pop();
      click_and_rumble();
    }
    return;
  }
  const std::string item = active->value();

  if (key == "take")
  {
    // Combining needs a second object.
    if (m_content.get<Component::Inventory>("Game", "inventory")->size() <= 1)
      return;
    status()->pop();
    status()->push(Tavlin::Status::object);
    m_content.set<Text>("Interface", "source_object", item);
    click_and_rumble();
    return;
  }

  if (key == "look")
    set_action(item + "_look", "Default_look");
  else if (key == "move")
    set_action(item + "_use", "Default_use");
  status()->pop();
  m_content.set<Text>("Interface", "previous_active_inventory_object", item);
  remove("Interface", "active_object");
  click_and_rumble();
}

void Control::object_choice_gamepad()
{
  inventory_sub_gamepad(&Control::object_choice_sub_triggered);
}

void Control::object_choice_sub_triggered(const std::string& key)
{
  if (is_notok(key))
  {
    object_choice_sub_cancel();
    return;
  }
  if (!is_ok(key))
    return;

  auto target = m_content.request<Text>("Interface", "target_object");
  auto source = m_content.request<Text>("Interface", "source_object");
  // A room load took away what the object was for: nothing is left to use it on.
  if (!target && !source)
  {
    object_choice_sub_cancel();
    return;
  }
  auto active = m_content.request<Text>("Interface", "active_object");
  if (!active)
    return;
  const std::string item = active->value();
  if (target)
  {
    set_action(target->value() + "_inventory_" + item, "Default_inventory");
    remove("Interface", "target_object");
  }
  else
  {
    set_action(item + "_inventory_" + source->value(), "Default_inventory");
    remove("Interface", "source_object");
  }
  m_content.set<Text>("Interface", "previous_active_inventory_object", item);
  remove("Interface", "active_object");
  status()->pop();
  click_and_rumble();
}

void Control::object_choice_sub_cancel()
{
  status()->pop();
  remove("Interface", "target_object", true);
  remove("Interface", "source_object", true);
  if (auto active = m_content.request<Text>("Interface", "active_object"))
  {
    m_content.set<Text>("Interface", "previous_active_inventory_object", active->value());
    remove("Interface", "active_object");
  }
  click_and_rumble();
}

void Control::inventory_sub_switch_active_object(bool right)
{
  auto active = m_content.request<Text>("Interface", "active_object");
  if (!active)
    return;
  auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
  const auto& items = inventory->data();
  const std::string held = m_content.value<Text>("Interface", "source_object", "");
  auto found = index_of(items, active->value());
  if (!found)
    return;

  // No wrap at either end; the held item is stepped over.
  const std::size_t i = *found;
  const std::size_t n = items.size();
  std::size_t d = i;
  if (right && i + 1 < n)
    d = i + 1;
  else if (!right && i > 0)
    d = i - 1;
  if (d != i && items[d] == held)
  {
    if (right)
      d = i + 2 < n ? i + 2 : i;
    else
      d = i >= 2 ? i - 2 : i;
  }
  active->set(items[d]);

  // Stepping over the held item at the bar's edge moves two places: scroll
  // until the active item shows.
  const double s = interface_scale();
  while (d >= inventory->position() + Component::Inventory::visible_items(s) && inventory->next(s))
  {
  }
  while (d < inventory->position() && inventory->prev())
  {
  }
}

// Dialogs, code locks and windows.

void Control::dialog_gamepad()
{
  if (const auto right = take_shoulder())
    dialog_sub_switch_active_object(*right);
  if (const Event_value way = stick_up_down(); way != V::NONE)
    dialog_sub_switch_active_object(way == V::DOWN_ARROW);

  // Either button takes the choice, whichever confirms: a dialog has no cancel.
  if (const std::string key = face_key(); key == "look" || key == "inventory")
  {
    dialog_sub_click();
    if (!status()->is(Tavlin::Status::dialog))
      rumble();
  }
  flush_gamepad_keys();
}

void Control::dialog_sub_switch_active_object(bool forward)
{
  const int n = static_cast<int>(m_content.get<Component::Vector>("Dialog", "choices")->value().size());
  // With no choice on offer there is nothing to highlight.
  if (n == 0)
    return;
  using Index = Component::Simple<int>;
  auto item = m_content.request<Index>("Interface", "active_dialog_item");
  if (!item)
    item = m_content.set<Index>("Interface", "active_dialog_item", 0);
  const int v = item->value();
  if (forward)
    item->set(v >= 0 && v < n - 1 ? v + 1 : 0);
  else
    item->set(v > 0 ? std::min(v - 1, n - 1) : n - 1);
}

void Control::code_gamepad()
{
  auto code = m_content.get<Component::Code>("Game", "code");
  if (const Vector d = stick_direction(); !at_rest(d) && code->move(d.x(), d.y()))
    emit("Code", "hover");

  const std::string key = face_key();
  m_content.get<Component::Image>("Game", "window");
  if (is_notok(key))
  {
    // The lock closes unsolved and forgets what was entered.
    emit("Interface", "hide_window");
    code->reset();
    remove("Code_hover", "image", true);
    status()->pop();
  }
  else if (is_ok(key))
  {
    if (code->click(Component::Code::no_pointer, Component::Code::no_pointer))
    {
      emit("code", "button_clicked");
      rumble();
    }
    else if (code->has_highlight())
      emit("Code", "hover");
  }
  flush_gamepad_keys();
}

void Control::window_gamepad()
{
  receive("Stick", "moved");
  if (const std::string key = face_key(); key == "look" || key == "inventory")
  {
    emit("Interface", "hide_window");
    status()->pop();
  }
  flush_gamepad_keys();
}

// Menus.

void Control::menu_gamepad()
{
  if (const auto right = take_shoulder())
    menu_sub_triggered(*right ? V::RIGHT : V::LEFT);
  if (const Event_value way = stick_left_right_up_down(); way != V::NONE)
    menu_sub_triggered(way);
  const std::string key = face_key();
  if (is_notok(key))
    menu_sub_triggered(V::SOUTH);
  else if (is_ok(key))
    menu_sub_triggered(V::EAST);
  flush_gamepad_keys();
}

void Control::menu_sub_triggered(const Event_value& value)
{
  // The menus give a gamepad selection to the menus it can move through;
  // without one the pad has no say (Start still closes the menu).
  auto selected = m_content.request<Text>("Interface", "gamepad_active_menu_item");
  if (!selected)
    return;
  const std::string item = selected->value();
  const std::string& menu = m_content.value<Text>("Game", "current_menu");
  const bool settings = menu == "Settings" || menu == "Controls";
  const bool on_row = settings && !contains(item, "_button");

  auto click = [this](const std::string& name) {
    m_content.set<Text>("Interface", "active_menu_item", name);
    emit("Menu", "clicked");
  };

  switch (value)
  {
  case V::UP_ARROW:
    menu_sub_switch_active_item(false);
    break;
  case V::DOWN_ARROW:
    menu_sub_switch_active_item(true);
    break;
  case V::LEFT:
  case V::RIGHT:
    // In the settings the sides change the row's value; elsewhere they move.
    if (!settings)
      menu_sub_switch_active_item(value == V::RIGHT);
    else if (on_row)
      click(item + (value == V::RIGHT ? "_right_arrow" : "_left_arrow"));
    break;
  case V::EAST:
    click(on_row ? item + "_right_arrow" : item);
    break;
  case V::SOUTH:
    // Back at once, in this frame.
    emit("Game", "escape");
    update_exit();
    break;
  default:
    break;
  }
}

void Control::menu_sub_switch_active_item(bool forward)
{
  const std::string menu = m_content.value<Text>("Game", "current_menu");
  auto tree = m_content.get<Component::Menu>(menu, "menu");
  const bool settings = menu == "Settings" || menu == "Controls";
  auto selected = m_content.get<Text>("Interface", "gamepad_active_menu_item");
  const std::string current = selected->value();

  // The selectable items, breadth first: a row by the name before its left
  // arrow, a button by its own name.
  std::vector<std::string> items;
  std::optional<std::size_t> found;
  std::deque<Component::Menu::Vertex_wrapper> queue{tree->root()};
  while (!queue.empty())
  {
    const auto node = queue.front();
    queue.pop_front();
    for (std::size_t i = 0; i < node.nb_children(); ++i)
      queue.push_back(node[i]);
    if (!node.has_image())
      continue;
    const std::string& name = node.image()->entity();
    if (settings)
    {
      if (auto arrow = name.find("_left_arrow"); arrow != std::string::npos)
        items.push_back(name.substr(0, arrow));
      else if (name == "Ok_alone_button")
        items.push_back(name);
    }
    else if (contains(name, "_button"))
      items.push_back(name);
    if (!items.empty() && items.back() == current)
      found = items.size() - 1;
  }
  if (items.empty())
    return;

  // A selection the menu does not hold (left from a menu built anew) moves
  // to the menu's first item rather than nowhere.
  const std::size_t n = items.size();
  std::size_t next_index = 0;
  if (found)
    next_index = forward ? (*found + 1) % n : (*found + n - 1) % n;
  const std::string& next = items[next_index];
  selected->set(next);
  m_content.set<Text>("Interface", "active_menu_item", next);
}

} // namespace Tavlin::System
