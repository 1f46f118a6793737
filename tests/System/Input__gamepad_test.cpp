/*
 * Feeds SDL controller, joystick and keyboard events to the input system and checks what it leaves
 * in the component store: the registered and active controllers, the stick direction, rumble
 * requests and button signals. A test builds a Gamepad_rig, makes events, runs a frame and then
 * reads the store, since events take effect when a frame runs. The earlier tests plug in a
 * Virtual_controller, so that registration itself is exercised; the later ones queue raw events
 * from an unregistered id. Taking a signal with receive removes it, which lets a test tell a new
 * signal from an earlier one.
 */
#include "support/frame_harness.hpp"
#include "support/input_events.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Tavlin;
using namespace Tavlin::Test;

namespace
{

// The name belongs to a model, not to one device, so two equal controllers compete for it. Its
// numbers are decimal: a controller made with 0x02ea further down is expected under a name ending
// in 746.
const std::string xbox = "Gamepad(1118:654)";

struct Gamepad_rig
{
  explicit Gamepad_rig(Input_mode mode = Input_mode::gamepad, Status status = Status::idle)
  {
    store_input_components(content(), mode);
    set_status(content(), status);
  }

  Content& content() { return harness.content(); }
  // Controller events arrive with SDL's joystick updates.
  void frame()
  {
    // Pumping first puts a plug-in, an unplugging or a press on a virtual controller into the
    // queue, so that the system meets it in this same frame.
    SDL_PumpEvents();
    harness.frame();
  }
  Vector direction() { return content().value<Component::Simple<Vector>>(STICK_DIRECTION); }
  bool receive(const std::string& entity, const std::string& component)
  {
    return content().receive(entity, component);
  }
  std::string active() { return content().value<Component::Simple<std::string>>("Gamepad", "id", ""); }
  bool is_open(const std::string& name)
  {
    // A component that was removed and one holding false both read as not open, so an unplugged
    // controller needs no case of its own.
    auto open = content().request<Component::Boolean>(name, "is_open");
    return open && open->value();
  }
  void rumble(double strength, double seconds)
  {
    // This just leaves a request in the store, strength first and duration second. The next frame
    // passes it to the active controller or drops it, and removes it in both cases.
    content().set<Component::Pair<double, double>>("Gamepad", "rumble", std::pair(strength, seconds));
  }

  // Members are built in this order and destroyed in reverse, so sdl outlives the harness, and
  // input can refer to a system the harness already holds.
  Sdl_input sdl;
  Frame_harness harness;
  System::Input& input = harness.add<System::Input>();
};

} // namespace

TEST(Input_gamepad, a_connected_controller_registers_and_becomes_active)
{
  Gamepad_rig rig(Input_mode::mouse);
  Virtual_controller pad;
  rig.frame();
  EXPECT_EQ(rig.active(), xbox);
  EXPECT_TRUE(rig.is_open(xbox));
  const auto& info = rig.content().value<Component::Simple<Gamepad_info>>(xbox, "gamepad");
  EXPECT_EQ(info.name, "Xbox 360 Controller");
  EXPECT_EQ(info.labels, Gamepad_labels::XBOX);
  EXPECT_EQ(rig.content().value<Component::Simple<int>>(xbox, "joystick_id"), pad.id());
  // A controller has two entities: this one, keyed by SDL's joystick id, and the one keyed by
  // model. Each holds a link to the other, ingame_id here and joystick_id there, and unplugging
  // must remove both links.
  const std::string joystick = "Gamepad_" + std::to_string(pad.id());
  EXPECT_TRUE(rig.content().request<Component::Base>(joystick, "pointer"));
  EXPECT_EQ(rig.content().value<Component::Simple<std::string>>(joystick, "ingame_id"), xbox);
  EXPECT_TRUE(rig.receive("Input_mode", "changed"));
  EXPECT_EQ(rig.content().value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE), Input_mode::gamepad);

  pad.press(SDL_CONTROLLER_BUTTON_Y);
  rig.frame();
  EXPECT_TRUE(rig.receive("Action", "move"));

  pad.unplug();
  rig.frame();
  EXPECT_EQ(rig.active(), "");
  EXPECT_FALSE(rig.content().request<Component::Base>(joystick, "pointer"));
  EXPECT_FALSE(rig.content().request<Component::Base>(xbox, "is_open"));
  // The identity stays for the configuration and a later reconnection.
  EXPECT_TRUE(rig.content().request<Component::Base>(xbox, "gamepad"));
  EXPECT_FALSE(rig.content().request<Component::Base>(joystick, "ingame_id"));
  EXPECT_FALSE(rig.content().request<Component::Base>(xbox, "joystick_id"));
}

TEST(Input_gamepad, plugging_in_and_out_leaves_nothing_behind)
{
  Gamepad_rig rig(Input_mode::mouse);
  const auto entries = [&] {
    std::size_t count = 0;
    for (const auto& map : rig.content())
      count += map.size();
    return count;
  };
  // The controller's identity, kept for the configuration, is known as if
  // read from it.
  rig.content().set<Component::Simple<Gamepad_info>>(
    xbox, "gamepad", Gamepad_info("1118:654", Gamepad_labels::XBOX, false));
  // No controller is attached yet, so whatever the system creates on its first frame belongs to
  // the baseline count.
  rig.frame();
  const std::size_t before = entries();
  for (int i = 0; i < 100; ++i)
  {
    // SDL gives each plug-in a new joystick id, so an entry left under the old id would add up
    // over the hundred rounds instead of being overwritten.
    Virtual_controller pad;
    rig.frame();
    ASSERT_EQ(rig.active(), xbox) << "plug-in " << i;
    pad.unplug();
    rig.frame();
    // Takes the mode signal raised by the plug-in, which would otherwise stay in the store and be
    // counted as a leftover.
    rig.receive("Input_mode", "changed");
  }
  EXPECT_EQ(entries(), before);
}

TEST(Input_gamepad, a_second_controller_of_one_model_is_refused_and_its_unplugging_ignored)
{
  Gamepad_rig rig;
  Virtual_controller first;
  rig.frame();
  rig.receive("Input_mode", "changed");
  Virtual_controller second;
  rig.frame();
  EXPECT_EQ(rig.active(), xbox);
  // Both controllers map to the same model name, so the link has to keep pointing at the first;
  // overwriting it would send rumble and removal to the wrong device.
  EXPECT_EQ(rig.content().value<Component::Simple<int>>(xbox, "joystick_id"), first.id());
  EXPECT_FALSE(rig.content().request<Component::Base>("Gamepad_" + std::to_string(second.id()), "pointer"));

  second.unplug();
  rig.frame();
  EXPECT_EQ(rig.active(), xbox);
  EXPECT_TRUE(rig.is_open(xbox));

  // The first one still works, rumble included.
  first.press(SDL_CONTROLLER_BUTTON_X);
  rig.rumble(1.0, 0.5);
  rig.frame();
  EXPECT_TRUE(rig.receive("Action", "take"));
  EXPECT_EQ(first.rumble_calls, 1);
}

TEST(Input_gamepad, input_and_removal_of_unregistered_joysticks_change_nothing)
{
  Gamepad_rig rig;
  Virtual_controller pad;
  rig.frame();
  {
    Virtual_controller stick("Flight stick", 0, Virtual_controller::Kind::plain_joystick);
    rig.frame();
    stick.unplug();
    rig.frame();
  }
  // Events of a controller never opened, as a switch and a removal.
  push_controller_button(SDL_CONTROLLERBUTTONDOWN, 4242, SDL_CONTROLLER_BUTTON_A);
  rig.frame();
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // For a removal SDL puts the joystick's instance id here, unlike for an added device, where it
  // is a device index. This id matches no registered controller.
  removed.cdevice.which = 4243;
  SDL_PushEvent(&removed);
  rig.frame();
  EXPECT_EQ(rig.active(), xbox);
  EXPECT_TRUE(rig.is_open(xbox));
}

TEST(Input_gamepad, the_controller_sending_input_becomes_the_active_one)
{
  Gamepad_rig rig;
  Virtual_controller first;
  rig.frame();
  // Another model gets its own name, so it is accepted beside the first, and plugging it in makes
  // it the active one. 0x02ea is 746 in decimal.
  Virtual_controller second("Xbox One Controller", 0x02ea);
  rig.frame();
  const std::string second_name = "Gamepad(1118:746)";
  EXPECT_EQ(rig.active(), second_name);
  rig.receive("Input_mode", "changed");

  first.press(SDL_CONTROLLER_BUTTON_A);
  rig.frame();
  EXPECT_EQ(rig.active(), xbox);
  // The rig was in gamepad mode all along, so the signal also stands for a change of the active
  // controller, not just for a change of mode.
  EXPECT_TRUE(rig.receive("Input_mode", "changed"));
  EXPECT_TRUE(rig.receive("Action", "inventory"));

  // Unplugging the inactive one leaves the active one alone.
  second.unplug();
  rig.frame();
  EXPECT_EQ(rig.active(), xbox);
  EXPECT_FALSE(rig.is_open(second_name));
  rig.rumble(0.25, 1.0);
  rig.frame();
  EXPECT_EQ(first.rumble_calls, 1);
  EXPECT_EQ(second.rumble_calls, 0);
}

TEST(Input_gamepad, a_reconnected_controller_keeps_the_chosen_labels)
{
  Gamepad_rig rig;
  // As read from the configuration.
  rig.content().set<Component::Simple<Gamepad_info>>(
    xbox, "gamepad", Gamepad_info("1118:654", Gamepad_labels::PLAYSTATION, false));
  Virtual_controller pad;
  rig.frame();
  auto info = rig.content().value<Component::Simple<Gamepad_info>>(xbox, "gamepad");
  EXPECT_EQ(info.labels, Gamepad_labels::PLAYSTATION);
  EXPECT_FALSE(info.ok_down);
  // The stored info was given no name; the connection fills it in from the device and leaves the
  // chosen labels and ok_down as they were.
  EXPECT_EQ(info.name, "Xbox 360 Controller");

  pad.unplug();
  rig.frame();
  // The choice changes while nothing is connected. The next plug-in has to take it from the store,
  // not from what the first connection used.
  rig.content().set<Component::Simple<Gamepad_info>>(
    xbox, "gamepad", Gamepad_info("1118:654", Gamepad_labels::NINTENDO, true));
  Virtual_controller again;
  rig.frame();
  EXPECT_EQ(rig.active(), xbox);
  info = rig.content().value<Component::Simple<Gamepad_info>>(xbox, "gamepad");
  EXPECT_EQ(info.labels, Gamepad_labels::NINTENDO);
  EXPECT_TRUE(info.ok_down);
}

TEST(Input_gamepad, rumble_reaches_the_active_controller_and_is_dropped_without_one)
{
  Gamepad_rig rig;
  Virtual_controller pad;
  rig.frame();
  rig.rumble(0.5, 0.2);
  rig.frame();
  EXPECT_EQ(pad.rumble_calls, 1);
  // Strength scales to SDL's 16-bit range and is cut, not rounded: 0.5 * 65535 = 32767.5 becomes
  // 32767. Both motors get the same value.
  EXPECT_EQ(pad.rumble_low, 32767);
  EXPECT_EQ(pad.rumble_high, 32767);
  EXPECT_FALSE(rig.content().request<Component::Base>("Gamepad", "rumble"));

  pad.unplug();
  rig.frame();
  rig.rumble(1.0, 0.2);
  rig.frame();
  EXPECT_EQ(pad.rumble_calls, 1);
  EXPECT_FALSE(rig.content().request<Component::Base>("Gamepad", "rumble"));
}

TEST(Input_gamepad, unplugging_during_a_press_releases_it)
{
  Gamepad_rig rig;
  Virtual_controller pad;
  rig.frame();
  pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  pad.press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  pad.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  rig.frame();
  EXPECT_EQ(rig.direction(), Vector(0, -1));
  EXPECT_TRUE(rig.content().signal("Time", "speedup"));

  pad.unplug();
  rig.frame();
  // The check comes after a second frame, so it does not demand that the release already shows in
  // the frame of the removal.
  rig.frame();
  EXPECT_EQ(rig.direction(), Vector(0, 0));
  EXPECT_FALSE(rig.content().signal("Time", "speedup"));
}

namespace
{

// Events of a controller that is never registered: its input still drives
// the stick and the buttons in gamepad mode.
constexpr SDL_JoystickID pad = 77;

void stick(SDL_GameControllerAxis axis, Sint16 value)
{
  push_controller_axis(pad, axis, value);
}

void button(SDL_GameControllerButton b, bool down = true)
{
  push_controller_button(down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP, pad, b);
}

} // namespace

// The dead zone ends at half deflection: 16383 rests and 16384 counts. In the first case each axis
// is at 0.3, a length of about 0.42, so the stick rests although the axes add up to 0.6. Beyond
// the zone the length is dropped, so 0.6 to the right gives 1, and a diagonal gives sqrt(0.5) on
// each axis. Of two opposite d-pad buttons the one pushed last decides.
TEST(Input_gamepad, stick_and_d_pad_give_one_unit_direction_outside_a_dead_zone)
{
  struct Case
  {
    const char* what;
    std::function<void()> push;
    double x, y;
  };
  const double diagonal = std::sqrt(0.5);
  const std::vector<Case> cases = {
    {"(0.3, 0.3)", [] { stick(SDL_CONTROLLER_AXIS_LEFTX, 9830), stick(SDL_CONTROLLER_AXIS_LEFTY, 9830); }, 0, 0},
    {"just inside", [] { stick(SDL_CONTROLLER_AXIS_LEFTX, 16383); }, 0, 0},
    {"just outside", [] { stick(SDL_CONTROLLER_AXIS_LEFTX, 16384); }, 1, 0},
    {"(0.6, 0)", [] { stick(SDL_CONTROLLER_AXIS_LEFTX, 19660); }, 1, 0},
    {"full up", [] { stick(SDL_CONTROLLER_AXIS_LEFTY, -32768); }, 0, -1},
    {"right stick", [] { stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767); }, 0, 0},
    {"up and down", [] { button(SDL_CONTROLLER_BUTTON_DPAD_UP), button(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }, 0, 1},
    {"left and right", [] { button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); }, 1, 0},
    {"up and right", [] { button(SDL_CONTROLLER_BUTTON_DPAD_UP), button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); },
     diagonal, -diagonal},
    {"d-pad over stick", [] { stick(SDL_CONTROLLER_AXIS_LEFTX, 32767), button(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }, 0, 1},
    {"arrow key", [] { push_key(SDL_KEYDOWN, SDLK_LEFT); }, -1, 0},
  };
  for (const Case& c : cases)
  {
    Gamepad_rig rig;
    c.push();
    rig.frame();
    EXPECT_NEAR(rig.direction().x(), c.x, 1e-9) << c.what;
    EXPECT_NEAR(rig.direction().y(), c.y, 1e-9) << c.what;
    EXPECT_EQ(rig.receive("Stick", "moved"), c.x != 0 || c.y != 0) << c.what;
    // The same reading again moves nothing.
    rig.frame();
    EXPECT_FALSE(rig.receive("Stick", "moved")) << c.what;
  }
}

TEST(Input_gamepad, every_release_brings_the_direction_back_to_rest)
{
  struct Case
  {
    const char* what;
    std::function<void()> press;
    std::function<void()> release;
    // The status in which the release happens; idle follows it.
    Status status_at_release;
  };
  auto up = [] { button(SDL_CONTROLLER_BUTTON_DPAD_UP); };
  auto up_released = [] { button(SDL_CONTROLLER_BUTTON_DPAD_UP, false); };
  auto stick_right = [] { stick(SDL_CONTROLLER_AXIS_LEFTX, 30000); };
  auto stick_back = [] { stick(SDL_CONTROLLER_AXIS_LEFTX, 0); };
  const std::vector<Case> cases = {
    {"arrow key", [] { push_key(SDL_KEYDOWN, SDLK_UP); }, [] { push_key(SDL_KEYUP, SDLK_UP); }, Status::idle},
    {"d-pad in a cutscene", up, up_released, Status::cutscene},
    {"d-pad while locked", up, up_released, Status::locked},
    {"d-pad while paused", up, up_released, Status::pause},
    {"arrow key in a cutscene", [] { push_key(SDL_KEYDOWN, SDLK_UP); }, [] { push_key(SDL_KEYUP, SDLK_UP); },
     Status::cutscene},
    {"stick while locked", stick_right, stick_back, Status::locked},
    {"stick while paused", stick_right, stick_back, Status::pause},
  };
  for (const Case& c : cases)
  {
    Gamepad_rig rig;
    c.press();
    rig.frame();
    // Without this, a press that had no effect would pass the check at the end, as the direction
    // would have been zero throughout.
    ASSERT_NE(rig.direction(), Vector(0, 0)) << c.what;
    set_status(rig.content(), c.status_at_release);
    c.release();
    rig.frame();
    // If the release were ignored in the other status, the direction would still be set here, and
    // the player would walk on by himself once idle returns.
    set_status(rig.content(), Status::idle);
    rig.frame();
    EXPECT_EQ(rig.direction(), Vector(0, 0)) << c.what;
  }
}

TEST(Input_gamepad, the_d_pad_released_over_a_deflected_stick_rests_until_the_stick_moves)
{
  Gamepad_rig rig;
  stick(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  button(SDL_CONTROLLER_BUTTON_DPAD_UP);
  rig.frame();
  EXPECT_EQ(rig.direction(), Vector(0, -1));
  button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  rig.frame();
  EXPECT_EQ(rig.direction(), Vector(0, 0));
  // The stick was held at 30000 all the time, but its direction is taken up again with a new axis
  // event; a change of one unit is enough.
  stick(SDL_CONTROLLER_AXIS_LEFTX, 30001);
  rig.frame();
  EXPECT_EQ(rig.direction(), Vector(1, 0));
}

TEST(Input_gamepad, a_room_load_stops_a_held_d_pad)
{
  Gamepad_rig rig;
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  rig.frame();
  EXPECT_EQ(rig.direction(), Vector(-1, 0));
  // No release of the d-pad is queued, so the return to zero can come from this signal alone.
  rig.content().emit("Game", "in_new_room");
  rig.frame();
  EXPECT_EQ(rig.direction(), Vector(0, 0));
}

TEST(Input_gamepad, face_and_shoulder_buttons)
{
  struct Case
  {
    SDL_GameControllerButton button;
    const char* entity;
    const char* component;
  };
  for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_Y, "Action", "move"}, Case{SDL_CONTROLLER_BUTTON_X, "Action", "take"},
                        Case{SDL_CONTROLLER_BUTTON_B, "Action", "look"},
                        Case{SDL_CONTROLLER_BUTTON_A, "Action", "inventory"}})
  {
    Gamepad_rig rig(Input_mode::gamepad, Status::dialog);
    button(c.button);
    rig.frame();
    EXPECT_TRUE(rig.receive(c.entity, c.component)) << c.component;
  }

  Gamepad_rig rig;
  button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  rig.frame();
  EXPECT_TRUE(rig.content().value<Component::Boolean>("Switch", "right"));
  EXPECT_FALSE(rig.content().signal("Time", "speedup"));
  button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  rig.frame();
  // The left shoulder writes false to the same component that the right one set to true, although
  // it also completes the pair that fast-forwards.
  EXPECT_FALSE(rig.content().value<Component::Boolean>("Switch", "right"));
  // Both held fast-forward, in a cutscene too; letting one go stops it.
  EXPECT_TRUE(rig.content().signal("Time", "speedup"));
  set_status(rig.content(), Status::cutscene);
  rig.frame();
  EXPECT_TRUE(rig.content().signal("Time", "speedup_wanted"));
  button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  rig.frame();
  EXPECT_FALSE(rig.content().signal("Time", "speedup"));
  EXPECT_FALSE(rig.content().signal("Time", "speedup_wanted"));

  // Buttons do nothing in a cutscene; in the gamepad mode a held Space does
  // not fast-forward.
  button(SDL_CONTROLLER_BUTTON_Y);
  push_key(SDL_KEYDOWN, SDLK_SPACE);
  rig.frame();
  rig.harness.frame(0.5);
  // The clock moves on while Space stays down, so that a hold would have had time to turn into a
  // fast-forward.
  set_time(rig.content(), 1.0);
  rig.frame();
  EXPECT_FALSE(rig.content().signal("Action", "move"));
  EXPECT_FALSE(rig.content().signal("Time", "speedup"));
}
