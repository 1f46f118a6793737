#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace Tavlin
{

// What happened; the numbers are stable, the input system matches on them.
enum class Event_type : std::int32_t
{
  EMPTY,
  UNUSED,
  WINDOW,
  MOUSE_DOWN,
  MOUSE_MOVE,
  MOUSE_UP,
  TOUCH_DOWN,
  TOUCH_MOVE,
  TOUCH_UP,
  KEY_DOWN,
  KEY_UP,
  NEW_GAMEPAD,
  SWITCHED_GAMEPAD,
  REMOVED_GAMEPAD,
  BUTTON_DOWN,
  BUTTON_UP,
  STICK_MOVE,
  // A turn of the mouse's wheel, UP_ARROW or DOWN_ARROW.
  MOUSE_WHEEL
};

// What an event concerns. Keys and gamepad buttons share values (the d-pad
// gives the arrows), LEFT and RIGHT serve mouse buttons and sticks alike.
enum class Event_value : std::int32_t
{
  NONE,
  EXIT,
  RESIZED,
  BACKGROUND,
  FOREGROUND,
  LEFT,
  RIGHT,
  ALT,
  CTRL,
  SHIFT,
  TAB,
  ANDROID_BACK,
  ENTER,
  ESCAPE,
  SPACE,
  UP_ARROW,
  LEFT_ARROW,
  RIGHT_ARROW,
  DOWN_ARROW,
  NORTH,
  WEST,
  EAST,
  SOUTH,
  LEFT_SHOULDER,
  RIGHT_SHOULDER,
  START,
  SELECT,
  A, B, C, D, E, F, G, H, I, J, K, L, M,
  N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12
};

std::ostream& operator<<(std::ostream& stream, Event_type type);
std::ostream& operator<<(std::ostream& stream, Event_value value);

// One input event, independent of the platform. Events compare on type and
// value only, so that a pattern such as (KEY_DOWN, ESCAPE) matches wherever
// the event happened.
class Event
{
public:
  Event(Event_type type, Event_value value, std::int32_t x, std::int32_t y, bool alt = false)
    : m_type(type)
    , m_value(value)
    , m_x(x)
    , m_y(y)
    , m_alt(alt)
  {
  }

  Event_type type() const { return m_type; }
  Event_value value() const { return m_value; }
  std::int32_t x() const { return m_x; }
  std::int32_t y() const { return m_y; }
  // A key event made while an Alt key was down, as the platform recorded it
  // with the event: by the time the event is read, Alt may be up again.
  bool alt() const { return m_alt; }

  bool operator==(const Event& other) const
  {
    return m_type == other.m_type && m_value == other.m_value;
  }
  bool operator<(const Event& other) const
  {
    return m_type != other.m_type ? m_type < other.m_type : m_value < other.m_value;
  }
  // False only for EMPTY: the event source is read until it runs dry.
  explicit operator bool() const { return m_type != Event_type::EMPTY; }

  std::string to_string() const;

private:
  Event_type m_type;
  Event_value m_value;
  std::int32_t m_x;
  std::int32_t m_y;
  bool m_alt;
};

} // namespace Tavlin
