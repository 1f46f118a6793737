/*
 * Runs the input system on a prepared component store and checks how mouse, touch, keyboard,
 * controller and window events turn into signals, cursor positions, input modes and status
 * changes. Tests queue events, run a frame and then read the store; many are tables whose rows
 * each get a fresh Input_rig, so no held key or signal passes from one row to the next. Several
 * outcomes depend on what shares a frame: events queued before one frame are judged together,
 * while a press and a release with a frame between them go through the state the system keeps.
 */
#include "support/fatal.hpp"
#include "support/frame_harness.hpp"
#include "support/image_core.hpp"
#include "support/input_events.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace Tavlin;
using namespace Tavlin::Test;

namespace
{

// The input system alone on a store with what the game data would have made.
struct Input_rig
{
  explicit Input_rig(Input_mode mode = Input_mode::mouse, Status status = Status::idle)
  {
    store_input_components(content(), mode);
    set_status(content(), status);
  }

  Content& content() { return harness.content(); }
  Input_mode mode() { return content().value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE); }
  // The component is dereferenced unchecked, so it has to exist; the constructor's
  // store_input_components call must come before any use.
  Point cursor() { return content().get<Component::Position>(CURSOR_POSITION)->value(); }
  // The whole status stack as text, the top first and each name after a space, such as " pause
  // in_menu idle". It shows a status pushed twice, which the current status alone would hide.
  std::string stack() { return content().get<Component::Status>(GAME_STATUS)->str_value(); }
  bool signal(const std::string& entity, const std::string& component)
  {
    return content().signal(entity, component);
  }

  // The harness is built after sdl and destroyed before it, and input comes last because it refers
  // to a system inside the harness.
  Sdl_input sdl;
  Frame_harness harness;
  System::Input& input = harness.add<System::Input>();
};

} // namespace

TEST(Input, follows_the_device_in_use_only_in_idle_and_cutscene)
{
  struct Case
  {
    const char* what;
    Status status;
    Input_mode before;
    std::function<void()> push;
    Input_mode after;
  };
  using M = Input_mode;
  // Two devices in one frame. The controller button wins where it may change the mode; where it
  // may not, the finger can still count.
  auto touch_and_button = [] {
    push_finger(SDL_FINGERDOWN, 10, 10);
    push_controller_button(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_A);
  };
  auto click = [] { push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5); };
  // In idle and in a cutscene a controller button beats a touch, and a touch beats a click. The
  // second row queues its button before the touch and still ends in gamepad mode, so the last
  // event does not simply win. Mouse motion and keys choose no mode. In other statuses the mode
  // stays, except that the gamepad mode gives way to the pointer when no controller is active.
  const std::vector<Case> cases = {
    {"touch and button", Status::idle, M::mouse, touch_and_button, M::gamepad},
    {"button then touch", Status::cutscene, M::mouse,
     [] {
       push_controller_button(SDL_CONTROLLERBUTTONUP, 7, SDL_CONTROLLER_BUTTON_A);
       push_finger(SDL_FINGERUP, 10, 10);
     },
     M::gamepad},
    {"touch and click", Status::idle, M::mouse,
     [&] {
       click();
       push_finger(SDL_FINGERMOTION, 10, 10);
     },
     M::touchscreen},
    {"click", Status::cutscene, M::touchscreen, click, M::mouse},
    {"motion alone", Status::idle, M::touchscreen, [] { push_mouse_motion(3, 4); }, M::touchscreen},
    {"keys alone", Status::idle, M::gamepad, [] { push_key(SDL_KEYDOWN, SDLK_a); }, M::gamepad},
    {"button in a menu", Status::in_menu, M::mouse, touch_and_button, M::mouse},
    {"click in a dialog", Status::dialog, M::touchscreen, click, M::touchscreen},
    // With no controller active, the pointer takes over anywhere.
    {"click in a dialog, no controller", Status::dialog, M::gamepad, click, M::mouse},
    {"touch in a menu, no controller", Status::in_menu, M::gamepad, touch_and_button, M::touchscreen},
    {"click while paused, no controller", Status::pause, M::gamepad, click, M::mouse},
  };
  for (const Case& c : cases)
  {
    Input_rig rig(c.before, c.status);
    c.push();
    rig.harness.frame();
    EXPECT_EQ(rig.mode(), c.after) << c.what;
    // The signal has to follow the value: a row in which the device in use is already the current
    // mode must stay silent.
    EXPECT_EQ(rig.signal("Input_mode", "changed"), c.before != c.after) << c.what;
  }
}

TEST(Input, a_controller_keeps_the_gamepad_mode_against_the_pointer_outside_idle)
{
  Input_rig rig(Input_mode::gamepad, Status::dialog);
  // The id alone makes a controller count as active here; no device is attached. Without it, the
  // click would switch to the mouse, as in the dialog row of the test above.
  rig.content().set<Component::Simple<std::string>>("Gamepad", "id", std::string("Gamepad(1:2)"));
  push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5);
  rig.harness.frame();
  EXPECT_EQ(rig.mode(), Input_mode::gamepad);
}

TEST(Input, choosing_the_current_mode_marks_it_without_a_change_signal)
{
  Input_rig rig(Input_mode::mouse);
  auto mode = rig.content().get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
  push_mouse_motion(1, 1);
  rig.harness.frame();
  EXPECT_FALSE(mode->was_altered());

  // A button event, even a release, chooses the mouse mode, while the motion before it did not.
  // The value stays the same, but the component is marked as altered.
  push_mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 5);
  rig.harness.frame();
  EXPECT_TRUE(mode->was_altered());
  EXPECT_FALSE(rig.signal("Input_mode", "changed"));
}

TEST(Input, gamepad_activity_is_timed_while_in_gamepad_mode)
{
  Input_rig rig(Input_mode::gamepad);
  auto latest = [&] { return rig.content().value<Component::Simple<double>>(CLOCK_LATEST_ACTIVE); };
  set_time(rig.content(), 3.0);
  // A key is no gamepad activity, so the time stays at 0 although the clock already shows 3.
  push_key(SDL_KEYDOWN, SDLK_b);
  rig.harness.frame();
  EXPECT_EQ(latest(), 0.0);

  push_controller_button(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  rig.harness.frame();
  EXPECT_EQ(latest(), 3.0);

  // A deflected stick counts as activity without any new event.
  rig.content().get<Component::Simple<Vector>>(STICK_DIRECTION)->set(Vector(1, 0));
  // No event is queued for this frame. The clock has to move, or a new time stamp could not be
  // told from the one taken at 3.
  set_time(rig.content(), 4.0);
  rig.harness.frame();
  EXPECT_EQ(latest(), 4.0);
}

TEST(Input, a_touch_in_the_top_right_corner_fast_forwards_instead_of_clicking)
{
  struct Case
  {
    int x, y;
    bool click;
  };
  // The corner starts at x 1771 and reaches down to y 149. One pixel further left, at 1770, or one
  // lower, at 150, the touch is an ordinary click.
  for (const Case& c : {Case{1771, 149, false}, Case{1770, 149, true}, Case{1771, 150, true}})
  {
    Input_rig rig(Input_mode::touchscreen);
    push_finger(SDL_FINGERDOWN, c.x, c.y);
    rig.harness.frame();
    EXPECT_EQ(rig.signal("Cursor", "clicked"), c.click) << c.x << "," << c.y;
    EXPECT_EQ(rig.signal("Time", "speedup"), !c.click) << c.x << "," << c.y;
    EXPECT_EQ(rig.signal("Time", "speedup_wanted"), !c.click) << c.x << "," << c.y;
    // A touch that fast-forwards must not move the cursor either, or it would point at something
    // the player did not choose.
    EXPECT_EQ(rig.cursor() == Point(c.x, c.y), c.click);

    // Lifting a finger anywhere ends the fast-forward.
    push_finger(SDL_FINGERUP, 500, 500);
    rig.harness.frame();
    EXPECT_FALSE(rig.signal("Time", "speedup"));
    EXPECT_FALSE(rig.signal("Time", "speedup_wanted"));
  }
}

TEST(Input, holding_the_right_button_or_space_fast_forwards_after_a_tenth_of_a_second)
{
  auto press = [](bool down, bool space) {
    if (space)
      push_key(down ? SDL_KEYDOWN : SDL_KEYUP, SDLK_SPACE);
    else
      push_mouse_button(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 9, 9);
  };
  for (bool space : {false, true})
    for (double held : {0.05, 0.11})
    {
      Input_rig rig;
      set_time(rig.content(), 2.0);
      press(true, space);
      rig.harness.frame();
      EXPECT_FALSE(rig.signal("Time", "speedup"));
      set_time(rig.content(), 2.0 + held);
      // The limit is a tenth of a second. With 0.05 the press ends at 2.05 and counts as a short
      // one; with 0.11 it is still down at 2.11 and turns into a fast-forward.
      const bool fast = held > 0.1;
      if (!fast)
        press(false, space);
      rig.harness.frame();
      EXPECT_EQ(rig.signal("Time", "speedup"), fast) << space << " " << held;
      EXPECT_EQ(rig.signal("Time", "speedup_wanted"), fast) << space << " " << held;
      // The stored press time is gone in both cases: the release cleared it, or the fast-forward
      // took its place.
      EXPECT_FALSE(rig.content().request<Component::Base>("Skip_or_speed", "time"));

      // Pending until the release, which ends everything.
      set_time(rig.content(), 5.0);
      rig.harness.frame();
      EXPECT_EQ(rig.signal("Time", "speedup"), fast);
      // For the short press this is a second release with no press before it, which must not start
      // or leave anything.
      press(false, space);
      rig.harness.frame();
      EXPECT_FALSE(rig.signal("Time", "speedup"));
      EXPECT_FALSE(rig.signal("Time", "speedup_wanted"));
      EXPECT_FALSE(rig.content().request<Component::Base>("Skip_or_speed", "time"));
    }
}

TEST(Input, escape_and_skip_keys_by_status)
{
  struct Case
  {
    Status status;
    std::function<void()> push;
    bool escape;
    bool skip_dialog;
  };
  // The inner function runs later, when its row is tested, so it must capture type and code by
  // value; references would point to parameters that no longer exist.
  auto key = [](Uint32 type, SDL_Keycode code) { return [=] { push_key(type, code); }; };
  auto button = [](Uint32 type, SDL_GameControllerButton b) {
    return [=] { push_controller_button(type, 7, b); };
  };
  // Space, Escape, the back key, Start and Back act on release, while the A and B buttons, the
  // right mouse button and a finger skip on the press. Space in a cutscene asks to escape, but
  // elsewhere it skips a line or does nothing. The left mouse button does not skip in the statuses
  // listed, though a finger does.
  const std::vector<Case> cases = {
    {Status::idle, key(SDL_KEYUP, SDLK_SPACE), false, true},
    {Status::locked, key(SDL_KEYUP, SDLK_SPACE), false, true},
    {Status::cutscene, key(SDL_KEYUP, SDLK_SPACE), true, false},
    {Status::in_menu, key(SDL_KEYUP, SDLK_SPACE), false, false},
    {Status::action, key(SDL_KEYUP, SDLK_SPACE), false, false},
    {Status::idle, key(SDL_KEYDOWN, SDLK_ESCAPE), false, false},
    {Status::idle, key(SDL_KEYUP, SDLK_ESCAPE), true, false},
    {Status::pause, key(SDL_KEYUP, SDLK_AC_BACK), true, false},
    {Status::in_menu, button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START), true, false},
    {Status::dialog, button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_BACK), true, false},
    {Status::idle, button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), false, false},
    {Status::locked, button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), false, true},
    {Status::locked, button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), false, true},
    {Status::idle, button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), false, true},
    {Status::cutscene, button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), false, true},
    {Status::dialog, button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), false, false},
    {Status::locked, [] { push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1); }, false, true},
    {Status::idle, [] { push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1); }, false, true},
    {Status::cutscene, [] { push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1); }, false, true},
    {Status::in_menu, [] { push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1); }, false, false},
    {Status::locked, [] { push_finger(SDL_FINGERDOWN, 1, 1); }, false, true},
    {Status::idle, [] { push_finger(SDL_FINGERDOWN, 1, 1); }, false, true},
    {Status::locked, [] { push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1); }, false, false},
    {Status::idle, [] { push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1); }, false, false},
  };
  // The rows have no names, so the index is what a failure message gives to find one.
  for (std::size_t row = 0; row < cases.size(); ++row)
  {
    Input_rig rig(Input_mode::mouse, cases[row].status);
    cases[row].push();
    rig.harness.frame();
    EXPECT_EQ(rig.signal("Game", "escape"), cases[row].escape) << "row " << row;
    EXPECT_EQ(rig.signal("Game", "skip_dialog"), cases[row].skip_dialog) << "row " << row;
  }

  // In a cutscene, Space skips the line on screen; it counts toward
  // skipping the scene only without one.
  Input_rig rig(Input_mode::mouse, Status::cutscene);
  // The image named Comment_0 stands for the line on screen. It alone turns the result around: the
  // cutscene row for Space in the table expects escape and no skip.
  rig.content().set(box_image("Comment_0"));
  push_key(SDL_KEYUP, SDLK_SPACE);
  rig.harness.frame();
  EXPECT_TRUE(rig.signal("Game", "skip_dialog"));
  EXPECT_FALSE(rig.signal("Game", "escape"));
}

// Alt+Enter counts when Enter goes down with Alt, as Enter's own event says,
// whichever key is let go first: a quick chord (xdotool's) lets Alt go first.
TEST(Input, enter_pressed_with_alt_toggles_fullscreen_on_its_release)
{
  Input_rig rig;
  auto fullscreen = rig.content().get<Component::Boolean>("Window", "fullscreen");
  push_key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
  push_key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
  rig.harness.frame();
  EXPECT_FALSE(rig.signal("Window", "toggle_fullscreen"));
  // Alt goes up in a frame of its own, and the Enter release after it carries no modifier. The
  // toggle must therefore rest on what was noted when Enter went down.
  push_key(SDL_KEYUP, SDLK_LALT);
  rig.harness.frame();
  push_key(SDL_KEYUP, SDLK_RETURN);
  rig.harness.frame();
  EXPECT_TRUE(fullscreen->value());
  EXPECT_TRUE(rig.content().receive("Window", "toggle_fullscreen"));

  struct Case
  {
    const char* what;
    std::vector<std::tuple<Uint32, SDL_Keycode, Uint16>> keys;
    bool toggles;
  };
  // The modifier counts on the press of Enter, not on its release: in the third row the release
  // carries Alt and still toggles nothing. The last row has no press at all, so there is nothing
  // its release could complete. All events of a row arrive in a single frame.
  const std::vector<Case> cases = {
    {"right Alt", {{SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT}, {SDL_KEYUP, SDLK_RETURN, KMOD_RALT}}, true},
    {"Enter alone", {{SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE}, {SDL_KEYUP, SDLK_RETURN, KMOD_NONE}}, false},
    {"Alt after Enter",
     {{SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE}, {SDL_KEYDOWN, SDLK_LALT, KMOD_LALT}, {SDL_KEYUP, SDLK_RETURN, KMOD_LALT}},
     false},
    {"a release without its press", {{SDL_KEYDOWN, SDLK_LALT, KMOD_LALT}, {SDL_KEYUP, SDLK_RETURN, KMOD_LALT}}, false},
  };
  for (const Case& c : cases)
  {
    Input_rig each;
    for (const auto& [type, key, modifiers] : c.keys)
      push_key(type, key, modifiers);
    each.harness.frame();
    EXPECT_EQ(each.signal("Window", "toggle_fullscreen"), c.toggles) << c.what;
  }
}

// Keys and buttons as a quick hand or a tool sends them: down and up again
// before the next frame. Each counts, and once.
TEST(Input, a_key_chord_or_pad_button_released_within_its_frame_counts_once)
{
  using Keys = std::vector<std::tuple<Uint32, SDL_Keycode, Uint16>>;
  auto keys = [](Keys list) {
    return [=] {
      for (const auto& [type, key, modifiers] : list)
        push_key(type, key, modifiers);
    };
  };
  auto pad = [](SDL_GameControllerButton b) {
    return [=] {
      push_controller_button(SDL_CONTROLLERBUTTONDOWN, 7, b);
      push_controller_button(SDL_CONTROLLERBUTTONUP, 7, b);
    };
  };
  struct Case
  {
    const char* what;
    Input_mode mode;
    Status status;
    std::function<void()> push;
    // The signals expected after the first frame. The list must not be empty, because the loop
    // looks at its first entry to tell the fullscreen case.
    std::vector<std::pair<std::string, std::string>> signals;
    Vector direction{0, 0};
  };
  const Keys alt_enter = {{SDL_KEYDOWN, SDLK_LALT, KMOD_LALT},
                          {SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT},
                          {SDL_KEYUP, SDLK_LALT, KMOD_NONE},
                          {SDL_KEYUP, SDLK_RETURN, KMOD_NONE}};
  const std::vector<Case> cases = {
    {"Alt+Enter", Input_mode::mouse, Status::idle, keys(alt_enter), {{"Window", "toggle_fullscreen"}}},
    {"Escape", Input_mode::mouse, Status::idle,
     keys({{SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE}, {SDL_KEYUP, SDLK_ESCAPE, KMOD_NONE}}), {{"Game", "escape"}}},
    {"Space on a line", Input_mode::mouse, Status::locked,
     keys({{SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE}, {SDL_KEYUP, SDLK_SPACE, KMOD_NONE}}), {{"Game", "skip_dialog"}}},
    {"Space in a cutscene", Input_mode::mouse, Status::cutscene,
     keys({{SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE}, {SDL_KEYUP, SDLK_SPACE, KMOD_NONE}}), {{"Game", "escape"}}},
    {"Start", Input_mode::gamepad, Status::in_menu, pad(SDL_CONTROLLER_BUTTON_START), {{"Game", "escape"}}},
    {"bottom button", Input_mode::gamepad, Status::dialog, pad(SDL_CONTROLLER_BUTTON_A), {{"Action", "inventory"}}},
    {"right shoulder", Input_mode::gamepad, Status::idle, pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER),
     {{"Switch", "right"}}},
    {"d-pad", Input_mode::gamepad, Status::in_menu, pad(SDL_CONTROLLER_BUTTON_DPAD_UP), {{"Stick", "moved"}},
     Vector(0, -1)},
    {"arrow key", Input_mode::gamepad, Status::dialog,
     keys({{SDL_KEYDOWN, SDLK_RIGHT, KMOD_NONE}, {SDL_KEYUP, SDLK_RIGHT, KMOD_NONE}}), {{"Stick", "moved"}},
     Vector(1, 0)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Input_rig rig(c.mode, c.status);
    rig.content().set<Component::Simple<std::string>>("Gamepad", "id", std::string("Gamepad(1:2)"));
    auto direction = [&] { return rig.content().value<Component::Simple<Vector>>(STICK_DIRECTION); };
    c.push();
    rig.harness.frame();
    for (const auto& [entity, component] : c.signals)
      EXPECT_TRUE(rig.content().request<Component::Base>(entity, component)) << entity << ":" << component;
    // The button or key is already up again, yet its direction has to last for this one frame, or
    // a quick tap would have no effect.
    EXPECT_EQ(direction(), c.direction);
    // The signals are removed by hand, so that one found after the next frame must have been
    // raised a second time.
    for (const auto& [entity, component] : c.signals)
      rig.content().remove(entity, component, true);

    // Nothing more comes of it, but the d-pad's release.
    rig.harness.frame();
    EXPECT_EQ(direction(), Vector(0, 0));
    // The return to rest is itself a movement of the stick, so the signal comes again in the rows
    // that had a direction, and in no others.
    EXPECT_EQ(rig.signal("Stick", "moved"), c.direction != Vector(0, 0));
    // The setting shows what a signal cannot: had the chord counted twice, fullscreen would have
    // been switched on and off again and would read false.
    EXPECT_EQ(rig.content().value<Component::Boolean>("Window", "fullscreen"), c.signals[0].first == "Window");
    for (const auto& [entity, component] : c.signals)
    {
      // Stick:moved is left out because the release raises it again, as checked above.
      if (entity != "Stick")
      {
        EXPECT_FALSE(rig.content().request<Component::Base>(entity, component)) << entity << ":" << component;
      }
    }
  }
}

TEST(Input, the_background_pauses_the_game_once_and_the_foreground_resumes_it)
{
  Input_rig rig(Input_mode::mouse, Status::in_menu);
  push_window(SDL_WINDOWEVENT_HIDDEN);
  rig.harness.frame();
  // The second event finds the game paused already and must not push another pause, since the one
  // SHOWN event below would then leave the game paused.
  push_window(SDL_WINDOWEVENT_HIDDEN);
  rig.harness.frame();
  EXPECT_EQ(rig.stack(), " pause in_menu idle");

  push_window(SDL_WINDOWEVENT_SHOWN);
  rig.harness.frame();
  EXPECT_EQ(rig.stack(), " in_menu idle");

  // Back in front without a pause: nothing to pop.
  push_window(SDL_WINDOWEVENT_SHOWN);
  rig.harness.frame();
  EXPECT_EQ(rig.stack(), " in_menu idle");
}

TEST(Input, clicks_by_status)
{
  struct Case
  {
    Status status;
    bool moved;
    bool clicked;
  };
  // Pause ignores the pointer altogether. In a cutscene or while locked the cursor still follows
  // the mouse, but clicks are not reported.
  for (const Case& c : {Case{Status::idle, true, true}, Case{Status::pause, false, false},
                        Case{Status::cutscene, true, false}, Case{Status::locked, true, false}})
  {
    Input_rig rig(Input_mode::mouse, c.status);
    push_mouse_motion(30, 40);
    rig.harness.frame();
    EXPECT_EQ(rig.cursor() == Point(30, 40), c.moved) << int(c.status);
    push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60);
    rig.harness.frame();
    EXPECT_EQ(rig.signal("Cursor", "clicked"), c.clicked) << int(c.status);
    // A press that does not count must not move the cursor to its own place either, even where
    // motion does.
    EXPECT_EQ(rig.cursor() == Point(50, 60), c.clicked) << int(c.status);
    // The right button is counted apart, and leaves the pointer alone.
    push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 70, 80);
    rig.harness.frame();
    EXPECT_EQ(rig.signal("Cursor", "right_clicked"), c.clicked) << int(c.status);
    EXPECT_NE(rig.cursor(), Point(70, 80)) << int(c.status);
    // So is the wheel, turned away from the player whichever way the system
    // reports it; a sideways turn is none.
    push_mouse_wheel(1, true);
    push_mouse_wheel(0);
    rig.harness.frame();
    EXPECT_EQ(rig.signal("Cursor", "wheel_up"), c.clicked) << int(c.status);
    EXPECT_FALSE(rig.signal("Cursor", "wheel_down")) << int(c.status);
    push_mouse_wheel(-2);
    rig.harness.frame();
    EXPECT_EQ(rig.signal("Cursor", "wheel_down"), c.clicked) << int(c.status);
  }
}

// A touchpad's tap sends press and release together: the release, taken in
// the same frame, takes nothing away from the press.
TEST(Input, a_press_released_within_its_frame_counts_as_a_press)
{
  struct Device
  {
    const char* name;
    Input_mode mode;
    std::function<void(bool)> push; // true: press, false: release
  };
  const Device devices[] = {
    {"left button", Input_mode::mouse,
     [](bool down) { push_mouse_button(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 60); }},
    {"right button", Input_mode::mouse,
     [](bool down) { push_mouse_button(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 50, 60); }},
    {"finger", Input_mode::touchscreen, [](bool down) { push_finger(down ? SDL_FINGERDOWN : SDL_FINGERUP, 50, 60); }},
  };
  // The statuses are walked by number up to in_code, so one added after it would not be covered
  // until the bound is moved.
  for (const Device& device : devices)
    for (int s = 0; s <= int(Status::in_code); ++s)
    {
      const Status status = Status(s);
      SCOPED_TRACE(std::string(device.name) + " in status " + std::to_string(s));
      // Each call uses a new rig, so the run with the release and the run without it start from
      // the same state and can be compared as a whole.
      auto outcome = [&](bool released) {
        Input_rig rig(device.mode, status);
        device.push(true);
        if (released)
          device.push(false);
        rig.harness.frame();
        return std::tuple(rig.signal("Cursor", "clicked"), rig.signal("Game", "skip_dialog"), rig.cursor());
      };
      const auto pressed = outcome(false);
      EXPECT_EQ(outcome(true), pressed);
      // In these three statuses a press gives no click, whatever the device; comparing the two
      // runs alone would not notice if clicks were missing everywhere.
      const bool pointing = status != Status::pause && status != Status::cutscene && status != Status::locked;
      // The right button has a signal of its own, so it must not raise this one. The conversion to
      // std::string makes the comparison go by text; two char pointers would compare addresses.
      EXPECT_EQ(std::get<0>(pressed), pointing && device.name != std::string("right button"));
    }
}

// A click, then the pointer away before the next frame (a quick hand, a
// touchpad): the click is taken where it was made, and the pointer follows
// its move one frame later.
TEST(Input, a_press_keeps_its_place_for_its_frame)
{
  Input_rig rig;
  push_mouse_motion(10, 20);
  push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60);
  push_mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 60);
  push_mouse_motion(700, 800);
  // Of the moves queued after the press the last one counts. It has to be kept over the first
  // frame, as the second gets no new events.
  push_mouse_motion(900, 1000);
  rig.harness.frame();
  EXPECT_TRUE(rig.signal("Cursor", "clicked"));
  EXPECT_EQ(rig.cursor(), Point(50, 60));
  rig.harness.frame();
  EXPECT_EQ(rig.cursor(), Point(900, 1000));
}

TEST(Input, the_gamepad_mode_leaves_the_cursor_alone)
{
  Input_rig rig(Input_mode::gamepad, Status::dialog);
  // With an active controller in a dialog the mouse cannot take over the mode, so the motion has
  // nothing to act on and the cursor stays at its start.
  rig.content().set<Component::Simple<std::string>>("Gamepad", "id", std::string("Gamepad(1:2)"));
  push_mouse_motion(30, 40);
  rig.harness.frame();
  EXPECT_EQ(rig.cursor(), Point(0, 0));
}

TEST(Input, a_room_load_releases_every_held_key)
{
  Input_rig rig;
  push_key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
  push_key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
  rig.harness.frame();
  rig.content().emit("Game", "in_new_room");
  // This release carries Alt and would complete the chord. It comes to nothing because the room
  // load made the system forget that Enter was down.
  push_key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
  rig.harness.frame();
  EXPECT_FALSE(rig.signal("Window", "toggle_fullscreen"));
}

TEST(Input, window_size_exit_and_empty_sizes)
{
  Input_rig rig;
  // Both components are held for the whole test, so the later checks see the stored settings
  // themselves after each event.
  auto width = rig.content().get<Component::Simple<int>>("Window", "width");
  auto height = rig.content().get<Component::Simple<int>>("Window", "height");
  push_window(SDL_WINDOWEVENT_RESIZED, 1600, 900);
  rig.harness.frame();
  EXPECT_EQ(width->value(), 1600);
  EXPECT_EQ(height->value(), 900);
  EXPECT_TRUE(width->was_altered());
  // Taking the signal here makes sure that the checks below, which expect none for an empty size,
  // do not find this one.
  EXPECT_TRUE(rig.content().receive("Window", "rescaled"));

  // A minimised window may report no size: it must not reach the configuration.
  for (auto [w, h] : {std::pair{0, 900}, std::pair{1600, 0}, std::pair{-5, -5}})
  {
    push_window(SDL_WINDOWEVENT_RESIZED, w, h);
    rig.harness.frame();
    EXPECT_EQ(width->value(), 1600);
    EXPECT_EQ(height->value(), 900);
    EXPECT_FALSE(rig.signal("Window", "rescaled"));
  }

  // Full screen has the display's size: the window's stays for the way back.
  rig.content().get<Component::Boolean>("Window", "fullscreen")->set(true);
  push_window(SDL_WINDOWEVENT_RESIZED, 1920, 1080);
  rig.harness.frame();
  EXPECT_EQ(width->value(), 1600);
  EXPECT_EQ(height->value(), 900);
  // The picture still has to be scaled anew for the full screen, so the signal is raised although
  // width and height are left as they were.
  EXPECT_TRUE(rig.content().receive("Window", "rescaled"));

  push_quit();
  rig.harness.frame();
  EXPECT_TRUE(rig.signal("Game", "exit"));
}

TEST(Input, a_missing_window_setting_is_fatal)
{
  Input_rig rig;
  // Height stays in place, so the message has to name the one setting that is missing. The failure
  // comes with the frame, when the resize is handled, not when it is queued.
  rig.content().remove("Window", "width");
  push_window(SDL_WINDOWEVENT_RESIZED, 1600, 900);
  EXPECT_FATAL(rig.harness.frame(), "Cannot find Window:width");
}
