#include "System/animation_world.hpp"

#include <Tavlin/Component/Signal.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::Animation_world;
namespace C = Tavlin::Component;

namespace
{

struct Step
{
  double t;
  std::optional<Status> status = std::nullopt;
  bool new_room = false;
};

struct Driver_case
{
  const char* name;
  std::vector<Step> steps;
  // Animation frames run by the last step.
  std::size_t frames;
};

} // namespace

TEST(Animation_system, runs_one_animation_frame_per_elapsed_tick_outside_pause_and_menus)
{
  const double tick = 1.0 / 12;
  const std::vector<Driver_case> cases = {
    {"a second", {{0.0}, {1.0}}, 12},
    {"within one tick", {{1.0}, {1.05}}, 0},
    {"paused", {{1.0}, {2.0, Status::pause}}, 0},
    {"in a menu", {{1.0}, {2.0, Status::in_menu}}, 0},
    // The world's clock stands still in both, but not in the frame that
    // opened them: its ticks run afterwards.
    {"after a pause, the tick its first frame counted", {{1.0}, {1.0 + tick, Status::pause}, {1.0 + tick}}, 1},
    {"after a menu, the tick its first frame counted", {{1.0}, {1.0 + tick, Status::in_menu}, {1.0 + tick}}, 1},
    {"time going back", {{2.0}, {1.0}}, 0},
    {"counting on after time went back", {{2.0}, {1.0}, {1.0 + tick}}, 1},
    {"a room loaded without an elapsed tick", {{1.0}, {1.0, std::nullopt, true}}, 1},
    {"a room loaded with elapsed ticks", {{1.0}, {2.0, std::nullopt, true}}, 12},
  };
  for (const Driver_case& test : cases)
  {
    SCOPED_TRACE(test.name);
    Animation_world world;
    auto counter = world.counter();
    std::size_t before = 0;
    for (const Step& step : test.steps)
    {
      before = counter->current();
      if (step.status)
        world.set_status(*step.status);
      if (step.new_room)
        world.content.emit("Game", "in_new_room");
      world.at(step.t);
      if (step.status)
        world.pop_status();
      EXPECT_FALSE(world.content.signal("Game", "in_new_room"));
    }
    EXPECT_EQ(counter->current() - before, test.frames);
  }
}

TEST(Animation_system, a_new_room_frame_remixes_the_music_and_switches_on_stateful_sprites)
{
  Animation_world world;
  auto lamp = world.sprite("lamp", 3, true);
  auto tree = world.sprite("tree", 3, true);
  lamp->on() = tree->on() = false;
  world.content.set<C::Simple<std::string>>("lamp", "state", "lit");
  world.content.set<C::Simple<int>>("tree", "state", 1);
  world.at(1.0);
  EXPECT_FALSE(lamp->on());
  EXPECT_FALSE(world.content.signal("Music", "adjust_mix"));

  world.content.emit("Game", "in_new_room");
  world.at(1.0);
  EXPECT_TRUE(lamp->on());
  EXPECT_FALSE(tree->on());
  EXPECT_TRUE(world.content.signal("Music", "adjust_mix"));
}

// While a room is read the spinner turns once per tick of the game's clock;
// the world's clock stands still meanwhile, and its animations neither move
// nor have ticks to make up.
TEST(Animation_system, the_loading_spinner_turns_once_per_tick_of_the_games_clock)
{
  Animation_world world;
  auto spinner = world.sprite("Loading_spin", 8, true);
  auto counter = world.counter();
  world.content.get<C::Simple<double>>(CLOCK_TIME)->set(1.0);
  EXPECT_TRUE(world.animation.run_loading());
  EXPECT_FALSE(world.animation.run_loading());
  EXPECT_EQ(spinner->current(), 1u);

  world.harness.frame(0);
  EXPECT_EQ(counter->current(), 0u);
}

TEST(Animation_system, requests_are_gone_after_the_first_animation_frame_that_serves_them)
{
  Animation_world world;
  Tavlin::Test::add_character(world.content, "hero", {100, 250});
  auto sprite = world.sprite("clock", 20, true);
  sprite->on() = false;
  world.content.emit("clock", "start_animation");
  world.content.emit("hero", "start_talking");
  world.content.emit("hero", "stop_walking");
  world.content.emit("hero", "set_hidden");
  world.content.set<C::Simple<std::string>>("hero", "set_state", "seated");
  world.content.set<C::Absolute_position>("hero", "lookat", Point(0, 0), true);

  // Twelve animation frames run in this frame: the first serves the
  // requests, so the sprite started then is held for one tick only.
  world.at(1.0);
  for (const char* name : {"start_animation", "start_talking", "stop_walking", "set_hidden",
                           "set_state", "lookat"})
    EXPECT_TRUE(world.content.snapshot(name).empty()) << name;
  EXPECT_TRUE(sprite->on());
  EXPECT_EQ(sprite->current(), 11u);
  EXPECT_EQ(world.content.value<C::Simple<std::string>>("hero", "state"), "seated");
}
