#include <Tavlin/System/Input.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <string>

namespace Tavlin::System
{

namespace
{

using Text = Component::Simple<std::string>;
using Handle = Component::Simple<SDL_GameController*>;
using Direction = Component::Simple<Vector>;

using T = Event_type;
using V = Event_value;

// Half the span of an axis, so that both ends read about 1.
constexpr double axis_scale = 32767.5;
// Shorter deflections are the stick at rest.
constexpr double dead_zone = 0.5;

std::string gamepad_name(const Gamepad_info& info)
{
  return "Gamepad(" + info.id + ")";
}

std::string joystick_entity(int joystick_id)
{
  return "Gamepad_" + std::to_string(joystick_id);
}

bool is_arrow(Event_value value)
{
  return value == V::UP_ARROW || value == V::DOWN_ARROW || value == V::LEFT_ARROW ||
         value == V::RIGHT_ARROW;
}

} // namespace

void Input::update_active_gamepad(const Event& event)
{
  switch (event.type())
  {
  case T::NEW_GAMEPAD:
    add_gamepad(event.x());
    break;
  case T::SWITCHED_GAMEPAD:
    switch_gamepad(event.x());
    break;
  case T::REMOVED_GAMEPAD:
    remove_gamepad(event.x());
    break;
  default:
    break;
  }
}

void Input::add_gamepad(int device_index)
{
  auto [handle, joystick_id] = m_events.open_gamepad(device_index);
  if (handle == nullptr)
    return;
  Gamepad_info info = m_events.gamepad_info(handle);
  const std::string name = gamepad_name(info);

  // Two controllers of one model would share every store entry: the second is not used.
  auto is_open = m_content.request<Component::Boolean>(name, "is_open");
  if (is_open && is_open->value())
  {
    m_events.close_gamepad(handle);
    return;
  }
  m_content.set<Component::Boolean>(name, "is_open", true);
  m_content.set<Handle>(joystick_entity(joystick_id), "pointer", handle);

  // The labels the player chose (configuration, or an earlier connection) win.
  if (auto known = m_content.request<Component::Simple<Gamepad_info>>(name, "gamepad"))
  {
    info.labels = known->value().labels;
    info.ok_down = known->value().ok_down;
  }
  m_content.set<Component::Simple<Gamepad_info>>(name, "gamepad", info);
  m_content.set<Text>(joystick_entity(joystick_id), "ingame_id", name);
  m_content.set<Component::Simple<int>>(name, "joystick_id", joystick_id);
  m_content.set<Text>("Gamepad", "id", name);
  emit("Input_mode", "changed");
}

void Input::switch_gamepad(int joystick_id)
{
  // Input from a controller that was never registered (a second one of a
  // model, a plain joystick) or that is being unplugged changes nothing.
  if (m_leaving_gamepads.contains(joystick_id) ||
      !m_content.request<Handle>(joystick_entity(joystick_id), "pointer"))
    return;
  m_content.set<Text>("Gamepad", "id", m_content.value<Text>(joystick_entity(joystick_id), "ingame_id"));
  emit("Input_mode", "changed");
}

void Input::remove_gamepad(int joystick_id)
{
  const std::string entity = joystick_entity(joystick_id);
  // The platform reports every joystick that goes, registered or not.
  auto handle = m_content.request<Handle>(entity, "pointer");
  if (!handle)
    return;
  const std::string name = m_content.value<Text>(entity, "ingame_id");
  if (auto active = m_content.request<Text>("Gamepad", "id"); active && active->value() == name)
    remove("Gamepad", "id");
  m_events.close_gamepad(handle->value());
  // Every plug-in gets a new joystick id: what it stored under that id goes
  // with it, or a player who plugs and unplugs fills the store. The identity
  // (<name>:gamepad) stays for the configuration and a later plug-in.
  remove(entity, "pointer");
  remove(entity, "ingame_id");
  remove(name, "joystick_id");
  remove(name, "is_open");
}

void Input::update_stick_values(const Event& event)
{
  // Readings and releases count in every status and mode, so that the stick
  // direction is right whenever it is next updated.
  if (event == Event(T::STICK_MOVE, V::LEFT, 0, 0))
  {
    if (event.y() == Config::no_value)
      m_stick_x = event.x() / axis_scale;
    else if (event.x() == Config::no_value)
      m_stick_y = event.y() / axis_scale;
  }
  else if ((event.type() == T::BUTTON_UP || event.type() == T::KEY_UP) && is_arrow(event.value()))
    m_dpad_released = true;
}

void Input::update_gamepad(const Event& event)
{
  if (event.type() != T::BUTTON_DOWN)
    return;
  switch (event.value())
  {
  case V::LEFT_SHOULDER:
    m_content.set<Component::Boolean>("Switch", "right", false);
    break;
  case V::RIGHT_SHOULDER:
    m_content.set<Component::Boolean>("Switch", "right", true);
    break;
  case V::NORTH:
    emit("Action", "move");
    break;
  case V::WEST:
    emit("Action", "take");
    break;
  case V::EAST:
    emit("Action", "look");
    break;
  case V::SOUTH:
    emit("Action", "inventory");
    break;
  default:
    break;
  }
}

void Input::finalize_gamepad()
{
  if (held(V::LEFT_SHOULDER) && held(V::RIGHT_SHOULDER))
  {
    emit("Time", "speedup");
    emit("Time", "speedup_wanted");
  }
  else
  {
    receive("Time", "speedup");
    receive("Time", "speedup_wanted");
  }

  if (status()->is(Status::cutscene, Status::locked))
    return;

  // The d-pad overrides the analog stick while held, and its release stops
  // the direction; the analog stick counts again from its next reading. An
  // arrow pressed and let go within this frame points for this frame, and
  // its release counts in the next.
  const auto pointing = [this](V arrow) { return held(arrow) || pressed_in_frame(arrow); };
  bool tapped = false;
  for (V arrow : {V::UP_ARROW, V::DOWN_ARROW, V::LEFT_ARROW, V::RIGHT_ARROW})
    tapped = tapped || (pressed_in_frame(arrow) && !held(arrow));
  if (m_dpad_released || pointing(V::UP_ARROW) || pointing(V::DOWN_ARROW) ||
      pointing(V::LEFT_ARROW) || pointing(V::RIGHT_ARROW))
  {
    m_dpad_released = tapped;
    m_stick_x = pointing(V::RIGHT_ARROW) ? 1 : pointing(V::LEFT_ARROW) ? -1 : 0;
    m_stick_y = pointing(V::DOWN_ARROW) ? 1 : pointing(V::UP_ARROW) ? -1 : 0;
  }

  Vector wanted(m_stick_x, m_stick_y);
  if (wanted.length() > dead_zone)
    wanted.normalize();
  else
    wanted = Vector(0, 0);
  auto direction = m_content.get<Direction>(STICK_DIRECTION);
  if (wanted.x() != direction->value().x() || wanted.y() != direction->value().y())
  {
    direction->set(wanted);
    emit("Stick", "moved");
  }
}

void Input::rumble_gamepad(double strength, double seconds)
{
  auto active = m_content.request<Text>("Gamepad", "id");
  if (!active)
    return;
  const int joystick_id = m_content.value<Component::Simple<int>>(active->value(), "joystick_id");
  m_events.rumble_gamepad(m_content.value<Handle>(joystick_entity(joystick_id), "pointer"), strength, seconds);
}

} // namespace Tavlin::System
