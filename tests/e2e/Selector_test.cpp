// The action selector of the sample game in the hands of each device: an
// open selector hidden by the menu comes back at its object, in its layout,
// however the menu is closed, and closes as any selector does.
#include "e2e/player.hpp"
#include "e2e/walkthrough.hpp"

#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Tavlin;
using Tavlin::Test::Frame_harness;
using Tavlin::Test::Player;
using Tavlin::Test::status;
using Tavlin::Test::Whole_engine;

namespace
{

// The selector on screen: its centre and where its four buttons stand.
struct Shown
{
  Point centre;
  std::map<std::string, Point> buttons;
};

Shown shown(Frame_harness& h, const std::string& target)
{
  // The buttons have glided out.
  h.frames(30);
  const Content& c = h.content();
  Shown seen{c.value<Component::Position>("Action_selector", "position"), {}};
  for (const char* verb : {"take", "look", "move", "inventory"})
  {
    const std::string button = target + "_" + verb + "_button_back";
    seen.buttons[verb] = c.value<Component::Position>(button, "position", Point(-1000, -1000));
  }
  return seen;
}

void expect_same(const Shown& before, const Shown& after, const std::string& what)
{
  EXPECT_EQ(after.centre.x(), before.centre.x()) << what;
  EXPECT_EQ(after.centre.y(), before.centre.y()) << what;
  // The buttons wriggle a few pixels about their places.
  for (const auto& [verb, at] : before.buttons)
  {
    EXPECT_NEAR(after.buttons.at(verb).x(), at.x(), 12) << what << ": " << verb;
    EXPECT_NEAR(after.buttons.at(verb).y(), at.y(), 12) << what << ": " << verb;
  }
}

} // namespace

// The barrel's selector, opened by each device, hidden by the menu and given
// back by its Ok button or by a second escape of the same device; then
// closed by that device's own way of closing a selector.
TEST(Selector, an_open_selector_comes_back_as_it_was_however_the_menu_closes)
{
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  const Content& c = h.content();
  auto mouse = Tavlin::Test::make_mouse_player(h);
  auto touch = Tavlin::Test::make_touch_player(h);
  auto pad = Tavlin::Test::make_gamepad_player(h);
  Tavlin::Test::Walkthrough walk(h, *mouse);
  ASSERT_NO_FATAL_FAILURE(walk.opening());
  const std::string barrel = "oil_barrel";

  struct Device
  {
    Player* player;
    std::function<void()> close_selector;
  };
  const Device devices[] = {
    {mouse.get(), [&] { h.click(200, 200, SDL_BUTTON_RIGHT); }},
    {touch.get(), [&] { h.tap(960, 200); }},
    {pad.get(), [&] { h.press_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER); }},
  };
  for (const Device& device : devices)
    for (const bool by_ok : {true, false})
    {
      Player& player = *device.player;
      const std::string what = player.mode() + (by_ok ? ", the menu's Ok" : ", a second escape");
      ASSERT_NO_THROW(player.open_verbs(barrel)) << what;
      const Shown before = shown(h, barrel);
      player.escape();
      ASSERT_TRUE(h.wait_until([&] { return status(c) == Status::in_menu; })) << what;
      h.frames(20);
      if (by_ok)
        ASSERT_NO_THROW(player.menu_choose("Ok")) << what;
      else
        player.escape();
      ASSERT_TRUE(h.wait_until([&] { return status(c) != Status::in_menu; })) << what;
      EXPECT_EQ(status(c), Status::action) << what;
      expect_same(before, shown(h, barrel), what);

      device.close_selector();
      EXPECT_TRUE(h.wait_until([&] { return status(c) == Status::idle; }, 60)) << what;
    }
}
