#include "support/frame_harness.hpp"
#include "support/input_events.hpp"

#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/System/Control.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/System/Graphic.hpp>
#include <Tavlin/System/Input.hpp>
#include <Tavlin/System/Logic.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>

using namespace Tavlin;
using namespace Tavlin::Test;

namespace
{

using Text = Component::Simple<std::string>;

// The packed study played with a controller: the real input system reads a
// virtual pad, the control system answers and the logic runs the actions in
// the same frame. The player stands at the vase.
class Control_gamepad_game : public testing::Test
{
protected:
  Control_gamepad_game()
  {
    store_input_components(c, Input_mode::mouse);
    set_status(c, Status::locked);
    control.init();
    graphic.init();
    c.set<Text>("Player", "name", "hero");
    c.set<Component::Absolute_position>("hero_body", "position", Point(300, 500), false);
    c.set<Component::Action>("Logic", "action");
    c.get<Component::Inventory>("Game", "inventory")->add("coin");
    io.read_room("study");
    frame();
    c.receive("Game", "in_new_room");
  }

  // Controller events arrive with SDL's joystick updates.
  void frame()
  {
    SDL_PumpEvents();
    h.frame();
  }
  void tap(SDL_GameControllerButton button)
  {
    pad.press(button);
    frame();
    pad.press(button, false);
    frame();
  }
  bool ran(const std::string& signal) { return c.receive(signal, "signal"); }
  std::string stack() { return c.get<Component::Status>(GAME_STATUS)->str_value(); }

  Sdl_input sdl;
  Frame_harness h{"pointer"};
  Content& c = h.content();
  System::File_IO& io = h.add<System::File_IO>();
  System::Input& input = h.add<System::Input>();
  System::Control& control = h.add<System::Control>();
  System::Logic& logic = h.add<System::Logic>();
  System::Graphic graphic{c};
  Virtual_controller pad;
};

TEST_F(Control_gamepad_game, the_pad_chooses_verbs_and_uses_the_coin_with_feedback)
{
  // The first press makes the controller the input.
  tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  ASSERT_EQ(c.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE), Input_mode::gamepad);
  EXPECT_EQ(c.value<Text>("Interface", "active_object", ""), "vase");

  // Right button: the selector on the vase; its right button looks at it.
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(stack(), " action idle");
  EXPECT_GE(pad.rumble_calls, 1);
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_TRUE(ran("vase_seen"));
  EXPECT_EQ(stack(), " idle");

  // Bottom button in the selector: the coin, confirmed, goes in the vase.
  tap(SDL_CONTROLLER_BUTTON_B);
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(stack(), " object idle");
  EXPECT_EQ(c.value<Text>("Interface", "active_object", ""), "coin");
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(ran("coin_in_vase"));
  EXPECT_EQ(stack(), " idle");

  // The bottom button opens the bar; its left button looks at the coin.
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(stack(), " in_inventory idle");
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_TRUE(ran("looked_by_default"));
  EXPECT_EQ(stack(), " idle");
}

// Thousands of frames of random controller, mouse, touch, key and window
// events, controllers coming and going, over the study with the real logic.
TEST(Control_gamepad_soak, random_input_leaves_the_game_sound)
{
  Sdl_input sdl;
  Frame_harness h("pointer");
  Content& c = h.content();
  store_input_components(c, Input_mode::mouse);
  set_status(c, Status::locked);
  auto& io = h.add<System::File_IO>();
  h.add<System::Input>();
  h.add<System::Control>().init();
  h.add<System::Logic>();
  System::Graphic graphic(c);
  graphic.init();
  c.set<Text>("Player", "name", "hero");
  c.set<Component::Absolute_position>("hero_body", "position", Point(300, 500), false);
  c.set<Component::Action>("Logic", "action");
  c.get<Component::Inventory>("Game", "inventory")->add("coin");
  io.read_room("study");
  h.frame();
  c.receive("Game", "in_new_room");

  std::mt19937 random(24);
  auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
  std::optional<Virtual_controller> pads[2];
  const Uint16 products[2] = {0x028e, 0x02ea};
  const SDL_GameControllerButton buttons[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,           SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_DOWN,   SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_START,
  };
  const SDL_Keycode keys[] = {SDLK_ESCAPE, SDLK_SPACE, SDLK_RETURN, SDLK_LALT, SDLK_UP, SDLK_a};

  constexpr int frames = 6000;
  for (int frame = 0; frame < frames; ++frame)
  {
    for (int events = pick(3); events > 0; --events)
    {
      auto& chosen = pads[pick(2)];
      Virtual_controller* pad = chosen ? &*chosen : nullptr;
      // Mostly the controller; menus and pauses now and then.
      const int kind = pick(100);
      if (kind < 3)
      {
        auto& slot = pads[pick(2)];
        if (slot)
          slot.reset();
        else
          slot.emplace("Xbox 360 Controller", products[&slot - pads]);
      }
      else if (kind < 55)
      {
        if (pad)
          pad->press(buttons[pick(std::size(buttons))], pick(2) == 0);
      }
      else if (kind < 80)
      {
        if (pad)
          pad->axis(pick(2) ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY,
                    static_cast<Sint16>(pick(65536) - 32768));
      }
      else if (kind < 87)
        push_mouse_button(pick(2) ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP,
                          pick(2) ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT, pick(1920), pick(1080));
      else if (kind < 91)
        push_mouse_motion(pick(1920), pick(1080));
      else if (kind < 95)
        push_finger(pick(2) ? SDL_FINGERDOWN : SDL_FINGERUP, pick(1920), pick(1080));
      else if (kind < 98)
        push_key(pick(2) ? SDL_KEYDOWN : SDL_KEYUP, keys[pick(std::size(keys))]);
      else
        push_window(pick(3) ? SDL_WINDOWEVENT_SHOWN : SDL_WINDOWEVENT_HIDDEN);
    }
    SDL_PumpEvents();
    h.frame();
    c.remove("Game", "exit", true);
    ASSERT_TRUE(c.get<Component::Status>(GAME_STATUS)->str_value().ends_with(" idle")) << "frame " << frame;
  }

  // The window back in front: no pause is left.
  push_window(SDL_WINDOWEVENT_SHOWN);
  SDL_PumpEvents();
  h.frame();
  const std::string stack = c.get<Component::Status>(GAME_STATUS)->str_value();
  EXPECT_EQ(stack.find("pause"), std::string::npos) << stack;
  EXPECT_TRUE(stack.ends_with(" idle")) << stack;

  // Back in the room with the controller, everything let go: the stick rests.
  set_status(c, Status::idle);
  if (!pads[0])
    pads[0].emplace("Xbox 360 Controller", products[0]);
  for (const SDL_Keycode key : keys)
    push_key(SDL_KEYUP, key);
  for (bool down : {true, false})
  {
    for (auto& pad : pads)
      if (pad)
      {
        for (const auto button : buttons)
          if (button != SDL_CONTROLLER_BUTTON_START)
            pad->press(button, false);
        pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
      }
    pads[0]->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, down);
    SDL_PumpEvents();
    h.frame();
  }
  EXPECT_EQ(c.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE), Input_mode::gamepad);
  EXPECT_EQ(c.value<Component::Simple<Vector>>(STICK_DIRECTION), Vector(0, 0));
}

} // namespace
