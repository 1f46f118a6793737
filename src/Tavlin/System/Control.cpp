#include <Tavlin/System/Control.hpp>

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Simple.hpp>

#include <algorithm>
#include <optional>

namespace Tavlin::System
{

namespace
{

using Text = Component::Simple<std::string>;
using Mode = Component::Simple<Input_mode>;

// Showing the cutscene-skip notice again needs this many seconds without a press.
constexpr double skip_message_lifetime = 5.0;

} // namespace

Control::Control(Content& content)
  : Base(content)
{
  using S = Tavlin::Status;
  const auto mouse = Input_mode::mouse;
  const auto touch = Input_mode::touchscreen;
  const auto gamepad = Input_mode::gamepad;
  auto add = [this](S status, Input_mode mode, void (Control::*handler)()) {
    m_handlers.emplace(std::pair(status, mode), [this, handler] { (this->*handler)(); });
  };
  add(S::idle, mouse, &Control::idle_mouse);
  add(S::idle, touch, &Control::idle_touchscreen);
  add(S::idle, gamepad, &Control::idle_gamepad);
  add(S::action, mouse, &Control::action_choice_mouse);
  add(S::action, touch, &Control::action_choice_touchscreen);
  add(S::action, gamepad, &Control::action_choice_gamepad);
  // The gamepad leaves inventory_action as soon as it is entered.
  add(S::inventory_action, mouse, &Control::action_choice_mouse);
  add(S::inventory_action, touch, &Control::action_choice_touchscreen);
  add(S::object, mouse, &Control::object_choice_mouse);
  add(S::object, touch, &Control::object_choice_touchscreen);
  add(S::object, gamepad, &Control::object_choice_gamepad);
  add(S::in_inventory, mouse, &Control::inventory_mouse);
  add(S::in_inventory, touch, &Control::inventory_touchscreen);
  add(S::in_inventory, gamepad, &Control::inventory_gamepad);
  add(S::dialog, mouse, &Control::dialog_mouse);
  add(S::dialog, touch, &Control::dialog_touchscreen);
  add(S::dialog, gamepad, &Control::dialog_gamepad);
  add(S::in_menu, mouse, &Control::menu_mouse);
  add(S::in_menu, touch, &Control::menu_touchscreen);
  add(S::in_menu, gamepad, &Control::menu_gamepad);
  add(S::in_window, mouse, &Control::window_mouse);
  add(S::in_window, touch, &Control::window_touchscreen);
  add(S::in_window, gamepad, &Control::window_gamepad);
  add(S::in_code, mouse, &Control::code_mouse);
  add(S::in_code, touch, &Control::code_touchscreen);
  add(S::in_code, gamepad, &Control::code_gamepad);
}

void Control::init()
{
  m_mode = m_content.value<Mode>(INTERFACE_INPUT_MODE);
  m_status = status()->value();
}

void Control::run()
{
  const Input_mode mode = m_content.value<Mode>(INTERFACE_INPUT_MODE);
  const Tavlin::Status current = status()->value();

  if (signal("Game", "in_new_room"))
    for (const auto& [entity, component] :
         {std::pair<const char*, const char*>{"Interface", "active_object"},
          {"Interface", "active_objects"},
          {"Interface", "source_object"},
          {"Interface", "target_object"},
          {"Click", "target"}})
      remove(entity, component, true);

  if (current != m_status || mode != m_mode)
  {
    end_status(m_status);
    m_status = current;
    m_mode = mode;
    begin_status(m_status);
  }

  update_exit();

  auto handler = m_handlers.find(std::pair(status()->value(), m_mode));
  if (handler != m_handlers.end())
    handler->second();
}

void Control::end_status(const Tavlin::Status& left)
{
  if (left != Tavlin::Status::idle)
    return;
  if (m_mode == Input_mode::gamepad)
    if (auto active = m_content.request<Text>("Interface", "active_object"))
      m_content.set<Text>("Interface", "previous_active_object", active->value());
  remove("Interface", "active_object", true);
  remove("Interface", "active_objects", true);
}

void Control::begin_status(const Tavlin::Status& entered)
{
  m_stick_latch = false;
  if (m_mode != Input_mode::gamepad)
    return;
  switch (entered)
  {
  case Tavlin::Status::inventory_action:
    // The gamepad chooses the inventory's use in other statuses: this one
    // is left at once, unseen by the next frame.
    status()->pop();
    m_status = status()->value();
    break;
  case Tavlin::Status::idle:
    remove("Interface", "source_object", true);
    break;
  case Tavlin::Status::object:
  case Tavlin::Status::in_inventory:
    choose_active_inventory_object();
    break;
  case Tavlin::Status::in_code:
    m_content.get<Component::Code>("Game", "code")->hover(Component::Code::no_pointer,
                                                          Component::Code::no_pointer);
    emit("Code", "hover");
    break;
  case Tavlin::Status::dialog:
    m_content.set<Component::Simple<int>>("Interface", "active_dialog_item", 0);
    break;
  default:
    break;
  }
}

void Control::choose_active_inventory_object()
{
  auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
  const auto& items = inventory->data();
  auto index_of = [&items](const std::string& name) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == name)
        return i;
    return std::nullopt;
  };

  // The held object is never the active one: its neighbour on the bar is,
  // the one before it at the end of the bar or of the list.
  std::optional<std::size_t> chosen;
  if (auto held = m_content.request<Text>("Interface", "source_object"))
  {
    if (auto i = index_of(held->value()))
    {
      const bool at_end = *i + 1 == items.size() ||
                          (*i != 0 && *i == inventory->position() + Component::Inventory::visible_items - 1);
      if (at_end && *i > 0)
        chosen = *i - 1;
      else if (!at_end)
        chosen = *i + 1;
    }
  }
  else
  {
    auto previous = m_content.request<Text>("Interface", "previous_active_inventory_object");
    if (previous)
    {
      chosen = index_of(previous->value());
      remove("Interface", "previous_active_inventory_object");
    }
    // Items may have gone since the bar was scrolled: the last one then stands in.
    if (!chosen && !items.empty())
      chosen = std::min(inventory->position(), items.size() - 1);
  }

  if (!chosen)
  {
    remove("Interface", "active_object", true);
    return;
  }
  while (*chosen < inventory->position() && inventory->prev())
  {
  }
  while (*chosen >= inventory->position() + Component::Inventory::visible_items && inventory->next())
  {
  }
  m_content.set<Text>("Interface", "active_object", items[*chosen]);
}

void Control::set_action(const std::string& id, const std::string& fallback)
{
  auto action = m_content.request<Component::Action>(id, "action");
  if (!action)
    action = m_content.get<Component::Action>(fallback, "action");
  m_content.set<Component::Variable>("Character", "triggered_action", action);
}

void Control::update_exit()
{
  const auto& game_status = status();
  if (signal("Game", "escape"))
  {
    emit("Game", "clear_notifications");
    if (signal("Game", "no_menu"))
      emit("Game", "exit");
  }

  // Requests wait for the game to come back: no menu opens above a pause.
  if (game_status->is(Tavlin::Status::pause))
    return;

  if (game_status->is(Tavlin::Status::locked))
  {
    if (receive("Game", "escape") && m_content.request<Component::Image>("Comment_0", "image"))
      emit("Game", "skip_dialog");
    return;
  }

  if (game_status->is(Tavlin::Status::cutscene))
    update_cutscene_skip();
  else if (receive("Game", "escape"))
  {
    if (game_status->is(Tavlin::Status::in_menu))
    {
      auto menu = m_content.request<Text>("Game", "current_menu");
      if (menu && menu->value() == "End")
        emit("Game", "exit");
      else
      {
        if (menu)
          m_content.set<Text>("Menu", "delete", menu->value());
        game_status->pop();
      }
    }
    else
    {
      m_content.set<Text>("Menu", "create", std::string("Exit"));
      game_status->push(Tavlin::Status::in_menu);
    }
  }

  update_menu_request();
}

void Control::update_cutscene_skip()
{
  const double now = m_content.value<Component::Simple<double>>(CLOCK_TIME);
  const bool shown = signal("Skip_message", "exists");
  const bool pressed = receive("Game", "escape") || receive("Game", "clear_notifications");
  if (pressed)
  {
    if (shown)
    {
      emit("Game", "skip_cutscene");
      receive("Skip_message", "exists");
    }
    else
    {
      emit("Skip_message", "exists");
      emit("Skip_message", "create");
    }
    m_skip_message_time = now;
  }
  if (shown && now - m_skip_message_time >= skip_message_lifetime)
    receive("Skip_message", "exists");
}

void Control::update_menu_request()
{
  // One menu at a time: a script's menu waits until the one shown is closed.
  if (status()->is(Tavlin::Status::in_menu) || !signal("Show", "menu"))
    return;
  receive("Show", "menu");
  if (signal("Game", "no_menu"))
    return;
  m_content.set<Text>("Menu", "create", m_content.value<Text>("Game", "triggered_menu"));
  status()->push(Tavlin::Status::in_menu);
}

} // namespace Tavlin::System
