/*
 * Exercises a menu built as a tree of nodes, each with an optional image, a position and children.
 * A node may hold several images, one of them current, and then acts as a setting whose values can
 * be stepped through. A node must be split before its children are reached by index. The tests
 * follow two things that can differ: which image is current, and which images are switched on.
 */
#include "support/fatal.hpp"
#include "support/image_core.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Menu.hpp>
#include <Tavlin/Component/Position.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Tavlin::Point;
using Tavlin::Component::Absolute_position;
using Tavlin::Component::Image;
using Tavlin::Component::Menu;
using Tavlin::Component::Split_direction;
using Tavlin::Test::box_image;

// The tests use the entity name and not the place, so one fixed point serves all nodes.
std::shared_ptr<Absolute_position> position(const std::string& entity)
{
  return std::make_shared<Absolute_position>(entity, "position", Point(0, 0), true);
}

// Settings menu: a vertical list of a title, a button holding its icon, a
// text block of one line (a node without image) and the "Text_speed" row.
struct Menu_settings : ::testing::Test
{
  Menu menu{"settings", "menu"};
  std::vector<std::shared_ptr<Image>> speeds = {
    box_image("Text_speed_Slow"), box_image("Text_speed_Medium_speed"), box_image("Text_speed_Fast")};
  std::shared_ptr<Image> title = box_image("title");
  std::shared_ptr<Image> button = box_image("back_button");
  std::shared_ptr<Image> icon = box_image("back_icon");

  Menu_settings()
  {
    // Creates the four children that the indexing below relies on; a node can be split just once.
    menu.split(Split_direction::VERTICAL, 4);
    menu[0].init(title, position("title"));
    menu[1].init(button, position("back_button"));
    // A node may have both an image and a child, here the button with its icon.
    menu[1].split(Split_direction::SINGLE_CHILD, 1);
    menu[1][0].init(icon, position("back_icon"));
    // init() sets the first value, which is current at the start, and add() appends the others in
    // stepping order. Image names are the setting, an underscore and the value; "Medium_speed" has
    // an underscore of its own, so the value is not simply what follows the last one.
    menu[3].init(speeds[0], position("Text_speed"));
    menu[3].add(speeds[1]);
    menu[3].add(speeds[2]);
    // All flags start off, so a flag seen on later was set by the test or by the menu.
    for (const auto& speed : speeds)
      speed->on() = false;
  }

  std::vector<bool> speeds_on() const
  {
    return {speeds[0]->on(), speeds[1]->on(), speeds[2]->on()};
  }
};

TEST(Menu, NewMenuIsOneEmptyNodeSplitOnce)
{
  Menu menu("exit", "menu");
  EXPECT_EQ(menu.nb_children(), 0u);
  EXPECT_FALSE(menu.root().has_image());
  EXPECT_EQ(menu.root().direction(), Split_direction::NO_SPLIT);

  menu.split(Split_direction::VERTICAL, 3);
  ASSERT_EQ(menu.nb_children(), 3u);
  EXPECT_EQ(menu.root().direction(), Split_direction::VERTICAL);
  for (std::size_t i = 0; i < 3; ++i)
  {
    menu[i].init(box_image("row" + std::to_string(i)), position("row"));
    EXPECT_EQ(menu[i].nb_children(), 0u);
  }
  EXPECT_EQ(menu[2].image()->entity(), "row2");
  EXPECT_EQ(menu[2].position()->entity(), "row");

  EXPECT_FATAL(menu.split(Split_direction::HORIZONTAL, 2), "Trying to split already splitted vertex");
  Menu empty_split("exit", "menu");
  // A split into no children still uses up the node's one split, so the second call is fatal
  // although there is nothing to index.
  empty_split.split(Split_direction::HORIZONTAL, 0);
  EXPECT_FATAL(empty_split.split(Split_direction::HORIZONTAL, 0),
               "Trying to split already splitted vertex");
}

TEST_F(Menu_settings, TextSpeedStepsBothWaysAndWrapsOrStopsAtItsEnds)
{
  // Selecting a value by name moves the current image but switches nothing on or off, unlike a
  // step with increment() or decrement().
  menu.update_setting("Text_speed", "Fast");
  EXPECT_EQ(menu[3].image(), speeds[2]);
  EXPECT_EQ(speeds_on(), (std::vector<bool>{false, false, false})) << "on flags untouched";

  // Stands for the menu being shown with "Fast" current. From here a successful step switches the
  // old image off and the new one on and returns the new value, while a refused step returns an
  // empty string and changes neither.
  speeds[2]->on() = true;
  EXPECT_EQ(menu.increment("Text_speed", false), "") << "at its end";
  EXPECT_EQ(speeds_on(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(menu.increment("Text_speed", true), "Slow");
  EXPECT_EQ(speeds_on(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(menu.decrement("Text_speed", false), "") << "at its end";
  EXPECT_EQ(menu.decrement("Text_speed", true), "Fast");
  EXPECT_EQ(speeds_on(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(menu.decrement("Text_speed", false), "Medium_speed");
  EXPECT_EQ(menu[3].image(), speeds[1]);
}

TEST_F(Menu_settings, UnknownSettingsAndValues)
{
  EXPECT_EQ(menu.increment("Music_volume", true), "");
  EXPECT_EQ(menu.increment("title", true), "") << "a single image is no setting";
  // On a node with a single image the call does nothing, whatever the value. On a real setting a
  // value that is not among its images is fatal.
  menu.update_setting("title", "anything");
  EXPECT_EQ(menu[3].image(), speeds[0]);
  EXPECT_FATAL(menu.update_setting("Text_speed", "Instant"),
               "Value Instant not found in setting Text_speed");
}

TEST_F(Menu_settings, HideSwitchesOffTheCurrentImages)
{
  // Switched on while not current. hide() touches current images, so this flag outlives it,
  // whereas "Fast" goes off.
  speeds[1]->on() = true;
  menu.update_setting("Text_speed", "Fast");
  speeds[2]->on() = true;
  menu.hide();
  EXPECT_FALSE(title->on());
  EXPECT_FALSE(button->on());
  EXPECT_FALSE(icon->on());
  EXPECT_EQ(speeds_on(), (std::vector<bool>{false, true, false}));
}

TEST_F(Menu_settings, ApplyVisitsTheImagesOfLeavesAndButtons)
{
  std::vector<std::string> visited;
  // A parent comes before its child, the node without image is skipped, and the setting gives just
  // its current image.
  menu.apply([&](const std::shared_ptr<Image>& image) { visited.push_back(image->entity()); });
  EXPECT_EQ(visited, (std::vector<std::string>{"title", "back_button", "back_icon",
                                               "Text_speed_Slow"}));
}

} // namespace
