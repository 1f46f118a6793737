/*
 * Checks that typed console lines run as actions and that the debug text appears over the game.
 * The first tests store a line as Test:console_action, run a frame and read the outcome from
 * Console:action and the emitted signals. The overlay tests build their own harness with a font,
 * switch the debug flag between frames and look at Debug:image. Results stay in the component
 * store from one frame to the next, so the order of the frames matters within each test.
 */
#include "System/logic_world.hpp"
#include "support/scene_packages.hpp"

#include <Tavlin/Component/Debug.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Depth.hpp>

using namespace Tavlin;
using namespace Tavlin::Test;
namespace C = Tavlin::Component;

namespace
{

using Logic_console = Logic_world;

TEST_F(Logic_console, a_line_naming_a_function_runs_as_a_one_step_action_that_frame)
{
  struct Case
  {
    const char* line;
    const char* step; // the step of Console:action, or "" for none
    const char* effect;
  };
  for (const Case& test : {Case{"emit door", "emit:[door]", "door"},
                           Case{"wait", "wait:[]", ""},
                           Case{"info door image", "", ""},
                           Case{"open the door", "", ""},
                           Case{"", "", ""}})
  {
    SCOPED_TRACE(test.line);
    // Clears the last round's action. Otherwise the one left by "wait" would still be there for
    // "info door image", which must leave none.
    c.remove("Console", "action", true);
    c.set<Text>("Test", "console_action", test.line);
    h.frame();
    // The line is used up whether or not it became an action, even when it is empty.
    EXPECT_FALSE(c.request<C::Base>("Test", "console_action"));
    auto action = c.request<C::Action>("Console", "action");
    EXPECT_EQ(action != nullptr, *test.step != 0);
    if (action)
    {
      EXPECT_EQ(action->size(), 1u);
      EXPECT_EQ(action->first_step().to_string(), test.step);
      EXPECT_FALSE(action->on());
    }
    if (*test.effect)
    {
      EXPECT_TRUE(took(test.effect));
    }
  }
}

TEST_F(Logic_console, a_line_waits_for_the_full_pass_and_checks_its_counts)
{
  status()->push(Status::pause);
  // This line has a wrong argument count, yet the paused frame raises no error: it is neither
  // taken nor checked until the status is popped.
  c.set<Text>("Test", "console_action", "emit  door");
  h.frame();
  EXPECT_TRUE(c.request<C::Base>("Test", "console_action"));
  status()->pop();
  // Two blanks: an empty argument before "door".
  EXPECT_FATAL(h.frame(), "emit takes 1 argument (action Console, step 1)");
}

// The overlay is text rendered with the game's font on the headless video.
class Logic_overlay : public Scene_packages
{
protected:
  void SetUp() override
  {
    Scene_packages::SetUp();
    h = std::make_unique<Frame_harness>();
    h->add<System::Time>();
    h->add<System::Logic>();
    h->content().set<C::Font>("Debug", "font", "fonts/DejaVuSans.ttf", 24);
  }
  void TearDown() override
  {
    // The harness goes before the base class cleans up, the reverse of SetUp, so it never outlives
    // what the base prepared.
    h.reset();
    Scene_packages::TearDown();
  }

  std::unique_ptr<Frame_harness> h;
};

TEST_F(Logic_overlay, shows_the_debug_text_while_the_flag_is_on)
{
  Content& c = h->content();
  auto debug = c.get<C::Debug>(GAME_DEBUG);
  // While the flag has never been on, no image is made at all, unlike the later switch-off, which
  // keeps a hidden one.
  h->frame();
  EXPECT_FALSE(c.request<C::Image>("Debug", "image"));

  debug->set(true);
  h->frame();
  auto shown = c.get<C::Image>("Debug", "image");
  EXPECT_TRUE(shown->on());
  EXPECT_EQ(shown->z(), Depth::front);
  EXPECT_GT(shown->width(), 100);
  EXPECT_GT(shown->height(), 24 * 5);
  auto position = c.get<C::Position>("Debug", "position");
  EXPECT_EQ(position->value(), Point(0, 0));
  EXPECT_TRUE(position->is_interface());
  // On black, as the game shows it.
  auto pixels = Third_party::Test::read_texture(shown->core()->textures.at(0));
  for (std::size_t i = 0; i < pixels.bytes.size(); i += 4)
  {
    // Each colour byte is scaled by its pixel's alpha, so 200 at alpha 128 becomes 100. Alpha is
    // set to 255 only afterwards, because the scaling still needs the old value.
    for (std::size_t k = 0; k < 3; ++k)
      pixels.bytes[i + k] = std::uint8_t(pixels.bytes[i + k] * pixels.bytes[i + 3] / 255);
    pixels.bytes[i + 3] = 255;
  }
  pixels.save_png("logic_overlay");

  h->frame();
  // While the flag is on, the next frame stores a new image in place of the last.
  EXPECT_NE(c.get<C::Image>("Debug", "image"), shown);

  debug->set(false);
  h->frame();
  auto hidden = c.get<C::Image>("Debug", "image");
  EXPECT_FALSE(hidden->on());

  debug->set(true);
  h->frame();
  // Switching on again builds a fresh image instead of showing the hidden one, whose text would be
  // out of date.
  EXPECT_NE(c.get<C::Image>("Debug", "image"), hidden);
  EXPECT_TRUE(c.get<C::Image>("Debug", "image")->on());
}

TEST_F(Logic_overlay, without_its_font_the_overlay_is_fatal)
{
  h->content().remove("Debug", "font");
  // The font is needed only once there is text to draw, so the flag has to be on for the frame to
  // fail.
  h->content().get<C::Debug>(GAME_DEBUG)->set(true);
  EXPECT_FATAL(h->frame(), "Cannot find Debug:font");
}

} // namespace
