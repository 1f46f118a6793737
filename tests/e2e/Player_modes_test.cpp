#include "e2e/player.hpp"

#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace Tavlin;
using Tavlin::Test::Frame_harness;
using Tavlin::Test::input_mode;
using Tavlin::Test::Player;
using Tavlin::Test::status;
using Tavlin::Test::Whole_engine;
using Text = Component::Simple<std::string>;

namespace
{

// "quick " before a pointer's name: its presses are released within the frame.
bool quick(const std::string& mode)
{
  return mode.starts_with("quick ");
}

Input_mode mode_of(const std::string& mode)
{
  if (mode.ends_with("touchscreen"))
    return Input_mode::touchscreen;
  return mode.ends_with("mouse") ? Input_mode::mouse : Input_mode::gamepad;
}

std::unique_ptr<Player> player_of(const std::string& mode, Frame_harness& h)
{
  h.quick_presses(quick(mode));
  switch (mode_of(mode))
  {
  case Input_mode::touchscreen:
    return Tavlin::Test::make_touch_player(h);
  case Input_mode::mouse:
    return Tavlin::Test::make_mouse_player(h);
  default:
    return Tavlin::Test::make_gamepad_player(h);
  }
}

class Player_modes : public testing::TestWithParam<std::string>
{
};

} // namespace

// Each player, on the sample game's first room: skips the opening scene,
// walks, acts on an object by its verbs, sees a window, opens and leaves the
// menu, with the game in the player's input mode throughout.
TEST_P(Player_modes, play_the_first_room)
{
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  auto player = player_of(GetParam(), h);
  const Input_mode mode = mode_of(GetParam());
  auto& c = h.content();

  player->skip_cutscene();
  ASSERT_TRUE(h.wait_until([&] { return status(h.content()) == Status::idle; }, 60 * 10));
  EXPECT_EQ(c.value<Text>("Game", "current_room"), "yard");

  player->walk_to(900, 950);
  EXPECT_EQ(input_mode(h.content()), mode);
  const Point at = c.value<Component::Position>("mara_body", "position");
  EXPECT_LT(std::abs(at.x() - 900), 60);

  player->act("bell", "move");
  // The bell rings once the walk to it has ended.
  EXPECT_TRUE(h.wait_until([&] { return c.value<Component::Simple<int>>("bell_rings", "value") == 1; }, 60 * 10));

  // Back from the bell, near the board.
  player->walk_to(1150, 900);
  player->act("notice_board", "look");
  player->dismiss_window();
  EXPECT_EQ(status(h.content()), Status::idle);
  EXPECT_EQ(input_mode(h.content()), mode);

  player->open_menu();
  EXPECT_EQ(c.value<Text>("Game", "current_menu"), "Exit");
  player->menu_choose("Ok_alone");
  ASSERT_TRUE(h.wait_until([&] { return status(h.content()) == Status::idle; }, 120));
  EXPECT_EQ(input_mode(h.content()), mode);
}

INSTANTIATE_TEST_SUITE_P(Sample_game, Player_modes,
                         testing::Values("touchscreen", "gamepad", "quick mouse", "quick touchscreen"));
