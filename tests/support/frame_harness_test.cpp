/*
 * Drives a headless game frame by frame to show that the harness gives a new game's store, a clock
 * that moves by the given frame lengths, and a count of loading callbacks.
 */
#include "support/frame_harness.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

using namespace Tavlin;

TEST(Frame_harness, runs_the_added_systems_on_a_store_of_a_new_game_with_a_manual_clock)
{
  Tavlin::Test::Frame_harness harness("engine_game");
  EXPECT_TRUE(Packaged_asset_manager::served().exists("data/init.yaml"));
  EXPECT_EQ(harness.content().get<Component::Status>(GAME_STATUS)->value(), Status::locked);
  EXPECT_TRUE(harness.content().signal("Game", "just_launched"));

  harness.add<System::Time>();
  harness.frame(0.5);
  harness.frames(3, 0.25);
  // One frame of 0.5 and three of 0.25 make 0.5 + 0.75 = 1.25.
  EXPECT_NEAR(harness.content().value<Component::Simple<double>>(CLOCK_TIME), 1.25, 1e-9);
  EXPECT_TRUE(harness.time().sleeps.empty());

  harness.content().get<Component::Simple<std::function<void()>>>("Game", "loading_callback")->value()();
  EXPECT_EQ(harness.loading_calls(), 1);
}
