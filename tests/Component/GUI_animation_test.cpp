/*
 * Checks the animations that take an image's scale and opacity, or a position, from a start state
 * to an end state over a span of time. The tests hold the animated component by shared pointer,
 * pass explicit times to update and read the result from the component itself. Progress is eased
 * as sqrt(sin(p * pi / 2)), and update returns whether the animation is still running. Cancelling
 * puts the start state back, while finalizing lets a computed position follow its function again.
 */
#include "support/image_core.hpp"

#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Position.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace C = Tavlin::Component;
using Tavlin::Point;
using Tavlin::Test::box_image;

TEST(GUI_image_animation, eases_fast_then_slow_and_ends_in_the_end_state)
{
  // A fade-in and growth from t = 10 to t = 12.
  struct Case
  {
    double t;
    bool running;
    double scale;
    int alpha;
  };
  // At p = 0.5 the scale is 0.5 + 0.5 * 0.8409 = 0.9204 and the opacity 255 * 0.8409 = 214.4,
  // which is stored as 214.
  const double half = std::sqrt(std::sin(3.141592653589793 / 4)); // about 0.8409
  for (const Case& c : std::vector<Case>{{10, true, 0.5, 0},
                                         {11, true, 0.5 + 0.5 * half, 214},
                                         {12, false, 1.0, 255},
                                         {13, false, 1.0, 255}})
  {
    auto image = box_image("label");
    // A highlight set beforehand must be gone after a single update, whatever the time.
    image->set_highlight(90);
    C::GUI_image_animation animation("label", "animation", 10, 12, image, 0.5, 1.0, 0, 255, false);
    EXPECT_EQ(animation.update(c.t), c.running) << c.t;
    EXPECT_DOUBLE_EQ(image->scale(), c.scale) << c.t;
    EXPECT_EQ(image->alpha(), c.alpha) << c.t;
    EXPECT_EQ(image->highlight(), 0) << c.t;
    EXPECT_TRUE(image->on()) << c.t;
  }
}

TEST(GUI_image_animation, fading_out_switches_the_image_off_and_cancel_restores)
{
  auto image = box_image("label");
  C::GUI_image_animation animation("label", "animation", 0, 1, image, 1.0, 2.0, 255, 0, true);
  EXPECT_TRUE(animation.remove_after());
  // The id is that of the animated image, not the animation's own label:animation.
  EXPECT_EQ(animation.object_id(), C::Id("label", "image"));
  EXPECT_EQ(image->alpha(), 255); // untouched before the first update
  EXPECT_FALSE(animation.update(1));
  EXPECT_FALSE(image->on());
  EXPECT_EQ(image->alpha(), 0);
  animation.cancel();
  EXPECT_EQ(image->alpha(), 255);
  EXPECT_DOUBLE_EQ(image->scale(), 1.0);
}

TEST(GUI_image_animation, times_outside_the_animation_never_give_undefined_opacity)
{
  auto image = box_image("label");
  C::GUI_image_animation before("label", "animation", 5, 6, image, 1.0, 2.0, 40, 200, false);
  EXPECT_TRUE(before.update(4));
  EXPECT_EQ(image->alpha(), 40);
  C::GUI_image_animation instant("label", "animation", 5, 5, image, 1.0, 2.0, 40, 200, false);
  // With start and end both 5, elapsed time over duration would be 0 / 0; the start opacity is
  // expected instead. At its end time update would report the end state, so the step behind it is
  // called directly.
  instant.update_impl(5);
  EXPECT_EQ(image->alpha(), 40);
}

TEST(GUI_position_animation, glides_and_retargets_from_the_first_start_point)
{
  auto camera = std::make_shared<C::Absolute_position>("Camera", "position", Point(0, 0), false);
  C::GUI_position_animation glide("Camera", "animation", 0, 2, camera, Point(100, -100), false);
  camera->set(Point(50, 50)); // where it stood at construction is what counts
  EXPECT_TRUE(glide.update(0));
  EXPECT_EQ(camera->value(), Point(0, 0));

  // Given a point, update changes the target and not the time. The last target wins, so halfway x
  // is 200 * 0.8409 = 168.2 and y stays 0.
  glide.update(Point(100, -100));
  glide.update(Point(200, 0));
  const double half = std::sqrt(std::sin(3.141592653589793 / 4));
  EXPECT_TRUE(glide.update(1));
  EXPECT_DOUBLE_EQ(camera->value().x(), 200 * half);
  EXPECT_DOUBLE_EQ(camera->value().y(), 0);
  EXPECT_FALSE(glide.update(2));
  EXPECT_EQ(camera->value(), Point(200, 0));
  glide.cancel();
  EXPECT_EQ(camera->value(), Point(0, 0));
}

TEST(GUI_position_animation, finalizing_a_computed_position_releases_it)
{
  auto position = std::make_shared<C::Functional_position>(
    "item", "position", [](const std::string&) { return Point(7, 8); }, "arg", true);
  C::GUI_position_animation move("item", "animation", 0, 1, position, Point(30, 40), false);
  move.update(0.5);
  EXPECT_NE(position->value(), Point(7, 8));
  // The position returns to what its function computes, (7, 8), and does not stay at the target
  // (30, 40).
  move.finalize();
  EXPECT_EQ(position->value(), Point(7, 8));
}

TEST(GUI_animation, text_shows_the_animated_component)
{
  auto camera = std::make_shared<C::Absolute_position>("Camera", "position", Point(1, 2), false);
  C::GUI_position_animation glide("Camera", "animation", 0, 2, camera, Point(3, 4), false);
  EXPECT_EQ(glide.str_sub(0), "--Animated = " + camera->str() + "\n");
  EXPECT_EQ(glide.str_name(), "GUI_position_animation");
}
