/*
 * Turns events into text for debugging. Event::to_string writes the type and the value through the
 * two stream operators, which look names up by the enumerators' numbers, so the tables have to
 * follow the order of the enumerations. Numbers that have no name print as "WTF" instead of
 * failing.
 */
#include <Tavlin/Utils/event.hpp>

#include <array>
#include <sstream>
#include <string_view>

namespace Tavlin
{

namespace
{

// The gamepad switch and removal, and the window's background and foreground
// values, have always printed as "WTF" in the debug texts; keep it so that
// logs stay comparable.
constexpr std::array<std::string_view, 18> type_texts = {
  "EMPTY", "UNUSED", "WINDOW", "MOUSE_DOWN", "MOUSE_MOVE", "MOUSE_UP", "TOUCH_DOWN", "TOUCH_MOVE",
  "TOUCH_UP", "KEY_DOWN", "KEY_UP", "NEW_GAMEPAD", "WTF", "WTF", "BUTTON_DOWN", "BUTTON_UP",
  "STICK_MOVE", "MOUSE_WHEEL"};

// One entry for each value before A, in order: the lookup below checks the number against
// first_letter, not against the size of this table.
constexpr std::array<std::string_view, 27> named_value_texts = {
  "NONE", "EXIT", "RESIZED", "WTF", "WTF", "LEFT", "RIGHT", "ALT", "CTRL", "SHIFT", "TAB",
  "ANDROID_BACK", "ENTER", "ESCAPE", "SPACE", "UP_ARROW", "LEFT_ARROW", "RIGHT_ARROW",
  "DOWN_ARROW", "NORTH", "WEST", "EAST", "SOUTH", "LEFT_SHOULDER", "RIGHT_SHOULDER", "START",
  "SELECT"};

constexpr int first_letter = static_cast<int>(Event_value::A);
constexpr int first_function_key = static_cast<int>(Event_value::F1);
constexpr int last_function_key = static_cast<int>(Event_value::F12);

} // namespace

std::ostream& operator<<(std::ostream& stream, Event_type type)
{
  // A negative number becomes a huge one here, so the single comparison with the size rejects it
  // too.
  auto number = static_cast<std::size_t>(type);
  return stream << (number < type_texts.size() ? type_texts[number] : "WTF");
}

std::ostream& operator<<(std::ostream& stream, Event_value value)
{
  int number = static_cast<int>(value);
  if (number >= 0 && number < first_letter)
    return stream << named_value_texts[static_cast<std::size_t>(number)];
  // Relies on the letters being consecutive from A, with F1 right after them: A + 2 prints "C".
  if (number >= first_letter && number < first_function_key)
    return stream << static_cast<char>('A' + (number - first_letter));
  if (number >= first_function_key && number <= last_function_key)
    return stream << 'F' << (number - first_function_key + 1);
  return stream << "WTF";
}

std::string Event::to_string() const
{
  // Both parts must be unset: an EMPTY event with another value is printed in full.
  if (m_type == Event_type::EMPTY && m_value == Event_value::NONE)
    return "Event(null)";
  std::ostringstream text;
  text << "Event(" << m_type << ", " << m_value << ", " << m_x << ", " << m_y << ")";
  return text.str();
}

} // namespace Tavlin
