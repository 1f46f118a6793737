/*
 * Checks how the code lock's window lights the chosen button and how it grows in and shrinks away.
 * Each test raises signals in the store, runs System::Code_lock for one update and reads the
 * resulting pictures back. That part alone is run, so the tests advance the window's animation by
 * hand with explicit times. The window and its buttons are reached through Game and the colour
 * through the player's name, and a missing entry on either path is expected to be fatal.
 */
#include "System/interface_world.hpp"

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Depth.hpp>

#include <cmath>
#include <numbers>

namespace Tavlin::Test
{
namespace
{

// A 600 × 400 lock centred on (960, 540) with its first button at
// x 100 to 180 and y 50 to 90, shown through Game:window and Game:code.
class Code_window : public Interface_world
{
protected:
  Code_window()
  {
    auto lock = c().set<Component::Image>("lock", "image", 600, 400, 50, 50, 50, 255);
    lock->set_relative_origin(0.5, 0.5);
    // Hidden at first, so that finding it on later proves that show_window switched it on.
    lock->on() = false;
    c().set<Component::Absolute_position>("lock", "position", Point(960, 540), true);
    auto code = c().set<Component::Code>("lock", "code");
    code->add_button("1", 100, 50, 80, 40);
    code->add_button("2", 300, 50, 80, 40);
    code->hover(Component::Code::no_pointer, Component::Code::no_pointer);
    c().set<Component::Variable>("Game", "window", lock);
    c().set<Component::Variable>("Game", "code", code);
    c().set<Text>("Player", "name", "hero");
    c().set<Text>("hero", "color", "FF8000");
  }
  std::shared_ptr<Component::Image> lock() { return image("lock"); }
  std::shared_ptr<Component::Image> hover() { return c().request<Component::Image>("Code_hover", "image"); }
};

TEST_F(Code_window, the_hovered_button_is_lit_in_the_player_colour)
{
  c().emit("Code", "hover");
  ui.part<System::Code_lock>().update(false);
  ASSERT_TRUE(hover());
  EXPECT_EQ(hover()->width(), 80);
  EXPECT_EQ(hover()->height(), 40);
  // The lock's top left corner is (960 − 300, 540 − 200) = (660, 340), and button 1 adds (100,
  // 50). Button 2 would give (960, 390).
  EXPECT_EQ(position("Code_hover"), Point(760, 390));
  EXPECT_EQ(hover()->z(), Depth::panel_detail);
  EXPECT_EQ(hover()->collision(), Collision_type::UNCLICKABLE);
  // The update uses the signal up, so the next one runs with no hover reported.
  EXPECT_FALSE(c().signal("Code", "hover"));

  // The mouse left the buttons: gone; a gamepad's choice stays lit.
  ui.part<System::Code_lock>().update(false);
  EXPECT_FALSE(hover());
  mode(Input_mode::gamepad);
  c().emit("Code", "hover");
  ui.part<System::Code_lock>().update(false);
  ui.part<System::Code_lock>().update(false);
  EXPECT_TRUE(hover());

  c().remove("hero", "color");
  c().emit("Code", "hover");
  EXPECT_FATAL(ui.part<System::Code_lock>().update(false), "Cannot find hero:color");
}

TEST_F(Code_window, the_window_grows_in_and_shrinks_away)
{
  clock(2);
  c().emit("Interface", "show_window");
  ui.part<System::Code_lock>().update(false);
  EXPECT_TRUE(lock()->on());
  auto grow = c().get<Component::GUI_animation>("lock", "animation");
  grow->update(2.125);
  // The animation runs from 2 to 2.25, so 2.125 is half way: u is about 0.841, and 255 × u, about
  // 214.4, is cut to 214.
  const double u = std::sqrt(std::sin(std::numbers::pi / 4));
  EXPECT_NEAR(lock()->scale(), u, 1e-9);
  EXPECT_EQ(lock()->alpha(), int(255 * u));
  EXPECT_EQ(lock()->alpha(), 214);

  // A hover while it grows is drawn at full size at once.
  c().emit("Code", "hover");
  // Following the window's present scale of 0.841, the button would be 67 pixels wide and start
  // near (792, 414).
  ui.part<System::Code_lock>().update(false);
  EXPECT_EQ(hover()->width(), 80);
  EXPECT_EQ(position("Code_hover"), Point(760, 390));

  EXPECT_FALSE(grow->update(2.25));
  EXPECT_EQ(lock()->scale(), 1);
  EXPECT_EQ(lock()->alpha(), 255);

  // Opened and closed in one frame: it ends hidden.
  c().remove("lock", "animation");
  c().emit("Interface", "show_window");
  c().emit("Interface", "hide_window");
  ui.part<System::Code_lock>().update(false);
  EXPECT_FALSE(c().get<Component::GUI_animation>("lock", "animation")->update(2.5));
  EXPECT_EQ(lock()->scale(), 0);
  EXPECT_FALSE(lock()->on());

  c().remove("Game", "window");
  c().emit("Interface", "hide_window");
  EXPECT_FATAL(ui.part<System::Code_lock>().update(false), "Cannot find Game:window");
}

} // namespace
} // namespace Tavlin::Test
