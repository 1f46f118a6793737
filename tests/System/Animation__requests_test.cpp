/*
 * Checks how requests to start, stop, pause, hide, show, talk or change state act on sprites and
 * characters. A request is a component or signal on the entity, and the next animation frame takes
 * it away as it serves it. The table test runs a setup, one frame and a check for each case. The
 * others follow a sprite or a group of parts over several frames, and the last one expects bad
 * requests to end the program.
 */
#include "System/animation_world.hpp"
#include "support/fatal.hpp"

#include <Tavlin/Component/Path.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::Animation_world;
using Tavlin::Test::part;
using Tavlin::Test::tick;
namespace C = Tavlin::Component;

namespace
{

// Lists the frame on show after each tick, or -1 while the sprite is off. Time counts from tick 1
// whatever ran before, so a world already at tick 1 spends the first entry without moving on. The
// cast to int makes room for the -1.
std::vector<int> shown(Animation_world& world, const std::shared_ptr<C::Animation>& sprite,
                       int ticks)
{
  std::vector<int> out;
  for (int i = 1; i <= ticks; ++i)
  {
    world.at(i * tick);
    out.push_back(sprite->on() ? static_cast<int>(sprite->current()) : -1);
  }
  return out;
}

} // namespace

TEST(Animation_requests, one_animation_frame_serves_each_request)
{
  struct Case
  {
    const char* name;
    // The setup may run frames of its own, and the check may run more after the shared one.
    std::function<void(Animation_world&)> given;
    std::function<void(Animation_world&)> then;
  };
  const std::vector<Case> cases = {
    {"a stop and a start of one sprite: started, not advanced",
     [](Animation_world& w) {
       w.sprite("lamp", 3, true);
       // The stop must be served before the start, or the lamp would end up off. A sprite started
       // in a frame shows frame 0 for that frame and advances from the next.
       w.content.emit("lamp", "stop_animation");
       w.content.emit("lamp", "start_animation");
     },
     [](Animation_world& w) {
       EXPECT_TRUE(part(w, "lamp")->on());
       EXPECT_TRUE(part(w, "lamp")->playing());
       EXPECT_EQ(part(w, "lamp")->current(), 0u);
     }},
    {"a stopped sprite is off and forgets its state",
     [](Animation_world& w) {
       w.sprite("lamp", 3, true);
       w.content.set<C::Simple<std::string>>("lamp", "state", "lit");
       w.content.emit("lamp", "stop_animation");
     },
     [](Animation_world& w) {
       EXPECT_FALSE(part(w, "lamp")->on());
       EXPECT_FALSE(w.content.request<C::Base>("lamp", "state"));
     }},
    {"a new state in the same frame",
     [](Animation_world& w) {
       w.sprite("door", 1, true);
       w.content.set<C::Simple<std::string>>("door", "state", "closed");
       w.content.set<C::Simple<std::string>>("door", "set_state", "open");
     },
     [](Animation_world& w) {
       auto state = w.content.get<C::Simple<std::string>>("door", "state");
       EXPECT_EQ(state->value(), "open");
       // The change must still be marked as new once the frame is over, so that others can react
       // to it.
       EXPECT_TRUE(state->was_altered());
     }},
    {"a pose by name is shown and recorded, then a stop forgets it",
     [](Animation_world& w) {
       Tavlin::Test::add_character(w.content, "hero", {100, 250});
       w.content.set<C::Simple<std::string>>("hero", "start_animation", "idle");
     },
     [](Animation_world& w) {
       const auto& body = part(w, "hero_body")->frames();
       // A named pose is one still frame in place of the random idle list. After the stop, that
       // list of 20 frames is built again.
       ASSERT_EQ(body.size(), 1u);
       EXPECT_EQ(body[0].column, 2);
       EXPECT_EQ(w.content.value<C::Simple<std::string>>("hero", "animation"), "idle");
       w.content.emit("hero", "stop_animation");
       w.at(2 * tick);
       EXPECT_FALSE(w.content.request<C::Base>("hero", "animation"));
       EXPECT_EQ(part(w, "hero_body")->frames().size(), 20u);
     }},
    {"stop talking without a head move changes nothing",
     [](Animation_world& w) {
       Tavlin::Test::add_character(w.content, "hero", {100, 250});
       // Without this component there is no head offset to bring back, and the request must cope
       // with that. The head keeps its six frames, which shows that no new poses were drawn.
       w.content.remove("hero_head_move", "position");
       // A closed mouth, as a standing character has: no head move to draw.
       part(w, "hero_mouth")->frames().resize(1);
       w.content.emit("hero", "stop_talking");
     },
     [](Animation_world& w) { EXPECT_EQ(part(w, "hero_head")->frames().size(), 6u); }},
    {"stop talking closes the mouth and brings the head back",
     [](Animation_world& w) {
       Tavlin::Test::add_character(w.content, "hero", {100, 250});
       // An offset other than zero makes the return to (0, 0) visible.
       w.content.get<C::Position>("hero_head_move", "position")->set(Point(1, 1));
       w.content.emit("hero", "stop_talking");
     },
     [](Animation_world& w) {
       EXPECT_EQ(w.content.value<C::Position>("hero_head_move", "position"), Point(0, 0));
       EXPECT_EQ(part(w, "hero_mouth")->frames().size(), 1u);
     }},
    {"stop walking of a character standing changes nothing",
     [](Animation_world& w) {
       Tavlin::Test::add_character(w.content, "hero", {100, 250});
       // Nobody is walking here, so the eight body frames stay. A stand built by mistake would
       // leave 20.
       w.content.emit("hero", "stop_walking");
     },
     [](Animation_world& w) { EXPECT_EQ(part(w, "hero_body")->frames().size(), 8u); }},
    {"stop walking of a walker to the left stands it facing left",
     [](Animation_world& w) {
       w.player("hero", {100, 250});
       w.content.set<C::Path>("hero", "path", Point(0, 250));
       // This tick starts the walk and gives it a direction. The side must come from that walk,
       // since the path is gone by the time the stop is served.
       w.at(tick);
       // As the logic does: the path goes with the request.
       w.content.remove("hero", "path");
       w.content.emit("hero", "stop_walking");
     },
     [](Animation_world& w) {
       EXPECT_FALSE(w.content.get<C::Boolean>("hero", "walking")->value());
       EXPECT_EQ(part(w, "hero_body")->frames().front().row, 1);
       EXPECT_EQ(part(w, "hero_head")->frames().front().row, 1);
     }},
    {"a request of another kind is consumed",
     [](Animation_world& w) {
       w.sprite("lamp", 3, true);
       // A number is neither a plain signal nor a pose name. It is taken away without effect and
       // the lamp advances from 0 to 1, where a restart would have held it on 0.
       w.content.set<C::Simple<int>>("lamp", "start_animation", 3);
     },
     [](Animation_world& w) { EXPECT_EQ(part(w, "lamp")->current(), 1u); }},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    Animation_world world;
    test.given(world);
    // One tick past the present clock, because some setups have already moved it.
    world.at(world.content.value<C::Simple<double>>(CLOCK_TIME) + tick);
    // Looks for leftovers by request name over the whole store, not just on the entity of the
    // case.
    for (const char* request : {"start_animation", "stop_animation", "set_state", "stop_talking",
                                "stop_walking"})
      EXPECT_TRUE(world.content.snapshot(request).empty()) << request;
    test.then(world);
  }
}

TEST(Animation_requests, a_sprite_without_loop_plays_once_from_its_start_then_goes_off)
{
  Animation_world world;
  auto sprite = world.sprite("bird", 3, false);
  sprite->on() = false;
  world.at(tick);
  world.content.emit("bird", "start_animation");
  // The first entry repeats the time already reached, so the start is served in the second. Frames
  // 0, 1 and 2 then play, and the next tick turns the sprite off and back to frame 0.
  EXPECT_EQ(shown(world, sprite, 5), (std::vector<int>{-1, 0, 1, 2, -1}));
  EXPECT_EQ(sprite->current(), 0u);
}

TEST(Animation_requests, a_paused_sprite_stays_on_its_frame_and_resumes_from_it)
{
  Animation_world world;
  auto sprite = world.sprite("fan", 6, true);
  EXPECT_EQ(shown(world, sprite, 2), (std::vector<int>{1, 2}));
  world.content.emit("fan", "pause");
  world.at(3 * tick);
  // A second tick shows that the pause lasts. Unlike a stopped sprite, a paused one stays on.
  world.at(4 * tick);
  EXPECT_TRUE(sprite->on());
  EXPECT_FALSE(sprite->playing());
  EXPECT_EQ(sprite->current(), 2u);
  world.content.emit("fan", "start_animation");
  // The start takes one tick to serve and leaves the sprite on frame 2; the tick after it moves on
  // to 3.
  world.at(5 * tick);
  world.at(6 * tick);
  EXPECT_EQ(sprite->current(), 3u);
}

TEST(Animation_requests, hiding_a_character_hides_its_group_until_it_is_shown_again)
{
  Animation_world world;
  world.room();
  world.player("hero", {1000, 250});
  world.content.emit("hero", "set_hidden");
  world.at(tick);
  for (const char* part_name : {"hero_body", "hero_head", "hero_mouth"})
    EXPECT_FALSE(part(world, part_name)->on()) << part_name;
  EXPECT_TRUE(world.content.signal("hero", "is_hidden"));

  // A walk and the stand at its end keep the body off.
  world.content.set<C::Path>("hero", "path", Point(1040, 250));
  // A step here is 34 long, so the walk of 40 takes two ticks: 34 now and the last 6 in the next.
  // Walking would turn the body on and standing would turn on all parts, which hiding must
  // prevent.
  world.at(2 * tick);
  EXPECT_FALSE(part(world, "hero_body")->on());
  world.at(3 * tick);
  EXPECT_FALSE(world.content.get<C::Boolean>("hero", "walking")->value());
  EXPECT_FALSE(part(world, "hero_body")->on());
  EXPECT_FALSE(part(world, "hero_head")->on());

  world.content.emit("hero", "set_visible");
  world.at(4 * tick);
  for (const char* part_name : {"hero_body", "hero_head", "hero_mouth"})
    EXPECT_TRUE(part(world, part_name)->on()) << part_name;
  EXPECT_FALSE(world.content.signal("hero", "is_hidden"));
}

TEST(Animation_requests, unknown_poses_and_groups_end_the_program)
{
  Animation_world world;
  Tavlin::Test::add_character(world.content, "hero", {100, 250});
  world.content.set<C::Simple<std::string>>("hero", "start_animation", "dance");
  EXPECT_FATAL(world.at(tick), "No dance skin found for hero");

  // A new world, so that the failed pose request cannot disturb the second check.
  Animation_world other;
  other.sprite("lamp", 1, true);
  // A plain sprite has no group of parts, and hiding works through that group.
  other.content.emit("lamp", "set_hidden");
  EXPECT_FATAL(other.at(tick), "Cannot find lamp:group");
}
