/*
 * Checks the depth and scale that a character's parts are drawn with, and the ticks on which a
 * walk sounds its steps. Components and requests go into the content store first, at() then runs
 * the animation up to the given time, and the results are read back from the same store.
 */
#include "System/animation_world.hpp"

#include <Tavlin/Component/Path.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::Animation_world;
using Tavlin::Test::tick;
namespace C = Tavlin::Component;

TEST(Animation_placement, characters_take_the_depth_of_their_ground_or_a_fixed_one)
{
  struct Case
  {
    const char* name;
    double y;
    bool map;
    std::optional<int> z;
    bool z_rescaled;
    bool second_map;
    int depth;
    double scale;
  };
  // Without a fixed z the ground under the character decides: a depth of 1620 gives 1620 / 3240 =
  // 0.5. A fixed z keeps scale 1 unless z_rescaled is also set, and that mark does nothing alone.
  const std::vector<Case> cases = {
    {"a fixed depth", 150, true, 2000, false, false, 2000, 1.0},
    {"a fixed depth that scales", 150, true, 2000, true, false, 2000, 2000.0 / 3240},
    {"the ground's depth", 150, true, std::nullopt, false, false, 1620, 0.5},
    {"no ground", 150, false, std::nullopt, false, false, 3240, 1.0},
    {"no ground and a scaling mark alone", 150, false, std::nullopt, true, false, 3240, 1.0},
    {"the second ground", 150, true, std::nullopt, false, true, 0, 0.0},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    Animation_world world;
    world.room();
    if (!test.map)
      world.content.remove("background", "ground_map");
    if (test.second_map)
    {
      Tavlin::Test::Mask mask(100, 400);
      mask.ground(0, 0, 100, 400, 170);
      world.content.set<C::Ground_map>("background", "2nd_ground_map", mask.surface(), 3240, -1620);
    }
    Tavlin::Test::add_character(world.content, "hero", {1000, test.y});
    world.content.set<C::Boolean>("hero", "uses_2nd_map", test.second_map);
    if (test.z)
      world.content.set<C::Simple<int>>("hero", "z", *test.z);
    if (test.z_rescaled)
      world.content.emit("hero", "z_rescaled");
    world.content.emit("hero", "needs_rescale");
    world.at(tick);

    for (const char* part : {"hero_body", "hero_head", "hero_mouth"})
    {
      auto image = world.content.get<C::Image>(part, "image");
      EXPECT_EQ(image->z(), test.depth) << part;
      EXPECT_NEAR(image->scale(), test.scale, 1e-9) << part;
    }
    // The character's own image lies one above its parts, so 2001 for a fixed depth of 2000.
    EXPECT_EQ(world.content.get<C::Image>("hero", "image")->z(), test.depth + 1);
  }
}

TEST(Animation_placement, footsteps_sound_on_walk_columns_0_and_4_panned_by_the_view)
{
  Animation_world world;
  world.player("hero", {1060, 0});
  world.content.get<C::Position>(CAMERA_POSITION)->set(Point(100, 0));
  world.content.set<C::Path>("hero", "path", Point(1060, 1000));
  world.at(tick);
  // Drops the request of the first tick, so that the loop counts from the second.
  world.content.receive("Step", "play_sound");
  auto body = world.content.get<C::Animation>("hero_body", "image");
  std::vector<int> sounding;
  for (int i = 2; i <= 18; ++i)
  {
    // Read before the tick runs: a step belongs to the column on show when the tick begins.
    const int column = body->current_frame().column;
    world.at(i * tick);
    if (world.content.receive("Step", "play_sound"))
      sounding.push_back(column);
  }
  EXPECT_EQ(sounding, (std::vector<int>{4, 0, 4, 0}));
  EXPECT_DOUBLE_EQ(world.content.value<C::Simple<double>>("Step", "panning"), 0.5);
}
