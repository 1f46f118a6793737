/*
 * Checks how Gamepad_info settles on a label family and the ok_down flag, and how gamepad_label
 * turns these into button names. A pad described by two numbers and a name has both worked out
 * from the name, while one restored from saved settings takes them as given. The label then
 * follows from the family and the button's position, and is empty where there is none to show.
 */
#include <Tavlin/Utils/gamepad.hpp>

#include <gtest/gtest.h>

using namespace Tavlin;

TEST(Gamepad_info, LabelsAndConfirmButtonFromName)
{
  struct Case
  {
    const char* name;
    Gamepad_labels labels;
    bool ok_down;
  };
  // The numbers stay the same throughout, so the name alone decides. Matching minds case, as the
  // lowercase "playstation" finds nothing, and also place, as a name that merely ends in
  // "Nintendo" gets NO_LABEL. Where two rules could apply, one wins: the SN30 name gives NINTENDO
  // despite its "PS4", while "Xbox" wins over the same first word.
  for (const Case& c : {Case{"Xbox 360 Controller", Gamepad_labels::XBOX, true},
                        Case{"Steam Virtual Gamepad", Gamepad_labels::XBOX, true},
                        Case{"Nintendo Switch Pro Controller", Gamepad_labels::NINTENDO, false},
                        Case{"Pro Controller by Nintendo", Gamepad_labels::NO_LABEL, true},
                        Case{"8BitDo SN30 PS4 mode", Gamepad_labels::NINTENDO, false},
                        Case{"8BitDo Xbox layout", Gamepad_labels::XBOX, true},
                        Case{"Sony PS4 Controller", Gamepad_labels::PLAYSTATION, true},
                        Case{"Sony PlayStation Controller", Gamepad_labels::PLAYSTATION, true},
                        Case{"generic playstation pad", Gamepad_labels::NO_LABEL, true},
                        Case{"", Gamepad_labels::NO_LABEL, true}})
  {
    Gamepad_info info(1, 2, c.name);
    EXPECT_EQ(info.labels, c.labels) << c.name;
    EXPECT_EQ(info.ok_down, c.ok_down) << c.name;
    EXPECT_EQ(info.name, c.name);
  }
}

TEST(Gamepad_info, Identity)
{
  Gamepad_info none(0, 0, "Default controller");
  EXPECT_EQ(none.id, "0:0");
  EXPECT_EQ(none.labels, Gamepad_labels::NO_LABEL);
  EXPECT_TRUE(none.ok_down);
  // The id is the two numbers in decimal, joined by a colon, without padding.
  EXPECT_EQ(Gamepad_info(45, 7, "x").id, "45:7");
  EXPECT_EQ(Gamepad_info(65535, 654, "x").id, "65535:654");

  Gamepad_info saved("1118:654", Gamepad_labels::PLAYSTATION, false);
  EXPECT_EQ(saved.id, "1118:654");
  // The saved form has no name to go by, so it gets this fixed one, and the family and flag come
  // straight from the arguments.
  EXPECT_EQ(saved.name, "Saved controller");
  EXPECT_EQ(saved.labels, Gamepad_labels::PLAYSTATION);
  EXPECT_FALSE(saved.ok_down);
}

TEST(Gamepad_info, Labels)
{
  Gamepad_info xbox("1:1", Gamepad_labels::XBOX, true);
  Gamepad_info nintendo("1:1", Gamepad_labels::NINTENDO, false);
  Gamepad_info playstation("1:1", Gamepad_labels::PLAYSTATION, true);
  Gamepad_info plain("1:1", Gamepad_labels::NO_LABEL, true);
  EXPECT_EQ(gamepad_label(xbox, Event_value::SOUTH), "A");
  EXPECT_EQ(gamepad_label(xbox, Event_value::NORTH), "Y");
  EXPECT_EQ(gamepad_label(nintendo, Event_value::SOUTH), "B");
  // The same letter sits elsewhere in each family: Y is NORTH for XBOX but WEST for NINTENDO, so a
  // letter alone doesn't tell the position.
  EXPECT_EQ(gamepad_label(nintendo, Event_value::WEST), "Y");
  // This family gives the name of a symbol, not a letter to print as it is.
  EXPECT_EQ(gamepad_label(playstation, Event_value::EAST), "Playstation_circle");
  // START has no label even in a family that labels its other buttons, so callers must cope with
  // an empty result.
  EXPECT_EQ(gamepad_label(xbox, Event_value::START), "");
  EXPECT_EQ(gamepad_label(plain, Event_value::SOUTH), "");
  // A label family number from a damaged configuration shows no labels.
  EXPECT_EQ(gamepad_label(Gamepad_info("1:1", static_cast<Gamepad_labels>(9), true), Event_value::SOUTH), "");
}
