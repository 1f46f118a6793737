/*
 * Checks how a character moves along its path, how its walk frames follow the direction, and how
 * timed moves and rescales run. A path component starts the walk, each tick moves the body by one
 * step scaled by the ground's depth, and reaching the last point removes the path and makes the
 * character stand. Calling at() with a later time runs the ticks in between, so tests can skip
 * ahead or go tick by tick. The walking flag and the path usually go together, but a blocked
 * walker can stand and still keep its path.
 */
#include "System/animation_world.hpp"

#include <Tavlin/Component/Path.hpp>
#include <Tavlin/System/Requests.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::Animation_world;
using Tavlin::Test::part;
using Tavlin::Test::tick;
namespace C = Tavlin::Component;

namespace
{

// Reads the place from the body part and returns a copy, so a value taken before a tick can be
// compared with one taken after it.
Point position(Animation_world& world, const std::string& c = "hero")
{
  return world.content.value<C::Position>(c + "_body", "position");
}

bool walking(Animation_world& world)
{
  return world.content.get<C::Boolean>("hero", "walking")->value();
}

} // namespace

TEST(Animation_walking, a_step_is_as_long_as_the_ground_is_deep_and_at_least_a_pixel)
{
  struct Case
  {
    const char* name;
    double y;
    bool map;
    double step;
  };
  // A step is 34 * depth / 3240, so a depth of 1620 gives 17. Depths of 0 and -1620 would give 0
  // and -17, and the minimum of 1 keeps the walker moving forward. Without a map the step is full.
  const std::vector<Case> cases = {
    {"depth 3240", 250, true, 34},  {"depth 1620", 150, true, 17},
    {"depth 0", 50, true, 1},       {"depth -1620", 350, true, 1},
    {"no ground map", 150, false, 34},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    Animation_world world;
    world.room();
    if (!test.map)
      world.content.remove("background", "ground_map");
    world.player("hero", {1000, test.y});
    world.content.set<C::Path>("hero", "path", Point(2000, test.y));
    world.at(tick);
    EXPECT_NEAR(position(world).x(), 1000 + test.step, 1e-9);
    EXPECT_EQ(position(world).y(), test.y);
    EXPECT_TRUE(walking(world));
    EXPECT_TRUE(world.content.request<C::Path>("hero", "path"));
  }
}

TEST(Animation_walking, a_step_passes_through_the_points_it_reaches_and_ends_on_the_last_exactly)
{
  struct Case
  {
    const char* name;
    std::vector<Point> points;
    Point end;
    bool walks_on;
    // The walk row, or for an ended walk the idle row (0 right, 1 left).
    int row;
  };
  // Each step has 34 to spend over the segments. Around the corner 20 go to the right and the
  // other 14 down, to y 264. The three points need just 30, so the walk ends there and the rest is
  // dropped. A point where the walker stands costs nothing. An end on a vertical segment leaves
  // the character facing left.
  const std::vector<Case> cases = {
    {"around a corner", {{1020, 250}, {1020, 300}}, {1020, 264}, true, 0},
    {"three points, the last to the right", {{1010, 250}, {1010, 260}, {1020, 260}}, {1020, 260},
     false, 0},
    {"one point 20 pixels to the left", {{980, 250}}, {980, 250}, false, 1},
    {"a vertical last segment", {{1010, 250}, {1010, 270}}, {1010, 270}, false, 1},
    {"a first point where it stands", {{1000, 250}, {1040, 250}}, {1034, 250}, true, 1},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    Animation_world world;
    world.room();
    world.player("hero", {1000, 250});
    std::vector<Point> points = test.points;
    world.content.set<C::Path>("hero", "path", points);
    world.at(tick);
    EXPECT_EQ(position(world), test.end);
    EXPECT_EQ(walking(world), test.walks_on);
    // The path must stay while the walk goes on and be gone once it ends.
    EXPECT_EQ(world.content.request<C::Path>("hero", "path") != nullptr, test.walks_on);
    EXPECT_EQ(part(world, "hero_body")->frames().front().row, test.row);
    if (!test.walks_on)
    {
      EXPECT_EQ(part(world, "hero_head")->frames().front().row, test.row);
    }
  }
}

TEST(Animation_walking, a_path_with_nothing_left_to_reach_ends_the_walk_where_it_stands)
{
  // Index 1 makes the path's single point the current one, and index 2 puts the current point past
  // the end.
  for (std::size_t index : {1, 2})
  {
    SCOPED_TRACE(index);
    Animation_world world;
    world.room();
    world.player("hero", {1000, 250}, {.looking_right = false});
    world.content.emit("Game", "in_new_room");
    // Builds the standing poses facing left first. A walk that covers no distance has no
    // direction, so it must leave that side as it was.
    world.at(0);
    ASSERT_EQ(part(world, "hero_head")->frames().front().row, 1);

    // Its last point is where it stands, or it has no point left.
    std::vector<Point> points{{1000, 250}};
    auto path = world.content.set<C::Path>("hero", "path", points);
    path->current() = index - 1;
    world.at(tick);
    EXPECT_EQ(position(world), Point(1000, 250));
    EXPECT_FALSE(world.content.request<C::Path>("hero", "path"));
    EXPECT_FALSE(walking(world));
    EXPECT_EQ(part(world, "hero_head")->frames().front().row, 1);
  }
}

TEST(Animation_walking, the_walk_row_follows_the_direction_and_keeps_the_cycle_phase)
{
  struct Case
  {
    double degrees;
    int row;
  };
  // Row 1 is right, 0 down, 2 left and 3 up, with y growing downwards. The border between right
  // and down lies between 30 and 40 degrees, not at 45.
  const std::vector<Case> cases = {{30, 1}, {40, 0}, {-90, 3}, {180, 2}, {-30, 1}, {150, 2}};
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.degrees);
    Animation_world world;
    world.room();
    world.player("hero", {1000, 250});
    const double a = test.degrees * std::numbers::pi / 180;
    // The target is 200 away, more than one step, so the walk is still on when the frames are
    // read.
    world.content.set<C::Path>("hero", "path", Point(1000 + 200 * std::cos(a), 250 + 200 * std::sin(a)));
    world.at(tick);
    auto body = part(world, "hero_body");
    ASSERT_EQ(body->frames().size(), 8u);
    for (int i = 0; i < 8; ++i)
    {
      EXPECT_EQ(body->frames()[i].column, i);
      EXPECT_EQ(body->frames()[i].row, test.row);
      EXPECT_EQ(body->frames()[i].duration, 1);
    }
    // The walk frames stand for the whole figure, so head and mouth are off until it stands again.
    EXPECT_FALSE(part(world, "hero_head")->on());
    EXPECT_FALSE(part(world, "hero_mouth")->on());
  }

  // Turning in mid-walk keeps the frame the cycle stands on.
  Animation_world world;
  world.room();
  world.player("hero", {1000, 250});
  std::vector<Point> points{{1110, 250}, {1110, 600}};
  world.content.set<C::Path>("hero", "path", points);
  // Three steps reach 102 of the 110 before the corner. The fourth goes 8 further to the corner
  // and then 26 down, which changes the row.
  world.at(3 * tick);
  auto body = part(world, "hero_body");
  EXPECT_EQ(body->frames().front().row, 1);
  const std::size_t phase = body->current();
  world.at(4 * tick);
  EXPECT_EQ(body->frames().front().row, 0);
  // The cycle goes on by one frame through the turn, with the remainder wrapping column 7 to 0.
  // Starting again at 0 would make the legs jump.
  EXPECT_EQ(body->current(), (phase + 1) % 8);
}

TEST(Animation_walking, the_player_walk_remixes_the_music_on_every_tick_but_the_last)
{
  Animation_world world;
  world.room();
  world.player("hero", {1000, 250});
  Tavlin::Test::add_character(world.content, "friend", {1200, 250});
  world.content.set<C::Path>("hero", "path", Point(1080, 250));
  world.content.set<C::Path>("friend", "path", Point(2000, 250));
  std::vector<bool> remixed;
  for (int i = 1; i <= 4; ++i)
  {
    world.at(i * tick);
    remixed.push_back(world.content.receive("Music", "adjust_mix"));
  }
  // The hero covers 80 as 34, 34 and 12, so its third tick ends the walk and asks for no remix.
  // The friend is still walking on ticks 3 and 4, which shows that other characters do not remix
  // the music.
  EXPECT_EQ(remixed, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(position(world), Point(1080, 250));
  EXPECT_EQ(position(world, "friend"), Point(1336, 250));
}

// Someone who keeps stepping in where the walker's next step would end: the
// walker plans its way round at most once a second, and stopped between two
// plans it stands, still on its way.
TEST(Animation_walking, a_walker_stopped_again_and_again_plans_its_way_round_once_a_second)
{
  Animation_world world;
  world.room();
  world.player("hero", {1000, 250});
  Tavlin::Test::add_character(world.content, "friend", {3000, 250});
  world.content.set<C::Path>("hero", "path", Point(2000, 250));
  std::vector<double> plans;
  for (int i = 1; i <= 48; ++i)
  {
    auto path = world.content.request<C::Path>("hero", "path");
    if (!path)
      break;
    const Point feet = position(world);
    const Vector way(feet, (*path)[path->current()]);
    // The last step may be shorter than 34. Without this limit the friend would be put beyond the
    // point the walker is heading for.
    const double step = std::min(34.0, way.length());
    world.content.get<C::Absolute_position>("friend", "position")
      ->set(Point(feet.x() + way.x() / way.length() * step, feet.y() + way.y() / way.length() * step));
    // In the middle of each tick, which each call runs.
    world.at((i + 0.5) * tick);
    // Before the first plan the time is minus infinity, so a change from the last noted value
    // means a new plan. Such a tick is noted and skips the check for standing.
    if (path->replanned() != (plans.empty() ? -INFINITY : plans.back()))
    {
      plans.push_back(path->replanned());
      continue;
    }
    // Not having moved means being blocked, and the walking flag must then be off although the
    // path is still there.
    if (position(world) == feet)
    {
      EXPECT_FALSE(walking(world)) << "at tick " << i;
    }
  }
  // With fewer than two plans the loop below would compare nothing and pass.
  ASSERT_GE(plans.size(), 2u);
  for (std::size_t k = 1; k < plans.size(); ++k)
    EXPECT_GE(plans[k] - plans[k - 1], 1.0 - 1e-9) << k;
}

TEST(Animation_walking, the_debug_path_is_left_alone_and_a_hidden_walker_stays_hidden)
{
  Animation_world world;
  world.room();
  world.player("hero", {1000, 250});
  world.content.set<C::Path>("Debug", "path", Point(2000, 250));
  world.content.emit("hero", "set_hidden");
  // Hiding is served before the path exists, so the walk starts on a character already hidden. It
  // still walks, and just the drawing stays off.
  world.at(tick);
  world.content.set<C::Path>("hero", "path", Point(2000, 250));
  world.at(2 * tick);
  EXPECT_TRUE(world.content.request<C::Path>("Debug", "path"));
  EXPECT_TRUE(walking(world));
  EXPECT_FALSE(part(world, "hero_body")->on());
}

TEST(Animation_walking, tick_moves_and_rescales_run_on_the_tick_grid_and_hold_their_end)
{
  struct Case
  {
    double start, end, t;
    Point p;
    int z;
    double scale;
  };
  // Halfway from 1.0 to 2.0 gives x 50, depth 15 and scale 1.5. At 5/12 of the way the depth is 10
  // + 4.17, cut to 14. Past the end the values stay at the end, and with equal times there is no
  // span to divide by, so the end applies at once.
  const std::vector<Case> cases = {
    {1.0, 2.0, 1.5, {50, 10}, 15, 1.5},
    // The start of the tick holding 1.54 is 1.5.
    {1.0, 2.0, 1.54, {50, 10}, 15, 1.5},
    {1.0, 2.0, 1.0 + 5.0 / 12, {1000.0 / 24, 10}, 14, 1.0 + 5.0 / 12},
    {1.0, 2.0, 2.5, {100, 10}, 20, 2.0},
    // Equal times: the end at the next tick.
    {2.0, 2.0, 2.0, {100, 10}, 20, 2.0},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.t);
    Animation_world world;
    auto lamp = world.sprite("lamp", 1, true);
    // Brings the clock to one tick before the time under test, so the requests are first served by
    // the call that reaches it.
    world.at(test.t - tick);
    world.content.set<Request::Move>("lamp", Request::move,
                                     std::tuple{Point(0, 10), Point(100, 10), 10, 20, test.start, test.end});
    world.content.set<Request::Rescale>("lamp", Request::rescale,
                                        std::tuple{1.0, 2.0, test.start, test.end});
    world.at(test.t);
    EXPECT_NEAR(world.content.value<C::Position>("lamp", "position").x(), test.p.x(), 1e-9);
    EXPECT_EQ(lamp->z(), test.z);
    EXPECT_NEAR(lamp->scale(), test.scale, 1e-9);
    // Unlike the requests that are used up in one frame, these stay in the store, even after their
    // end time.
    EXPECT_TRUE(world.content.request<C::Base>("lamp", Request::move));
    EXPECT_TRUE(world.content.request<C::Base>("lamp", Request::rescale));
  }
}
