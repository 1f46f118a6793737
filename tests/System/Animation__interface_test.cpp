/*
 * Checks how the Animation system carries out fades, shakes, zooms, timed moves, interface
 * animations and the camera's glides. Cases build a fresh world, place a request or component with
 * its start and end times, and call at with a time of their choice. Many jump straight to the
 * middle or past the end, so the result has to follow from the time alone and not from the frames
 * before it. What is left in the content afterwards shows whether a request has been used up.
 */
#include "System/animation_world.hpp"

#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/System/Requests.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::Animation_world;
using Tavlin::Test::image_core;
namespace C = Tavlin::Component;

namespace
{

std::shared_ptr<C::Image> blackscreen(Content& content)
{
  auto overlay = content.set<C::Image>("Blackscreen", "image", image_core(1920, 1080), 0,
                                       Collision_type::UNCLICKABLE);
  // Starts switched off, so a case that expects the overlay on shows that the fade itself turned
  // it on.
  overlay->on() = false;
  return overlay;
}

double camera_x(Content& content)
{
  return content.value<C::Position>(CAMERA_POSITION).x();
}

} // namespace

TEST(Animation_interface, fades_set_the_black_overlay_and_end_at_their_end_time)
{
  struct Case
  {
    double start, end;
    bool fade_in;
    double t;
    int alpha;
    bool on, remains;
  };
  // Half-way through a fade the alpha is 255 * 0.5 = 127.5, cut to 127, in both directions. A
  // fade-in asked about before its start, at 9.0, is already fully black. A fade without length is
  // done at once, even at 10.0 when its time is 12.
  const std::vector<Case> cases = {
    {10, 11, false, 10.0, 0, true, true},   {10, 11, false, 10.5, 127, true, true},
    {10, 11, false, 11.0, 255, true, false}, {10, 11, true, 10.0, 255, true, true},
    {10, 11, true, 10.5, 127, true, true},   {10, 11, true, 11.0, 0, false, false},
    {10, 11, true, 9.0, 255, true, true},
    // No length: the final state at once.
    {10, 10, false, 10.0, 255, true, false}, {10, 10, true, 10.0, 0, false, false},
    {12, 12, false, 10.0, 255, true, false},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << test.start << "-" << test.end << (test.fade_in ? " in" : " out")
                                    << " at " << test.t);
    Animation_world world;
    auto overlay = blackscreen(world.content);
    world.content.set<Request::Fade>(Request::camera, Request::fade,
                                     std::tuple{test.start, test.end, test.fade_in});
    world.at(test.t);
    EXPECT_EQ(overlay->alpha(), test.alpha);
    EXPECT_EQ(overlay->on(), test.on);
    // The request is gone in the very frame that reaches the end time, not in the one after it.
    EXPECT_EQ(world.content.request<Request::Fade>(Request::camera, Request::fade) != nullptr,
              test.remains);
  }
}

TEST(Animation_interface, a_shake_fades_out_around_its_base_and_never_beyond)
{
  struct Case
  {
    double start, end, t;
    double x;
  };
  // The request holds the start, the end, the strength and the x to shake around. Half-way, the
  // strength of 30 has faded to 15. At the end and after it, x is exactly 200, and a shake without
  // length must give 200 too, not the result of a division by zero.
  const std::vector<Case> cases = {
    {5, 6, 5.5, 200 + 15 * std::sin(25.0)},
    {5, 6, 6.0, 200},
    {5, 5, 5.0, 200},
    {5, 5, 7.0, 200},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << test.start << "-" << test.end << " at " << test.t);
    Animation_world world;
    world.content.get<C::Position>(CAMERA_POSITION)->set(Point(200, 40));
    world.content.set<Request::Shake>(Request::camera, Request::shake,
                                      std::array<double, 4>{test.start, test.end, 30, 200});
    world.at(test.t);
    EXPECT_DOUBLE_EQ(camera_x(world.content), test.x);
    EXPECT_EQ(world.content.value<C::Position>(CAMERA_POSITION).y(), 40) << "the view keeps its height";
    // Unlike a fade, a shake that is over leaves its request in place.
    EXPECT_TRUE(world.content.request<Request::Shake>(Request::camera, Request::shake));
  }
}

TEST(Animation_interface, a_zoom_change_eases_in_and_ends_past_its_end_time)
{
  struct Case
  {
    // The zoom at the start, the zoom at the end, the start time and the end time, in this order.
    std::array<double, 4> request;
    double t;
    double zoom;
    bool remains;
  };
  // Half-way from 1 to 2 the zoom is 1 + 0.5 * 0.5 = 1.25, where an even change would give 1.5. At
  // 4.0, exactly the end, the request still stands and it goes only after that, while a change
  // without length goes at once.
  const std::vector<Case> cases = {
    {{1, 2, 0, 4}, 2.0, 1.25, true},
    {{1, 2, 0, 4}, 4.0, 2.0, true},
    {{1, 2, 0, 4}, 4.1, 2.0, false},
    {{1, 3, 2, 2}, 2.0, 3.0, false},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << "at " << test.t);
    Animation_world world;
    world.content.set<Request::Change_zoom>(Request::camera, Request::change_zoom, test.request);
    world.at(test.t);
    auto zoom = world.content.get<C::Simple<double>>(CAMERA_ZOOM);
    EXPECT_DOUBLE_EQ(zoom->value(), test.zoom);
    EXPECT_TRUE(zoom->was_altered());
    EXPECT_EQ(world.content.request<Request::Change_zoom>(Request::camera, Request::change_zoom)
                != nullptr,
              test.remains);
  }
}

TEST(Animation_interface, per_frame_moves_and_rescales_hold_their_end_and_only_the_camera_move_ends)
{
  struct Case
  {
    const char* entity;
    double start, end, t;
    double x, scale;
    bool remains;
  };
  // The changes are even: half-way, x is 50 and the scale 1.5. At 2.5, past the end, both hold
  // their final values instead of running on. The last field is about the move only, as the
  // rescale request stays in all cases.
  const std::vector<Case> cases = {
    {"Camera", 0, 2, 1.0, 50, 1.5, true},  {"Camera", 0, 2, 2.5, 100, 2.0, false},
    {"lamp", 0, 2, 1.0, 50, 1.5, true},    {"lamp", 0, 2, 2.5, 100, 2.0, true},
    {"Camera", 1, 1, 1.0, 100, 2.0, false}, {"lamp", 1, 1, 1.0, 100, 2.0, true},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << test.entity << " " << test.start << "-" << test.end
                                    << " at " << test.t);
    Animation_world world;
    auto image = world.sprite(test.entity, 1, true);
    if (std::string(test.entity) == "Camera")
      world.content.set<C::Absolute_position>(CAMERA_POSITION, "Camera", "position", Point(0, 0),
                                              true);
    world.content.set<Request::Move_60fps>(test.entity, Request::move_60fps,
                                           std::tuple{Point(0, 20), Point(100, 20), test.start, test.end});
    world.content.set<Request::Rescale_60fps>(test.entity, Request::rescale_60fps,
                                              std::tuple{1.0, 2.0, test.start, test.end});
    world.at(test.t);
    EXPECT_EQ(world.content.value<C::Position>(test.entity, "position"), Point(test.x, 20));
    EXPECT_DOUBLE_EQ(image->scale(), test.scale);
    EXPECT_EQ(world.content.request<Request::Move_60fps>(test.entity, Request::move_60fps) != nullptr,
              test.remains);
    EXPECT_TRUE(world.content.request<Request::Rescale_60fps>(test.entity, Request::rescale_60fps));
  }
}

// Label and button are due at 1.0 and panel at 2.0, and all three ask for their object to be taken
// along. An image animation takes the image and the position with it, a position animation only
// the position.
TEST(Animation_interface, finished_interface_animations_go_and_take_their_object_when_asked)
{
  Animation_world world;
  auto label = world.sprite("label", 1, true);
  auto button = world.sprite("button", 1, true);
  auto panel = world.sprite("panel", 1, true);
  world.content.set<C::GUI_image_animation>("label", "animation", 0.0, 1.0, label, 1.0, 2.0, 255,
                                            0, true);
  world.content.set<C::GUI_position_animation>(
    "button", "animation", 0.0, 1.0, world.content.get<C::Position>("button", "position"),
    Point(10, 10), true);
  world.content.set<C::GUI_image_animation>("panel", "animation", 0.0, 2.0, panel, 1.0, 2.0, 255,
                                            0, true);
  // A text kept under the same component name "animation". It is no interface animation, so the
  // clean-up has to tell them apart by type and leave it.
  world.content.set<C::Simple<std::string>>("hero", "animation", "seated");

  world.at(1.0);
  EXPECT_FALSE(world.content.request<C::Base>("label", "animation"));
  EXPECT_FALSE(world.content.request<C::Base>("label", "image"));
  EXPECT_FALSE(world.content.request<C::Base>("label", "position"));
  EXPECT_FALSE(world.content.request<C::Base>("button", "animation"));
  EXPECT_FALSE(world.content.request<C::Base>("button", "position"));
  EXPECT_TRUE(world.content.request<C::Base>("button", "image"));
  EXPECT_TRUE(world.content.request<C::Base>("panel", "animation"));
  EXPECT_TRUE(world.content.request<C::Base>("hero", "animation"));
}

TEST(Animation_interface, the_camera_follows_a_walking_player_out_of_the_dead_zone)
{
  struct Case
  {
    const char* name;
    int room_width;
    double camera, player;
    // Where the camera glides; none when it stays.
    std::optional<double> target;
  };
  // The screen is 1920 wide and the player may stand from 480 to 1440 on it before the camera
  // moves. Leaving on the right puts the player at 480: 1441 - 480 = 961. Leaving on the left puts
  // it at 1440: 2400 - 1440 = 960. The target is kept between 0 and the room's width less 1920, so
  // 2900 gives 1080 instead of 2420, and 1400 gives 0 instead of -40.
  const std::vector<Case> cases = {
    {"right of the dead zone", 3000, 0, 1441, 961},
    {"at the room's end", 3000, 961, 2900, 1080},
    {"within the dead zone", 3000, 961, 1441, std::nullopt},
    {"left of the dead zone, never below 0", 3000, 1000, 1400, 0},
    {"left of the dead zone", 3000, 2000, 2400, 960},
    {"a room narrower than the screen", 1500, 100, 1545, 0},
    {"already there", 1500, 0, 1545, std::nullopt},
    {"no background", 0, 0, 1441, std::nullopt},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    Animation_world world;
    // A width of 0 stands for no background: the room is built as usual and only its picture is
    // then removed, so nothing else differs.
    world.room(test.room_width > 0 ? test.room_width : 3000);
    if (test.room_width == 0)
      world.content.remove("background", "image");
    world.content.get<C::Position>(CAMERA_POSITION)->set(Point(test.camera, 0));
    // One full step of 34 pixels brings the player to its place, walking on.
    const double way = test.player < test.camera + 960 ? -1 : 1;
    // In the first case the player starts at 1407 and one step of 34 brings it to 1441, just past
    // the edge. The path ends 1000 further on, so the player is still walking when the camera is
    // decided.
    world.player("hero", {test.player - 34 * way, 250});
    world.content.set<C::Path>("hero", "path", Point(test.player + 1000 * way, 250));
    world.at(1.0 / 12);

    ASSERT_EQ(world.content.value<C::Position>("hero", "position"), Point(test.player, 250));
    auto glide = world.content.request<C::GUI_position_animation>("Camera", "animation");
    // A glide that targets the place where the camera already stands must not be started at all,
    // so its absence is checked and not only the camera's position.
    ASSERT_EQ(glide != nullptr, test.target.has_value());
    if (!glide)
      continue;
    world.at(1.0 / 12 + 1.0);
    EXPECT_EQ(camera_x(world.content), *test.target);
    EXPECT_FALSE(world.content.request<C::Base>("Camera", "animation"));
  }
}

// The first step, from 1407 to 1441, starts a glide. Moving the player far ahead would call for
// another target, yet the same component must remain. Holding the old one in glide keeps its
// memory in use, so a new one could not pass for it by having the same address.
TEST(Animation_interface, a_running_glide_is_never_redirected)
{
  Animation_world world;
  world.room();
  world.player("hero", {1407, 250});
  world.content.set<C::Path>("hero", "path", Point(3000, 250));
  world.at(1.0 / 12);
  auto glide = world.content.get<C::GUI_position_animation>("Camera", "animation");

  world.content.get<C::Position>("hero", "position")->set(Point(2900, 250));
  world.at(2.0 / 12);
  EXPECT_EQ(world.content.get<C::GUI_position_animation>("Camera", "animation"), glide);
}

// A player walking on across a long room at 30, 60 and 144 frames a second:
// the camera follows in glides that start and end at rest, so that no frame
// moves the view farther than a glide of its length moves in that frame's
// time at its fastest (pi / 2 times its way a second).
TEST(Animation_interface, the_camera_follows_smoothly_at_every_frame_rate)
{
  for (const int rate : {30, 60, 144})
  {
    SCOPED_TRACE(rate);
    Animation_world world;
    world.room(8000);
    world.player("hero", {900, 250});
    world.content.set<C::Path>("hero", "path", Point(7000, 250));
    // The camera's x in each frame, and whether a glide ran in it.
    std::vector<std::pair<double, bool>> frames{{camera_x(world.content), false}};
    // Eight seconds at each rate, 240 frames at 30 a second. Each time is worked out from the
    // frame's number, so rounding errors do not add up.
    for (int frame = 1; frame <= 8 * rate; ++frame)
    {
      world.at(double(frame) / rate);
      frames.emplace_back(camera_x(world.content),
                          world.content.request<C::Base>("Camera", "animation") != nullptr);
    }
    int glides = 0;
    for (std::size_t first = 1; first < frames.size(); ++first)
    {
      // Goes on only at the first frame of a glide: one runs in this frame and none ran in the
      // frame before.
      if (!frames[first].second || frames[first - 1].second)
        continue;
      ++glides;
      // Ends on the first frame without the glide, so that the last move onto the target is
      // measured as well.
      std::size_t last = first;
      while (last < frames.size() && frames[last].second)
        ++last;
      // A glide still running in the last recorded frame has no known end; stopping here also
      // keeps the indexes below within the list.
      ASSERT_LT(last, frames.size());
      const double way = std::abs(frames[last].first - frames[first - 1].first);
      // From one edge of the free zone to the other is about 960 pixels, so a shorter way would
      // mean a glide cut off or started too early.
      EXPECT_GT(way, 900);
      // For a way of 960 at 60 frames a second, a frame may move the view by about 25.1 pixels.
      // The small addition only leaves room for rounding.
      for (std::size_t i = first; i <= last; ++i)
        EXPECT_LE(std::abs(frames[i].first - frames[i - 1].first), std::numbers::pi / 2 * way / rate + 1e-6)
          << "frame " << i;
    }
    // Without this, a camera that never moved would pass, as the loop above would have nothing to
    // check.
    EXPECT_GE(glides, 2);
  }
}
