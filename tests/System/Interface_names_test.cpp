#include <Tavlin/System/Interface_names.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Tavlin::System
{
namespace
{

TEST(Interface_names, selector_images_give_their_action_by_the_ending)
{
  struct Case
  {
    const char* image;
    std::optional<std::string> action;
  };
  const Case cases[] = {
    {"red_door_take_label", "red_door_take"},
    {"red_door_take_label_back", "red_door_take"},
    {"red_door_take_button_back", "red_door_take"},
    // Object ids that contain the markers themselves.
    {"red_button_take_label", "red_button_take"},
    {"wine_label_look_button_back", "wine_label_look"},
    {"old_label_use_label_back", "old_label_use"},
    // Fading copies, gamepad letters, room objects and bare endings name no action.
    {"red_door_take_label_old", std::nullopt},
    {"red_door_take_button_back_old", std::nullopt},
    {"red_door_take_button", std::nullopt},
    {"lift_button", std::nullopt},
    {"_label", std::nullopt},
    {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(selector_action_id(c.image), c.action) << c.image;
}

TEST(Interface_names, action_ids_split_at_the_last_underscore)
{
  using Split = std::optional<std::pair<std::string, std::string>>;
  EXPECT_EQ(split_action_id("red_door_take"), Split(std::pair("red_door", "take")));
  EXPECT_EQ(split_action_id("door_look"), Split(std::pair("door", "look")));
  EXPECT_EQ(split_action_id("_look"), Split(std::pair("", "look")));
  EXPECT_EQ(split_action_id("door"), std::nullopt);
}

// The interface reads back the number the logic gave, whole, so that
// notifications stack in the order they came.
TEST(Interface_names, notifications_read_back_their_number)
{
  for (const int n : {0, 7, 12, 2147483647})
    EXPECT_EQ(notification_number(notification_entity(n)), n) << n;
  for (const char* other : {"Notification_", "Notification", "Note_3", ""})
    EXPECT_EQ(notification_number(other), 0) << other;
}

} // namespace
} // namespace Tavlin::System
