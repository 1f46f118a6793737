#include <Tavlin/System/Input.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <optional>
#include <utility>

namespace Tavlin::System
{

namespace
{

using Mode = Component::Simple<Input_mode>;
using Seconds = Component::Simple<double>;
using Direction = Component::Simple<Vector>;

using T = Event_type;
using V = Event_value;

// A touch here, at the top right of the screen, fast-forwards instead of clicking.
bool in_speedup_corner(const Event& event)
{
  return event.x() > 1770 && event.y() <= 149;
}

bool is_one_of(const Event& event, std::initializer_list<Event> patterns)
{
  for (const Event& pattern : patterns)
    if (event == pattern)
      return true;
  return false;
}

Event pattern(Event_type type, Event_value value)
{
  return Event(type, value, 0, 0);
}

} // namespace

Input::Input(Content& content)
  : Base(content)
{
  m_content.set<Direction>(STICK_DIRECTION, "Stick", "direction", Vector(0, 0));
}

Input_mode Input::mode() const
{
  return m_content.value<Mode>(INTERFACE_INPUT_MODE);
}

void Input::set_mode(Input_mode mode)
{
  auto current = m_content.get<Mode>(INTERFACE_INPUT_MODE);
  check(current, "Cannot find Interface:input_mode");
  current->set(mode);
}

void Input::move_cursor(const Event& event)
{
  auto cursor = m_content.get<Component::Position>(CURSOR_POSITION);
  check(cursor, "Cannot find Cursor:position");
  cursor->set(Point(event.x(), event.y()));
}

double Input::now() const
{
  return m_content.value<Seconds>(CLOCK_TIME);
}

void Input::run()
{
  if (signal("Game", "in_new_room"))
    release_all_keys();

  update_mode();

  if (auto pressed = m_content.request<Seconds>("Skip_or_speed", "time"); pressed && now() - pressed->value() > 0.1)
  {
    remove("Skip_or_speed", "time");
    emit("Time", "speedup");
    emit("Time", "speedup_wanted");
  }

  if (auto rumble = m_content.request<Component::Pair<double, double>>("Gamepad", "rumble"))
  {
    rumble_gamepad(rumble->value().first, rumble->value().second);
    remove("Gamepad", "rumble");
  }

  // The pointer keeps a press's place for the press's frame, whatever it
  // did next in that frame: the systems after this one read the place.
  if (std::optional<Event> motion = std::exchange(m_deferred_motion, std::nullopt);
      motion && !status()->is(Status::pause) && mode() != Input_mode::gamepad)
    move_cursor(*motion);
  bool pressed = false;
  for (const Event& event : m_frame_events)
  {
    update_keys_on(event);
    update_stick_values(event);
    handle_exit_pause_speed(event);
    update_active_gamepad(event);
    if (status()->is(Status::pause))
      continue;
    update_window(event);
    if (event.type() == T::MOUSE_MOVE && mode() != Input_mode::gamepad)
    {
      if (pressed)
        m_deferred_motion = event;
      else
        move_cursor(event);
    }
    pressed = pressed || event.type() == T::MOUSE_DOWN || event.type() == T::TOUCH_DOWN;
    if (status()->is(Status::cutscene, Status::locked))
      continue;
    switch (mode())
    {
    case Input_mode::mouse:
      update_mouse(event);
      break;
    case Input_mode::touchscreen:
      update_touchscreen(event);
      break;
    case Input_mode::gamepad:
      update_gamepad(event);
      break;
    }
  }

  if (mode() == Input_mode::gamepad)
    finalize_gamepad();
  m_frame_events.clear();
  m_pressed_in_frame.fill(false);
  m_leaving_gamepads.clear();
}

void Input::update_mode()
{
  bool mouse = false;
  bool touch = false;
  bool gamepad = false;
  for (Event event = m_events.next_event(); event; event = m_events.next_event())
  {
    if (event.type() == T::UNUSED)
      continue;
    m_frame_events.push_back(event);
    switch (event.type())
    {
    case T::MOUSE_DOWN:
    case T::MOUSE_UP:
    case T::MOUSE_WHEEL:
      mouse = true;
      break;
    case T::TOUCH_DOWN:
    case T::TOUCH_MOVE:
    case T::TOUCH_UP:
      touch = true;
      break;
    case T::REMOVED_GAMEPAD:
      m_leaving_gamepads.insert(event.x());
      break;
    case T::NEW_GAMEPAD:
    case T::BUTTON_DOWN:
    case T::BUTTON_UP:
    case T::STICK_MOVE:
      gamepad = true;
      break;
    default:
      break;
    }
  }

  const Input_mode current = mode();
  std::optional<Input_mode> chosen;
  if (status()->is(Status::idle, Status::cutscene))
  {
    if (gamepad)
      chosen = Input_mode::gamepad;
    else if (touch)
      chosen = Input_mode::touchscreen;
    else if (mouse)
      chosen = Input_mode::mouse;
  }
  else if (current == Input_mode::gamepad && (touch || mouse) &&
           !m_content.request<Component::Base>("Gamepad", "id"))
  {
    // With no controller left, a dialog, a lock or a menu would wait for a
    // gamepad forever: the pointer takes over in every status.
    chosen = touch ? Input_mode::touchscreen : Input_mode::mouse;
  }
  if (chosen)
  {
    set_mode(*chosen);
    if (*chosen != current)
      emit("Input_mode", "changed");
  }

  if (mode() == Input_mode::gamepad &&
      (gamepad || m_content.value<Direction>(STICK_DIRECTION) != Vector(0, 0)))
    m_content.get<Seconds>(CLOCK_LATEST_ACTIVE)->set(now());
}

void Input::update_keys_on(const Event& event)
{
  const auto index = static_cast<std::size_t>(event.value());
  if (index >= m_keys.size())
    return;
  if (event.type() == T::KEY_DOWN || event.type() == T::BUTTON_DOWN)
  {
    m_keys[index] = true;
    m_pressed_in_frame[index] = true;
  }
  else if (event.type() == T::KEY_UP || event.type() == T::BUTTON_UP)
    m_keys[index] = false;
}

void Input::release_all_keys()
{
  if (held(V::UP_ARROW) || held(V::DOWN_ARROW) || held(V::LEFT_ARROW) || held(V::RIGHT_ARROW))
    m_dpad_released = true;
  m_keys.fill(false);
  m_fullscreen_chord = false;
}

void Input::handle_exit_pause_speed(const Event& event)
{
  const auto& game_status = status();
  if (is_one_of(event, {pattern(T::KEY_UP, V::ESCAPE), pattern(T::KEY_UP, V::ANDROID_BACK),
                        pattern(T::BUTTON_UP, V::START), pattern(T::BUTTON_UP, V::SELECT)}))
    emit("Game", "escape");
  // The window closed, or a signal asked the program to end: the player's
  // way out, which keeps the game as Quit does (File_IO::write_for_exit).
  if (event == pattern(T::WINDOW, V::EXIT))
  {
    emit("Game", "exit");
    emit("Game", "closed");
  }
  // Every line of talk can be cut short, wherever the logic runs it: in
  // a lock, a cutscene and the player's own actions (a Look's remark). In a
  // cutscene Space skips the line on screen, and counts toward skipping the
  // scene only without one: pressed to skip lines, it never skips the scene.
  if (game_status->is(Status::idle, Status::cutscene, Status::locked) &&
      is_one_of(event, {pattern(T::KEY_UP, V::SPACE), pattern(T::BUTTON_DOWN, V::EAST),
                        pattern(T::BUTTON_DOWN, V::SOUTH), pattern(T::TOUCH_DOWN, V::LEFT),
                        pattern(T::MOUSE_DOWN, V::RIGHT)}))
  {
    const bool line_shown = m_content.request<Component::Image>("Comment_0", "image") != nullptr;
    if (game_status->is(Status::cutscene) && event == pattern(T::KEY_UP, V::SPACE) && !line_shown)
      emit("Game", "escape");
    else
      emit("Game", "skip_dialog");
  }

  if (is_one_of(event, {pattern(T::MOUSE_DOWN, V::RIGHT), pattern(T::KEY_DOWN, V::SPACE)}))
    m_content.set<Seconds>("Skip_or_speed", "time", now());
  else if (is_one_of(event, {pattern(T::MOUSE_UP, V::RIGHT), pattern(T::KEY_UP, V::SPACE)}))
  {
    remove("Skip_or_speed", "time", true);
    receive("Time", "speedup");
    receive("Time", "speedup_wanted");
  }

  if (event == pattern(T::WINDOW, V::FOREGROUND) && game_status->is(Status::pause))
    game_status->pop();
  if (event == pattern(T::WINDOW, V::BACKGROUND) && !game_status->is(Status::pause))
    game_status->push(Status::pause);

  if (event == pattern(T::TOUCH_DOWN, V::LEFT) && in_speedup_corner(event))
  {
    emit("Time", "speedup");
    emit("Time", "speedup_wanted");
  }
  else if (event == pattern(T::TOUCH_UP, V::LEFT))
  {
    receive("Time", "speedup");
    receive("Time", "speedup_wanted");
  }
}

void Input::update_window(const Event& event)
{
  // Alt+Enter counts on Enter's release when Alt was down at Enter's press,
  // as that press's own event says: a quick chord often lets Alt go first
  // (Alt down, Enter down, Alt up, Enter up, all in one frame).
  if (event == pattern(T::KEY_DOWN, V::ENTER))
    m_fullscreen_chord = event.alt();
  else if (event == pattern(T::KEY_UP, V::ENTER) && std::exchange(m_fullscreen_chord, false))
  {
    m_content.get<Component::Boolean>("Window", "fullscreen")->toggle();
    emit("Window", "toggle_fullscreen");
  }
  // An empty window cannot be drawn into, and its size would be saved in
  // the configuration. The size kept is the window's: full screen has the
  // display's, and leaves the window's for the way back, now or at the
  // next start.
  if (event == pattern(T::WINDOW, V::RESIZED) && event.x() >= 1 && event.y() >= 1)
  {
    if (!m_content.value<Component::Boolean>("Window", "fullscreen"))
    {
      m_content.get<Component::Simple<int>>("Window", "width")->set(event.x());
      m_content.get<Component::Simple<int>>("Window", "height")->set(event.y());
    }
    emit("Window", "rescaled");
  }
}

void Input::update_mouse(const Event& event)
{
  if (event == pattern(T::MOUSE_DOWN, V::RIGHT))
    emit("Cursor", "right_clicked");
  if (event.type() == T::MOUSE_WHEEL)
    emit("Cursor", event.value() == V::UP_ARROW ? "wheel_up" : "wheel_down");
  if (event != pattern(T::MOUSE_DOWN, V::LEFT))
    return;
  move_cursor(event);
  emit("Cursor", "clicked");
}

void Input::update_touchscreen(const Event& event)
{
  if (event != pattern(T::TOUCH_DOWN, V::LEFT) || in_speedup_corner(event))
    return;
  move_cursor(event);
  emit("Cursor", "clicked");
}

} // namespace Tavlin::System
