#include "e2e/walkthrough.hpp"

#include <Tavlin/Component/Simple.hpp>

#include <gtest/gtest.h>

using Tavlin::Test::Frame_harness;
using Tavlin::Test::Walkthrough;
using Tavlin::Test::Whole_engine;

TEST(Walkthrough, the_sample_game_is_won_by_mouse)
{
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  auto mouse = Tavlin::Test::make_mouse_player(h);
  Walkthrough walk(h, *mouse);
  walk.play_to_the_end();
}

namespace
{

Tavlin::Input_mode input_mode(Frame_harness& h)
{
  return h.content().value<Tavlin::Component::Simple<Tavlin::Input_mode>>(Tavlin::INTERFACE_INPUT_MODE);
}

} // namespace

TEST(Walkthrough, the_sample_game_is_won_by_touch)
{
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  auto touch = Tavlin::Test::make_touch_player(h);
  Walkthrough walk(h, *touch);
  walk.play_to_the_end();
  EXPECT_EQ(input_mode(h), Tavlin::Input_mode::touchscreen);
}

// One game played with the mouse, then the controller, then the touch
// screen: the game follows the device in the player's hand.
TEST(Walkthrough, the_input_mode_follows_the_device_in_hand)
{
  using Tavlin::Input_mode;
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  auto mouse = Tavlin::Test::make_mouse_player(h);
  auto gamepad = Tavlin::Test::make_gamepad_player(h);
  auto touch = Tavlin::Test::make_touch_player(h);
  Walkthrough walk(h, *mouse);
  ASSERT_NO_FATAL_FAILURE(walk.opening());
  ASSERT_NO_FATAL_FAILURE(walk.ring_bell());
  EXPECT_EQ(input_mode(h), Input_mode::mouse);

  walk.switch_player(*gamepad);
  ASSERT_NO_FATAL_FAILURE(walk.talk_to_keeper());
  EXPECT_EQ(input_mode(h), Input_mode::gamepad);
  EXPECT_TRUE(h.content().request<Tavlin::Component::Base>("Gamepad", "id"));
  ASSERT_NO_FATAL_FAILURE(walk.read_notice());
  ASSERT_NO_FATAL_FAILURE(walk.workshop());
  EXPECT_EQ(input_mode(h), Input_mode::gamepad);

  walk.switch_player(*touch);
  ASSERT_NO_FATAL_FAILURE(walk.fill_can());
  EXPECT_EQ(input_mode(h), Input_mode::touchscreen);
  ASSERT_NO_FATAL_FAILURE(walk.soak_wick());
  ASSERT_NO_FATAL_FAILURE(walk.open_tower());
  ASSERT_NO_FATAL_FAILURE(walk.light_lantern());
  EXPECT_EQ(input_mode(h), Input_mode::touchscreen);
}
