/*
 * Checks Event as a key and as text. Equality and order look at the type first and then the value,
 * leaving out the two coordinates, so the same key pressed at two positions counts as one event.
 * The truth value depends on the type alone. The text forms cover whole events as well as single
 * enum numbers, including numbers without a name.
 */
#include <Tavlin/Utils/event.hpp>

#include <gtest/gtest.h>

#include <sstream>

using namespace Tavlin;

TEST(Event, ComparesTypeAndValueOnly)
{
  Event escape(Event_type::KEY_DOWN, Event_value::ESCAPE, 10, 20);
  EXPECT_EQ(escape, Event(Event_type::KEY_DOWN, Event_value::ESCAPE, 0, 0));
  EXPECT_FALSE(escape == Event(Event_type::KEY_UP, Event_value::ESCAPE, 10, 20));
  // Z comes after A, yet this event is the smaller one because the type decides before the value
  // is looked at.
  EXPECT_LT(Event(Event_type::KEY_DOWN, Event_value::Z, 0, 0), Event(Event_type::KEY_UP, Event_value::A, 0, 0));
  EXPECT_LT(Event(Event_type::KEY_DOWN, Event_value::A, 9, 9), Event(Event_type::KEY_DOWN, Event_value::B, 0, 0));
  EXPECT_FALSE(Event(Event_type::KEY_DOWN, Event_value::A, 0, 0) < Event(Event_type::KEY_DOWN, Event_value::A, 5, 5));
}

TEST(Event, OnlyEmptyIsFalse)
{
  EXPECT_FALSE(Event(Event_type::EMPTY, Event_value::EXIT, 1, 1));
  EXPECT_TRUE(Event(Event_type::UNUSED, Event_value::NONE, -1, -1));
}

TEST(Event, Texts)
{
  EXPECT_EQ(Event(Event_type::MOUSE_DOWN, Event_value::LEFT, 960, 540).to_string(),
            "Event(MOUSE_DOWN, LEFT, 960, 540)");
  // The short form needs both EMPTY and NONE, whatever the coordinates; EMPTY with another value
  // is written out in full.
  EXPECT_EQ(Event(Event_type::EMPTY, Event_value::NONE, 5, 5).to_string(), "Event(null)");
  EXPECT_EQ(Event(Event_type::EMPTY, Event_value::EXIT, -1, -1).to_string(), "Event(EMPTY, EXIT, -1, -1)");

  struct Case
  {
    int number;
    const char* value_text;
    const char* type_text;
  };
  // Each number is read once as a value and once as a type, which fixes the numbering of both
  // enums. The letters run from 27 to 52 and F1 to F12 from 53 to 64, so an entry inserted earlier
  // would shift them. Numbers without a name print as WTF.
  for (const Case& c : {Case{0, "NONE", "EMPTY"}, Case{3, "WTF", "MOUSE_DOWN"}, Case{4, "WTF", "MOUSE_MOVE"},
                        Case{12, "ENTER", "WTF"}, Case{13, "ESCAPE", "WTF"}, Case{16, "LEFT_ARROW", "STICK_MOVE"},
                        Case{17, "RIGHT_ARROW", "MOUSE_WHEEL"}, Case{18, "DOWN_ARROW", "WTF"}, Case{26, "SELECT", "WTF"}, Case{27, "A", "WTF"},
                        Case{52, "Z", "WTF"}, Case{53, "F1", "WTF"}, Case{64, "F12", "WTF"}, Case{65, "WTF", "WTF"},
                        Case{-1, "WTF", "WTF"}})
  {
    std::ostringstream value, type;
    value << static_cast<Event_value>(c.number);
    type << static_cast<Event_type>(c.number);
    EXPECT_EQ(value.str(), c.value_text) << c.number;
    EXPECT_EQ(type.str(), c.type_text) << c.number;
  }
}
