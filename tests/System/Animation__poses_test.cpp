/*
 * Checks the frame lists built for a character's body, head and mouth while it stands, talks or is
 * told to look somewhere. Most cases go through stand(), which seeds the random source and runs
 * the first frame of a new room, then read the lists with frames() and columns(). The poses are
 * random, so the checks are on ranges, order and counts over many seeds instead of one fixed list.
 * Later requests are served by the next call of at().
 */
#include "System/animation_world.hpp"

#include <Tavlin/Component/Path.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::Animation_world;
using Tavlin::Test::Skin;
using Tavlin::Test::tick;
namespace C = Tavlin::Component;

namespace
{

// The reference points into the animation held by the world, so it must not outlive that world.
const std::vector<C::Animation::Frame>& frames(Animation_world& world, const std::string& name)
{
  return world.content.get<C::Animation>(name, "image")->frames();
}

// A character standing in a freshly loaded room, turned to the side given:
// the new room's first animation frame builds its idle poses.
void stand(Animation_world& world, const Skin& skin, bool right, unsigned seed = 1)
{
  // Seeding comes before the frame that draws the poses, so a failing seed from the trace gives
  // the same draws again.
  seed_random(seed);
  world.player("hero", {1000, 250}, skin);
  world.content.get<C::Position>("hero", "lookat")->set(right ? Point::right() : Point::left());
  world.content.emit("Game", "in_new_room");
  world.at(0);
}

std::vector<int> columns(const std::vector<C::Animation::Frame>& list)
{
  std::vector<int> out;
  for (const auto& frame : list)
    out.push_back(frame.column);
  return out;
}

} // namespace

TEST(Animation_poses, the_idle_body_alternates_poses_and_two_tick_transitions)
{
  for (unsigned seed = 1; seed <= 200; ++seed)
  {
    SCOPED_TRACE(seed);
    Animation_world world;
    const bool right = seed % 2 == 0;
    stand(world, {}, right, seed);
    const auto& body = frames(world, "hero_body");
    // Ten poses and ten transitions. The check stops here on failure because the next line reads
    // the first frame.
    ASSERT_EQ(body.size(), 20u);
    EXPECT_EQ(body[0].column, 1);
    for (std::size_t i = 0; i < body.size(); ++i)
    {
      EXPECT_EQ(body[i].row, right ? 0 : 1);
      if (i % 2 == 1)
      {
        EXPECT_EQ(body[i].column, 0);
        EXPECT_EQ(body[i].duration, 2);
        continue;
      }
      EXPECT_GE(body[i].column, 1);
      EXPECT_LE(body[i].column, 3);
      EXPECT_GE(body[i].duration, 50);
      EXPECT_LT(body[i].duration, 500);
      if (i >= 2)
      {
        // Poses sit two apart with a transition between them, so the last pose is at i - 2:
        // columns 1, 0, 3 pass and 1, 0, 1 fail.
        EXPECT_NE(body[i].column, body[i - 2].column);
      }
    }
  }
}

TEST(Animation_poses, the_first_pose_is_the_last_default_and_other_sheets_stand_still)
{
  struct Case
  {
    std::vector<std::string> idle;
    std::vector<int> first_columns;
  };
  // A name's index is its column. The last "default" of the second sheet is at index 3, so the
  // body starts on 3 and then passes through 0. With no "default" it starts on 1. A sheet whose
  // column 0 is not "transition" gets one still frame.
  const std::vector<Case> cases = {
    {{"transition", "idle", "idle"}, {1, 0}},
    {{"transition", "default", "idle", "default"}, {3, 0}},
    {{"standing", "idle", "idle"}, {0}},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.idle.front() + " ... " + test.idle.back());
    Animation_world world;
    stand(world, {.idle = test.idle}, true);
    auto body = columns(frames(world, "hero_body"));
    // The list is cut but never lengthened: resize() would fill up with zeros, and a missing
    // transition would then look like a real column 0.
    body.resize(std::min(body.size(), test.first_columns.size()));
    EXPECT_EQ(body, test.first_columns);
    if (test.first_columns.size() == 1)
    {
      // The cut above would hide extra frames, so the full list is measured again.
      ASSERT_EQ(frames(world, "hero_body").size(), 1u);
      EXPECT_EQ(frames(world, "hero_body")[0].duration, 1000);
    }
  }
}

TEST(Animation_poses, the_head_holds_poses_broken_by_single_ticks_of_column_0)
{
  for (int head_columns : {3, 2})
    for (unsigned seed = 1; seed <= 100; ++seed)
    {
      SCOPED_TRACE(testing::Message() << head_columns << " columns, seed " << seed);
      Animation_world world;
      stand(world, {.head_columns = head_columns}, false, seed);
      const auto& head = frames(world, "hero_head");
      std::set<int> poses;
      // Counts pose ticks alone. Frames of column 0 lie inside a pass but add nothing to its
      // length.
      int pass_ticks = 0;
      int passes = 0;
      for (std::size_t i = 0; i < head.size(); ++i)
      {
        EXPECT_EQ(head[i].row, 1);
        if (head[i].column == 0)
        {
          EXPECT_EQ(head[i].duration, 1);
          continue;
        }
        poses.insert(head[i].column);
        EXPECT_GE(head[i].duration, 1);
        EXPECT_LT(head[i].duration, 50);
        pass_ticks += head[i].duration;
        // A pass ends on a pose frame not followed by column 0.
        if (i + 1 == head.size() || head[i + 1].column != 0)
        {
          // Two pose frames in a row mark the border between passes. Poses of 20 and 15 ticks with
          // a column 0 between them make one pass of 35, within 30 to 299.
          EXPECT_GE(pass_ticks, 30);
          EXPECT_LT(pass_ticks, 300);
          pass_ticks = 0;
          ++passes;
        }
      }
      EXPECT_EQ(passes, 10);
      EXPECT_LE(*poses.rbegin(), head_columns - 1);
      if (head_columns == 2)
      {
        // With two columns, 1 is the one pose there is, so here a pose has to repeat.
        EXPECT_EQ(poses, std::set<int>{1});
      }
      EXPECT_EQ(columns(frames(world, "hero_mouth")), std::vector<int>{0});
    }
}

TEST(Animation_poses, a_talking_mouth_changes_shape_every_tick_without_closing)
{
  for (unsigned seed = 1; seed <= 100; ++seed)
  {
    SCOPED_TRACE(seed);
    Animation_world world;
    stand(world, {}, false, seed);
    world.content.emit("hero", "start_talking");
    world.at(tick);
    const auto& mouth = frames(world, "hero_mouth");
    // Talking replaces the single closed frame with fifty frames of one tick. Column 0, the closed
    // mouth, must not be among them.
    ASSERT_EQ(mouth.size(), 50u);
    for (std::size_t i = 0; i < mouth.size(); ++i)
    {
      EXPECT_GE(mouth[i].column, 1);
      EXPECT_LE(mouth[i].column, 3);
      EXPECT_EQ(mouth[i].row, 1);
      EXPECT_EQ(mouth[i].duration, 1);
      if (i > 0)
      {
        EXPECT_NE(mouth[i].column, mouth[i - 1].column);
      }
    }
    EXPECT_TRUE(world.content.get<C::Animation>("hero_mouth", "image")->on());
  }
}

TEST(Animation_poses, thin_sheets_end_their_draws_on_the_columns_they_have)
{
  struct Case
  {
    const char* name;
    Skin skin;
    std::set<int> body, head, mouth;
  };
  // A draw that insists on a column other than the last one would never end on a sheet with a
  // single pose, so these sheets must settle for what they have. A mouth of two columns stays on
  // 1, and a mouth of one column has to use 0 even while talking.
  const std::vector<Case> cases = {
    {"a transition alone", {.idle = {"transition"}}, {0}, {0, 1, 2}, {1, 2, 3}},
    {"one idle pose", {.idle = {"transition", "idle"}}, {0, 1}, {0, 1, 2}, {1, 2, 3}},
    {"one default pose", {.idle = {"transition", "default"}}, {0, 1}, {0, 1, 2}, {1, 2, 3}},
    {"one idle pose after another column", {.idle = {"transition", "seated", "idle"}}, {0, 1, 2},
     {0, 1, 2}, {1, 2, 3}},
    {"a head of one column", {.head_columns = 1}, {0, 1, 2, 3}, {0}, {1, 2, 3}},
    {"a mouth of two columns", {.mouth_columns = 2}, {0, 1, 2, 3}, {0, 1, 2}, {1}},
    {"a mouth of one column", {.mouth_columns = 1}, {0, 1, 2, 3}, {0, 1, 2}, {0}},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    Animation_world world;
    stand(world, test.skin, true);
    world.content.emit("hero", "start_talking");
    world.at(tick);
    auto seen = [&](const std::string& part) {
      auto list = columns(frames(world, part));
      return std::set<int>(list.begin(), list.end());
    };
    EXPECT_EQ(seen("hero_body"), test.body);
    // Thin data also keep every column on the sheet.
    auto head = seen("hero_head");
    // The head's poses are random and may miss a column, so it is enough that none lies outside
    // the expected set. Body and mouth must match exactly.
    EXPECT_TRUE(std::includes(test.head.begin(), test.head.end(), head.begin(), head.end()));
    EXPECT_EQ(seen("hero_mouth"), test.mouth);
  }
}

TEST(Animation_poses, a_look_at_turns_a_character_that_faces_away_or_walks)
{
  struct Case
  {
    const char* name;
    bool facing_right;
    double target_x;
    bool walking;
    bool turns;
  };
  // The character stands at x 1000, so 900 is to its left and 1100 to its right. The walker
  // already faces its target but still counts as turning, because its walk frames must give way to
  // standing poses.
  const std::vector<Case> cases = {
    {"left of a character facing right", true, 900, false, true},
    {"left of a character facing left", false, 900, false, false},
    {"right of a character facing right", true, 1100, false, false},
    {"ahead of a walking character", true, 1100, true, true},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    Animation_world world;
    world.room();
    stand(world, {}, test.facing_right);
    if (test.walking)
    {
      world.content.set<C::Path>("hero", "path", Point(2000, 250));
      world.at(tick);
    }
    int draws = 0;
    // Counts random draws from here on. New poses need draws, so a count of zero shows that the
    // old poses were kept. It is set after stand(), which draws poses itself.
    set_random_source([&draws] { return draws++; });
    world.content.set<C::Absolute_position>("hero", "lookat", Point(test.target_x, 0), true);
    world.at(2 * tick);
    // The request is used up whether or not the character had to turn.
    EXPECT_FALSE(world.content.request<C::Base>("hero", "lookat"));
    EXPECT_EQ(draws > 0, test.turns);
    EXPECT_FALSE(world.content.request<C::Base>("hero", "path"));
    EXPECT_FALSE(world.content.get<C::Boolean>("hero", "walking")->value());
    // A character that turns ends up facing the target; one that does not keeps its side. Row 0 is
    // right and row 1 is left.
    const bool right_after = test.turns ? test.target_x > 1000 : test.facing_right;
    EXPECT_EQ(frames(world, "hero_head").front().row, right_after ? 0 : 1);
  }
}

TEST(Animation_poses, a_new_room_and_a_rescale_request_place_the_looking_character)
{
  Animation_world world;
  world.room();
  stand(world, {}, true);
  auto body = world.content.get<C::Animation>("hero_body", "image");
  EXPECT_EQ(body->z(), 3240);

  // The move to y 150 puts the character on ground of depth 1620, but looking somewhere does not
  // measure the ground again. The depth stays 3240 until needs_rescale is sent along with the
  // look.
  world.content.get<C::Position>("hero", "position")->set(Point(1000, 150));
  world.content.set<C::Absolute_position>("hero", "lookat", Point::right(), true);
  world.at(tick);
  EXPECT_EQ(body->z(), 3240);

  world.content.emit("hero", "needs_rescale");
  world.content.set<C::Absolute_position>("hero", "lookat", Point::right(), true);
  world.at(2 * tick);
  EXPECT_EQ(body->z(), 1620);
  // The rescale request is served once and must not carry over to later frames.
  EXPECT_FALSE(world.content.signal("hero", "needs_rescale"));
}

TEST(Animation_poses, a_talking_head_moves_within_half_its_radius)
{
  // The empty radius leaves the component unset, which must act like a radius of 4. The limits are
  // then 4 * 0.5 = 2 and 10 * 0.5 = 5.
  for (std::optional<int> radius : {std::optional<int>(), std::optional<int>(10)})
  {
    SCOPED_TRACE(radius.value_or(4));
    Animation_world world;
    stand(world, {}, true);
    if (radius)
      world.content.set<C::Simple<int>>("hero", "head_move_radius", *radius);
    world.content.emit("hero", "start_talking");
    double farthest = 0;
    for (int i = 1; i <= 48; ++i)
    {
      world.at(i * tick);
      Point offset = world.content.value<C::Position>("hero_head_move", "position");
      farthest = std::max(farthest, std::hypot(offset.x(), offset.y()));
    }
    // A head that never moved would also pass the upper limit, so some movement is required first.
    EXPECT_GT(farthest, 0);
    EXPECT_LE(farthest, radius.value_or(4) * 0.5);
  }
}
