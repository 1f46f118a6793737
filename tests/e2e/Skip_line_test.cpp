// Every line of talk can be cut short by each device's skip: a Look's
// remark in the player's own action included, at every text speed.
#include "e2e/walkthrough.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using Tavlin::Test::Frame_harness;

bool line_shown(Frame_harness& h)
{
  return h.content().request<Tavlin::Component::Image>("Comment_0", "image") != nullptr;
}

} // namespace

TEST(Skip_line, a_remark_is_skipped_by_every_device_at_every_text_speed)
{
  Frame_harness h(Tavlin::Test::Whole_engine{Frame_harness::sample_game().path});
  auto player = Tavlin::Test::make_mouse_player(h);
  Tavlin::Test::Walkthrough walk(h, *player);
  ASSERT_NO_FATAL_FAILURE(walk.opening());

  struct Skip
  {
    const char* device;
    std::function<void()> press;
    // Brings the room back to the player after what the press also did (a
    // walk, the action selector on the object near the player).
    std::function<void()> settle;
  };
  const auto nothing = [] {};
  const std::vector<Skip> skips = {
    {"right click", [&] { h.click(960, 200, SDL_BUTTON_RIGHT); }, nothing},
    {"Space", [&] { h.press_key(SDLK_SPACE); }, nothing},
    {"tap", [&] { h.tap(960, 200); }, nothing},
    {"the pad's button", [&] { h.press_button(SDL_CONTROLLER_BUTTON_B); },
     [&] {
       if (!h.content().get<Tavlin::Component::Status>(Tavlin::GAME_STATUS)->is(Tavlin::Status::idle))
         h.press_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
     }},
  };
  for (const Skip& skip : skips)
    for (int speed : {18, 12, 9})
    {
      SCOPED_TRACE(std::string(skip.device) + " at text speed " + std::to_string(speed));
      h.content().set<Tavlin::Component::Simple<int>>("Dialog", "speed", speed);
      player->act("keeper", "look");
      ASSERT_TRUE(h.wait_until([&] { return line_shown(h); }));
      // A line is kept for a moment from a press meant for what came before.
      h.frames(30);
      ASSERT_TRUE(line_shown(h));
      skip.press();
      EXPECT_FALSE(line_shown(h));
      skip.settle();
      ASSERT_TRUE(h.wait_until(
        [&] { return h.content().get<Tavlin::Component::Status>(Tavlin::GAME_STATUS)->is(Tavlin::Status::idle); }));
    }
}
