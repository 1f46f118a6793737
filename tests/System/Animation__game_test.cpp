/*
 * Reads rooms of the packed "anim" game with File_IO and lets the Animation system move their
 * character and the camera, frame by frame, on clocks that the tests set by hand. SetUp creates
 * the clocks, load reads a room, names the player and runs the frame at time 0, and from then on
 * each call of at runs one more frame. The tests look at the components left in the content after
 * a frame, not at pixels.
 */
#include "System/animation_world.hpp"
#include "Third_party/SDL_fixture.hpp"
#include "support/frame_harness.hpp"

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Animation.hpp>
#include <Tavlin/System/File_IO.hpp>

#include <gtest/gtest.h>

#include <string>

using namespace Tavlin;
using Tavlin::Test::tick;
namespace C = Tavlin::Component;

namespace
{

// A room of the packed "anim" game read by the game-data reader, with its
// character "hero" as the player, then animated tick by tick.
struct Animated_room : Third_party::Test::Video
{
  void SetUp() override
  {
    Video::SetUp();
    time = content.set<C::Simple<double>>(CLOCK_TIME, "Clock", "time", 0.0);
    world_time = content.set<C::Simple<double>>(CLOCK_WORLD_TIME, "Clock", "world_time", 0.0);
    content.get<C::Status>(GAME_STATUS)->pop();
  }
  // Images go before the renderer does.
  void TearDown() override
  {
    content.clear();
    Video::TearDown();
  }

  void load(const std::string& room)
  {
    io.read_room(room);
    content.set<C::Simple<std::string>>("Player", "name", "hero");
    at(0);
  }
  // Takes a time since the start, not a step, so a test keeps its own t and adds to it. Both
  // clocks get the same value before the frame runs, so no system sees them apart.
  void at(double t)
  {
    time->set(t);
    world_time->set(t);
    harness.frame(0);
  }
  std::shared_ptr<C::Animation> part(const std::string& name)
  {
    return content.get<C::Animation>("hero_" + name, "image");
  }
  Point feet() { return content.value<C::Position>("hero", "position"); }
  double camera_x() { return content.value<C::Position>(CAMERA_POSITION).x(); }

  // Members are made in the order they are declared: the content and the two systems come out of
  // the harness, so it has to stay first.
  Tavlin::Test::Frame_harness harness{"anim"};
  Content& content = harness.content();
  System::File_IO& io = harness.add<System::File_IO>();
  System::Animation& animation = harness.add<System::Animation>();
  std::shared_ptr<C::Simple<double>> time;
  std::shared_ptr<C::Simple<double>> world_time;
};

} // namespace

TEST_F(Animated_room, a_read_character_stands_turns_and_walks_with_the_camera_following)
{
  load("wide");
  // The room's first frame: standing idle, facing left as the room says.
  EXPECT_FALSE(content.get<C::Boolean>("hero", "walking")->value());
  EXPECT_EQ(part("body")->frames().size(), 20u);
  EXPECT_EQ(part("body")->frames().front().row, 1);
  EXPECT_EQ(part("head")->frames().front().row, 1);
  EXPECT_EQ(part("mouth")->frames().size(), 1u);
  EXPECT_EQ(part("body")->z(), 3240);
  EXPECT_FALSE(content.request<C::Base>("hero", "lookat"));

  content.set<C::Absolute_position>("hero", "lookat", Point(2000, 250), true);
  at(tick);
  // Row 0 holds the pictures facing right and row 1 those facing left, so a point to look at is
  // enough to turn the head without a step.
  EXPECT_EQ(part("head")->frames().front().row, 0);

  std::vector<Point> points{{1400, 250}, {1400, 150}, {2900, 150}};
  content.set<C::Path>("hero", "path", points);
  double t = tick;
  bool glided = false;
  // The path component goes when the walk is over. The time limit ends the loop if it never does,
  // and the check of the feet then fails instead of the test hanging.
  while (content.request<C::Path>("hero", "path") && t < 200)
  {
    t += tick;
    at(t);
    // Remembered over the whole walk, since a glide may have ended before the last step.
    glided = glided || content.request<C::Base>("Camera", "animation");
  }
  EXPECT_EQ(feet(), Point(2900, 150));
  EXPECT_TRUE(glided);
  // Standing further back: three quarters of the size, facing right.
  EXPECT_EQ(part("body")->z(), 2430);
  // The scale follows the depth: 2430 / 3240 = 0.75.
  EXPECT_DOUBLE_EQ(part("body")->scale(), 0.75);
  EXPECT_EQ(part("head")->frames().front().row, 0);
  // A last glide may still be running when the walk ends; one second more lets it finish before
  // the camera is read.
  at(t + 1.0);
  EXPECT_EQ(camera_x(), 1080);
}

TEST_F(Animated_room, the_camera_never_leaves_a_room_narrower_than_the_screen)
{
  load("narrow");
  content.set<C::Path>("hero", "path", Point(1490, 250));
  double t = 0;
  // The camera is checked in every frame, so a short move away and back would fail too.
  while (content.request<C::Path>("hero", "path") && t < 100)
  {
    t += tick;
    at(t);
    EXPECT_EQ(camera_x(), 0);
  }
  EXPECT_EQ(feet(), Point(1490, 250));
}
