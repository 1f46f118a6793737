/*
 * Checks how SDL_events turns SDL's event queue into the engine's Event values. The tests of
 * single events build a raw SDL_Event with the small factory functions, send it through
 * translate() and compare the result with what is expected. The tests with virtual controllers
 * read through next_used() instead, since SDL makes those events itself while it pumps. The window
 * and SDL's queue are shared by the tests, while each test gets its own SDL_events; SetUp
 * therefore empties the queue, and a test that changes the window has to put it back.
 */
#include <Tavlin/Third_party/SDL_events.hpp>

#include <Tavlin/Config.hpp>

#include "Third_party/SDL_fixture.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <vector>

using namespace Tavlin;
using Tavlin::Third_party::SDL_events;

namespace Tavlin
{
// googletest finds this by argument-dependent lookup, so it has to stand in the namespace of Event
// and not in the unnamed one below. A failed comparison then prints the event's text rather than
// its bytes.
void PrintTo(const Event& event, std::ostream* stream)
{
  *stream << event.to_string();
}
} // namespace Tavlin

namespace
{

class Platform_events : public testing::Test
{
protected:
  // Runs once before the first test: the window needs the video subsystem, and the virtual
  // controllers need the controller one.
  static void SetUpTestSuite()
  {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // 320 x 180 is a sixth of the 1920 x 1080 screen each way. The display test expects this size,
    // and the mouse test counts on the factor 6.
    window = SDL_CreateWindow("", 0, 0, 320, 180, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
  }
  static void TearDownTestSuite()
  {
    // The window goes first, while the video subsystem that owns it still runs.
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  }
  void SetUp() override
  {
    // Flushing drops only what is in the queue already, so the pump first brings in what the
    // system still holds, such as events from creating the window.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // The translation of one pushed event, read before anything else arrives.
  Event translate(SDL_Event event)
  {
    // The same emptying as in SetUp, repeated because an earlier step of the test may have left
    // events behind. Anything queued before the call is lost, so a test that needs two events in a
    // row must push them itself.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // SDL gives 1 only when the event was queued; 0 means that a filter dropped it, and a negative
    // number is an error.
    EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    // Only the first result is returned. A controller switch that the same input causes follows
    // it, and the test has to fetch it with next_event().
    return events.next_event();
  }

  // The next event that the input system would act on. Controller events
  // are made by joystick updates, which can take a few pumps to arrive.
  Event next_used()
  {
    // Counts the empty reads of the whole call, not those in a row. The first three are skipped to
    // give a joystick update time to arrive; the fourth is returned as the EMPTY event, which is
    // false. So a quiet queue ends after four reads, and EXPECT_FALSE(next_used()) means that
    // nothing came in that time.
    int empty_reads = 0;
    for (int i = 0; i < 200; ++i)
    {
      Event event = events.next_event();
      if (!event && ++empty_reads < 4)
        continue;
      // UNUSED events are passed over, up to the limit of 200 reads.
      if (event.type() != Event_type::UNUSED)
        return event;
    }
    return Event(Event_type::UNUSED, Event_value::NONE, -1, -1);
  }

  // Reads until next_used() gives up on an empty queue, so that the leftovers of attaching or
  // releasing a device are not taken for the next expected event.
  void drain()
  {
    while (next_used())
      ;
  }

  // Static because the suite's static set-up fills it. A test that resizes the window must set it
  // back to 320 x 180.
  static SDL_Window* window;
  SDL_events events;
};

SDL_Window* Platform_events::window = nullptr;

// The window id is fixed at 1; the display test, whose answer depends on the window, replaces it
// with the one from SDL_GetWindowID.
SDL_Event window_event(Uint8 kind, int data1 = 0, int data2 = 0)
{
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = 1;
  event.window.event = kind;
  event.window.data1 = data1;
  event.window.data2 = data2;
  return event;
}

// Sets the key code and the modifiers but no scan code, so the expected values rest on the key
// code. The modifiers are independent of the key: pressing SDLK_LALT here does not set KMOD_LALT.
SDL_Event key_event(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE)
{
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  return event;
}

// x and y pass through unchanged unless a renderer with a logical size belongs to the event's
// window, as in the mouse position test.
SDL_Event button_event(Uint32 type, Uint8 button, int x, int y)
{
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// The state is a mask of the buttons held, not a button number: left is 1, middle 2 and right 4,
// whereas the right button's number is 3.
SDL_Event motion_event(Uint32 state, int x, int y)
{
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.state = state;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// SDL gives finger positions as fractions of the window from 0 to 1, so 0.1 across becomes 192 on
// a screen 1920 wide.
SDL_Event finger_event(Uint32 type, float x, float y)
{
  SDL_Event event{};
  event.type = type;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

// Here which is SDL's instance id, not a device index. The tests make up ids such as 3 or 12, as
// no device has to be open for a pushed event.
SDL_Event controller_button(Uint32 type, SDL_JoystickID which, Uint8 button)
{
  SDL_Event event{};
  event.type = type;
  event.cbutton.which = which;
  event.cbutton.button = button;
  return event;
}

// One event carries one axis, so a stick moved diagonally arrives as two of them.
SDL_Event controller_axis(SDL_JoystickID which, Uint8 axis, Sint16 value)
{
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.which = which;
  event.caxis.axis = axis;
  event.caxis.value = value;
  return event;
}

SDL_Event plain_event(Uint32 type)
{
  SDL_Event event{};
  event.type = type;
  return event;
}

// A raw event and the four values its translation must have; -1 in x and y stands for an event
// without coordinates.
struct Event_case
{
  SDL_Event input;
  Event_type type;
  Event_value value;
  int x;
  int y;
};

// Compares field by field because the == of Event leaves the coordinates out: the mouse position
// test has an event at (960, 540) equal to one made with (0, 0). Tests that use == and care about
// the position check x() and y() besides.
void expect_event(const Event& event, const Event_case& c, int row)
{
  EXPECT_EQ(event.type(), c.type) << "row " << row << ": " << event.to_string();
  EXPECT_EQ(event.value(), c.value) << "row " << row << ": " << event.to_string();
  EXPECT_EQ(event.x(), c.x) << "row " << row;
  EXPECT_EQ(event.y(), c.y) << "row " << row;
}

} // namespace

TEST_F(Platform_events, EmptyQueueEndsTheReading)
{
  // The queue is empty after SetUp. EMPTY is distinct from UNUSED, which stands for an event that
  // was read but has no meaning for the engine.
  Event event = events.next_event();
  EXPECT_FALSE(event);
  EXPECT_EQ(event.type(), Event_type::EMPTY);
  EXPECT_EQ(event.value(), Event_value::NONE);
}

TEST_F(Platform_events, WindowApplicationKeyboardMouseAndTouch)
{
  using T = Event_type;
  using V = Event_value;
  // Keys that look alike can differ: left Alt is reported but right Alt is not, right Ctrl counts
  // as CTRL, and Return is ENTER while the keypad's Enter is UNUSED. An unknown mouse button still
  // gives MOUSE_DOWN, with the value NONE.
  const std::vector<Event_case> cases = {
    {plain_event(SDL_QUIT), T::WINDOW, V::EXIT, -1, -1},
    {plain_event(SDL_APP_TERMINATING), T::WINDOW, V::EXIT, -1, -1},
    {plain_event(SDL_APP_WILLENTERBACKGROUND), T::WINDOW, V::BACKGROUND, -1, -1},
    {plain_event(SDL_APP_DIDENTERFOREGROUND), T::WINDOW, V::FOREGROUND, -1, -1},
    {plain_event(SDL_USEREVENT), T::UNUSED, V::NONE, -1, -1},
    {window_event(SDL_WINDOWEVENT_RESIZED, 1280, 720), T::WINDOW, V::RESIZED, 1280, 720},
    {window_event(SDL_WINDOWEVENT_HIDDEN), T::WINDOW, V::BACKGROUND, -1, -1},
    {window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720), T::WINDOW, V::RESIZED, 1280, 720},
    {key_event(SDL_KEYDOWN, SDLK_LALT), T::KEY_DOWN, V::ALT, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_RALT), T::UNUSED, V::NONE, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_RCTRL), T::KEY_DOWN, V::CTRL, -1, -1},
    {key_event(SDL_KEYUP, SDLK_LSHIFT), T::KEY_UP, V::SHIFT, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_TAB), T::KEY_DOWN, V::TAB, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_AC_BACK), T::KEY_DOWN, V::ANDROID_BACK, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_RETURN), T::KEY_DOWN, V::ENTER, -1, -1},
    {key_event(SDL_KEYUP, SDLK_ESCAPE), T::KEY_UP, V::ESCAPE, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_SPACE), T::KEY_DOWN, V::SPACE, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_DOWN), T::KEY_DOWN, V::DOWN_ARROW, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_a), T::KEY_DOWN, V::A, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_z), T::KEY_DOWN, V::Z, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_F1), T::KEY_DOWN, V::F1, -1, -1},
    {key_event(SDL_KEYUP, SDLK_F12), T::KEY_UP, V::F12, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_1), T::UNUSED, V::NONE, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_BACKSPACE), T::UNUSED, V::NONE, -1, -1},
    {key_event(SDL_KEYDOWN, SDLK_KP_ENTER), T::UNUSED, V::NONE, -1, -1},
    {button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 960, 540), T::MOUSE_DOWN, V::LEFT, 960, 540},
    {button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 4), T::MOUSE_UP, V::RIGHT, 3, 4},
    {button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 3, 4), T::MOUSE_DOWN, V::NONE, 3, 4},
    {motion_event(SDL_BUTTON_LMASK, 10, 20), T::MOUSE_MOVE, V::LEFT, 10, 20},
    {motion_event(0, 10, 20), T::MOUSE_MOVE, V::NONE, 10, 20},
    {motion_event(SDL_BUTTON_RMASK, 10, 20), T::MOUSE_MOVE, V::NONE, 10, 20},
    // Left and middle held: the mask's low byte is 3, the right button's number.
    {motion_event(SDL_BUTTON_LMASK | SDL_BUTTON_MMASK, 10, 20), T::MOUSE_MOVE, V::LEFT, 10, 20},
    {finger_event(SDL_FINGERDOWN, 0.5f, 0.5f), T::TOUCH_DOWN, V::LEFT, 960, 540},
    {finger_event(SDL_FINGERMOTION, 1.0f, 1.0f), T::TOUCH_MOVE, V::LEFT, 1920, 1080},
    {finger_event(SDL_FINGERUP, 0.1f, 0.0f), T::TOUCH_UP, V::LEFT, 192, 0},
  };
  // The row number goes along because a failure inside expect_event() would otherwise not tell
  // which case it was.
  for (std::size_t row = 0; row < cases.size(); ++row)
    expect_event(translate(cases[row].input), cases[row], int(row));
}

TEST_F(Platform_events, AKeyCarriesTheAltItWasPressedWith)
{
  EXPECT_TRUE(translate(key_event(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)).alt());
  // Num Lock is held as well, so the modifiers must be tested for an Alt bit and not compared with
  // one whole value.
  EXPECT_TRUE(translate(key_event(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT | KMOD_NUM)).alt());
  EXPECT_FALSE(translate(key_event(SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL | KMOD_CAPS)).alt());
  EXPECT_FALSE(translate(key_event(SDL_KEYUP, SDLK_RETURN)).alt());
}

TEST_F(Platform_events, AMoveToAnotherDisplayResizesToTheWindowsSize)
{
  SDL_Event moved = window_event(SDL_WINDOWEVENT_DISPLAY_CHANGED, 1);
  // The display event brings the display's number and no size, so the size has to be asked of the
  // window with this id.
  moved.window.windowID = SDL_GetWindowID(window);
  const Event resized = translate(moved);
  EXPECT_EQ(resized, Event(Event_type::WINDOW, Event_value::RESIZED, 320, 180));
  EXPECT_EQ(resized.x(), 320);
  EXPECT_EQ(resized.y(), 180);
  // The window has gone meanwhile.
  moved.window.windowID = SDL_GetWindowID(window) + 1000;
  // No window has this id, so there is no size to report and the event is dropped.
  EXPECT_EQ(translate(moved).type(), Event_type::UNUSED);
}

TEST_F(Platform_events, ShowingTheWindowHidesTheSystemCursor)
{
  // The cursor's visibility is global to SDL. It is switched on first, so that the query below
  // proves the translation hid it; SDL_QUERY reads the state without changing it.
  SDL_ShowCursor(SDL_ENABLE);
  Event shown = translate(window_event(SDL_WINDOWEVENT_SHOWN));
  EXPECT_EQ(shown, Event(Event_type::WINDOW, Event_value::FOREGROUND, 0, 0));
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

  SDL_ShowCursor(SDL_ENABLE);
  // Gaining the focus yields nothing for the engine, yet translating it must still hide the
  // cursor.
  EXPECT_EQ(translate(window_event(SDL_WINDOWEVENT_FOCUS_GAINED)).type(), Event_type::UNUSED);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(Platform_events, ControllerButtonsAndSticks)
{
  // Make controller 3 the active one first, so that no switch interleaves.
  translate(controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_A));
  // The switch follows the press that caused it and is fetched here, before the first row.
  ASSERT_EQ(events.next_event().type(), Event_type::SWITCHED_GAMEPAD);

  using T = Event_type;
  using V = Event_value;
  // Marks the axis that a stick event says nothing about. -1 would not do, as it is a possible
  // stick position.
  const int none = Config::no_value;
  // The direction pad shares its values with the arrow keys and is told apart by BUTTON_DOWN. Axis
  // 6 lies past SDL's last axis, 5. In the last row x is a device index, which SDL sends for an
  // added controller, not an instance id.
  const std::vector<Event_case> cases = {
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_A), T::BUTTON_DOWN, V::SOUTH, -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONUP, 3, SDL_CONTROLLER_BUTTON_B), T::BUTTON_UP, V::EAST, -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_X), T::BUTTON_DOWN, V::WEST, -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_Y), T::BUTTON_DOWN, V::NORTH, -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_BACK), T::BUTTON_DOWN, V::SELECT, -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_START), T::BUTTON_DOWN, V::START, -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_LEFTSHOULDER), T::BUTTON_DOWN,
     V::LEFT_SHOULDER, -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONUP, 3, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), T::BUTTON_UP,
     V::RIGHT_SHOULDER, -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_DPAD_UP), T::BUTTON_DOWN, V::UP_ARROW, -1,
     -1},
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_DPAD_DOWN), T::BUTTON_DOWN, V::DOWN_ARROW,
     -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_DPAD_LEFT), T::BUTTON_DOWN, V::LEFT_ARROW,
     -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), T::BUTTON_DOWN,
     V::RIGHT_ARROW, -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_GUIDE), T::UNUSED, V::NONE, -1, -1},
    {controller_button(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_LEFTSTICK), T::UNUSED, V::NONE, -1, -1},
    {controller_axis(3, SDL_CONTROLLER_AXIS_LEFTX, -32768), T::STICK_MOVE, V::LEFT, -32768, none},
    {controller_axis(3, SDL_CONTROLLER_AXIS_LEFTY, 32767), T::STICK_MOVE, V::LEFT, none, 32767},
    {controller_axis(3, SDL_CONTROLLER_AXIS_RIGHTX, 5), T::STICK_MOVE, V::RIGHT, 5, none},
    {controller_axis(3, SDL_CONTROLLER_AXIS_RIGHTY, -7), T::STICK_MOVE, V::RIGHT, none, -7},
    {controller_axis(3, 6, 100), T::UNUSED, V::NONE, -1, -1},
    {plain_event(SDL_CONTROLLERDEVICEADDED), T::NEW_GAMEPAD, V::NONE, 0, -1},
  };
  for (std::size_t row = 0; row < cases.size(); ++row)
    expect_event(translate(cases[row].input), cases[row], int(row));
}

TEST_F(Platform_events, TriggersPressOncePerPull)
{
  // Makes controller 5 the active one with its left trigger released; even an axis value too low
  // for a press counts as input that switches.
  translate(controller_axis(5, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0));
  ASSERT_EQ(events.next_event().type(), Event_type::SWITCHED_GAMEPAD);

  using T = Event_type;
  using V = Event_value;
  // One axis reading and what it must give; the triggers report themselves as the shoulder
  // buttons.
  struct Step
  {
    Uint8 axis;
    Sint16 value;
    Event_type type;
    Event_value shoulder;
  };
  const Uint8 left = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
  const Uint8 right = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // A trigger is pressed above 6000 and released at 6000 or below. Left at 6000 gives nothing,
  // 6001 presses, 20000 and 32767 give nothing as it is still held, 6000 releases and 100 gives
  // nothing again. Right goes down and up in between, so each trigger needs its own held state.
  for (const Step& step :
       {Step{left, 6000, T::UNUSED, V::NONE}, Step{left, 6001, T::BUTTON_DOWN, V::LEFT_SHOULDER},
        Step{left, 20000, T::UNUSED, V::NONE}, Step{right, 32767, T::BUTTON_DOWN, V::RIGHT_SHOULDER},
        Step{left, 32767, T::UNUSED, V::NONE}, Step{left, 6000, T::BUTTON_UP, V::LEFT_SHOULDER},
        Step{left, 100, T::UNUSED, V::NONE}, Step{right, 0, T::BUTTON_UP, V::RIGHT_SHOULDER},
        Step{left, 6001, T::BUTTON_DOWN, V::LEFT_SHOULDER}})
  {
    Event event = translate(controller_axis(5, step.axis, step.value));
    EXPECT_EQ(event.type(), step.type) << step.value << " " << event.to_string();
    EXPECT_EQ(event.value(), step.shoulder) << step.value;
    EXPECT_EQ(event.x(), -1);
  }

  // A controller that comes back starts with its triggers released.
  SDL_Event removed = plain_event(SDL_CONTROLLERDEVICEREMOVED);
  // For a removal, SDL puts the instance id here.
  removed.cdevice.which = 5;
  EXPECT_EQ(translate(removed), Event(Event_type::REMOVED_GAMEPAD, Event_value::NONE, 0, 0));
  // The last step left this trigger held, so a remembered state would make 30000 an UNUSED event;
  // a press shows that the removal cleared it.
  EXPECT_EQ(translate(controller_axis(5, left, 30000)).type(), Event_type::BUTTON_DOWN);
}

TEST_F(Platform_events, InputFromAnotherControllerReportsASwitchFirst)
{
  SDL_Event second = controller_button(SDL_CONTROLLERBUTTONDOWN, 12, SDL_CONTROLLER_BUTTON_Y);
  SDL_Event first = controller_button(SDL_CONTROLLERBUTTONDOWN, 11, SDL_CONTROLLER_BUTTON_A);
  // Pushed directly, as translate() would flush the first press before sending the second.
  SDL_PushEvent(&first);
  SDL_PushEvent(&second);

  // Each press comes out before the switch it causes, and the switch carries the instance id in x.
  // The first switch (11) comes ahead of the second press although that was queued already.
  Event press = events.next_event();
  EXPECT_EQ(press, Event(Event_type::BUTTON_DOWN, Event_value::SOUTH, 0, 0));
  Event switched = events.next_event();
  EXPECT_EQ(switched.type(), Event_type::SWITCHED_GAMEPAD);
  EXPECT_EQ(switched.x(), 11);
  EXPECT_EQ(switched.y(), -1);
  EXPECT_EQ(events.next_event(), Event(Event_type::BUTTON_DOWN, Event_value::NORTH, 0, 0));
  EXPECT_EQ(events.next_event().x(), 12);
  EXPECT_FALSE(events.next_event());
}

namespace
{

struct Rumble_record
{
  Uint16 low = 0;
  Uint16 high = 0;
  int calls = 0;
};

// SDL calls this as the device's rumble function, with the descriptor's userdata; 0 reports
// success. The record must outlive the attached device, and a device attached with a null record,
// as in the identity test, must not be rumbled.
int record_rumble(void* userdata, Uint16 low, Uint16 high)
{
  auto* record = static_cast<Rumble_record*>(userdata);
  record->low = low;
  record->high = high;
  ++record->calls;
  return 0;
}

// A virtual controller that SDL maps as a game controller; its device index.
// Its axes rest at 0, which for the triggers means half pulled.
int attach_controller(const char* name, Rumble_record* rumble)
{
  SDL_VirtualJoystickDesc desc{};
  // SDL refuses a descriptor whose version is not the one it knows.
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // In decimal these are 1118 and 654, hence the id "1118:654" below. Every virtual controller
  // here gets the same pair, so the descriptors of the Xbox and PlayStation ones differ in name,
  // not in ids.
  desc.vendor_id = 0x045e;
  desc.product_id = 0x028e;
  desc.name = name;
  desc.userdata = rumble;
  desc.Rumble = record_rumble;
  // A negative index means that attaching failed.
  return SDL_JoystickAttachVirtualEx(&desc);
}

// The raw axis runs from -32768 to 32767 and SDL maps it to 0 to 32767 for a trigger, so its rest
// at 0 reads as about 16383, well above the press limit of 6000. The new values take effect with
// the next joystick update.
void release_triggers(SDL_GameController* controller)
{
  SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
}

} // namespace

TEST_F(Platform_events, VirtualControllersAddSwitchRumbleAndRemove)
{
  Rumble_record first_rumble, second_rumble;
  int first_index = attach_controller("Xbox 360 Controller", &first_rumble);
  ASSERT_GE(first_index, 0) << SDL_GetError();
  Event added = next_used();
  EXPECT_EQ(added.type(), Event_type::NEW_GAMEPAD);
  // An added controller is named by its device index, which is what open_gamepad() takes; the
  // removal further down gives the instance id instead.
  EXPECT_EQ(added.x(), first_index);
  EXPECT_EQ(added.y(), -1);

  auto [first, first_id] = events.open_gamepad(added.x());
  ASSERT_NE(first, nullptr) << SDL_GetError();
  Gamepad_info info = events.gamepad_info(first);
  EXPECT_EQ(info.id, "1118:654");
  EXPECT_EQ(info.name, "Xbox 360 Controller");
  EXPECT_EQ(info.labels, Gamepad_labels::XBOX);
  release_triggers(first);
  drain();

  // The controller opened last is the active one: its input reports no switch.
  SDL_Joystick* first_joystick = SDL_GameControllerGetJoystick(first);
  SDL_JoystickSetVirtualButton(first_joystick, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(next_used(), Event(Event_type::BUTTON_DOWN, Event_value::SOUTH, 0, 0));
  EXPECT_FALSE(next_used());

  int second_index = attach_controller("Sony PS4 Controller", &second_rumble);
  ASSERT_GE(second_index, 0);
  EXPECT_EQ(next_used().type(), Event_type::NEW_GAMEPAD);
  // Opened through SDL and not through open_gamepad(), so the first controller stays the active
  // one and the press below brings a switch.
  SDL_GameController* second = SDL_GameControllerOpen(second_index);
  ASSERT_NE(second, nullptr);
  SDL_JoystickID second_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(second));
  release_triggers(second);
  EXPECT_EQ(events.gamepad_info(second).labels, Gamepad_labels::PLAYSTATION);
  SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(second), SDL_CONTROLLER_BUTTON_START, 1);
  EXPECT_EQ(next_used(), Event(Event_type::BUTTON_DOWN, Event_value::START, 0, 0));
  Event switched = next_used();
  EXPECT_EQ(switched.type(), Event_type::SWITCHED_GAMEPAD);
  EXPECT_EQ(switched.x(), second_id);

  // Rumble: both motors at the strength, clamped; no length stops them.
  struct Rumble_case
  {
    double strength;
    double seconds;
    Uint16 motors;
  };
  // The strength is held to 0 to 1 and multiplied by 65535 without rounding up: 0.5 gives 32767
  // and 0.8 gives 52428. A length of 0.0004 s is less than one millisecond and counts as none,
  // just like a negative one.
  for (const Rumble_case& c : {Rumble_case{1.0, 0.5, 65535}, Rumble_case{0.5, 0.5, 32767},
                               Rumble_case{3.0, 0.5, 65535}, Rumble_case{-1.0, 0.5, 0},
                               Rumble_case{0.8, 0.5, 52428}, Rumble_case{1.0, -2.0, 0},
                               Rumble_case{1.0, 0.0004, 0}})
  {
    EXPECT_EQ(events.rumble_gamepad(first, c.strength, c.seconds), 0);
    EXPECT_EQ(first_rumble.low, c.motors) << c.strength << " " << c.seconds;
    EXPECT_EQ(first_rumble.high, c.motors) << c.strength << " " << c.seconds;
  }
  // The rumble reaches only the controller it was asked for, even though the second one had the
  // latest input.
  EXPECT_EQ(second_rumble.calls, 0);

  SDL_GameControllerClose(second);
  events.close_gamepad(first);
  ASSERT_EQ(SDL_JoystickDetachVirtual(first_index), 0) << SDL_GetError();
  Event removed = next_used();
  EXPECT_EQ(removed.type(), Event_type::REMOVED_GAMEPAD);
  EXPECT_EQ(removed.x(), first_id);
  // SDL renumbers the device indexes after a detach, so second_index no longer holds.
  SDL_JoystickDetachVirtual(0);
  drain();
}

TEST_F(Platform_events, ControllerIdentityEdgeCases)
{
  Gamepad_info none = events.gamepad_info(nullptr);
  EXPECT_EQ(none.id, "0:0");
  EXPECT_EQ(none.name, "Default controller");

  // A failed open stores nothing: the active controller stays as it was.
  translate(controller_button(SDL_CONTROLLERBUTTONDOWN, 21, SDL_CONTROLLER_BUTTON_A));
  ASSERT_EQ(events.next_event().type(), Event_type::SWITCHED_GAMEPAD);
  auto [controller, id] = events.open_gamepad(99);
  EXPECT_EQ(controller, nullptr);
  EXPECT_EQ(id, -1);
  // Controller 21 is still active, so its press brings no switch; had the failed open stored its
  // id of -1, a switch would follow.
  translate(controller_button(SDL_CONTROLLERBUTTONDOWN, 21, SDL_CONTROLLER_BUTTON_A));
  EXPECT_FALSE(events.next_event());

  // A controller without a name gets an empty one.
  int index = attach_controller(nullptr, nullptr);
  ASSERT_GE(index, 0);
  SDL_GameController* nameless = SDL_GameControllerOpen(index);
  ASSERT_NE(nameless, nullptr);
  const char* sdl_name = SDL_GameControllerName(nameless);
  // SDL may supply a name of its own for a nameless device, so the test takes what SDL says and
  // expects "" only for null.
  EXPECT_EQ(events.gamepad_info(nameless).name, sdl_name != nullptr ? sdl_name : "");
  SDL_GameControllerClose(nameless);
  SDL_JoystickDetachVirtual(index);
  drain();
}

TEST_F(Platform_events, MousePositionsArriveInTheLogicalScreen)
{
  // The renderer's logical size maps window pixels to the 1920 x 1080 screen
  // for the events of its own window.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  SDL_RenderSetLogicalSize(renderer, 1920, 1080);
  // The logical size scales by 1920 / 320 = 6, so (160, 90) in the window becomes (960, 540).
  SDL_Event press = button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 90);
  // Without the window's own id the renderer would leave the position as it is.
  press.button.windowID = SDL_GetWindowID(window);
  Event event = translate(press);
  // The renderer goes before the checks, so that it does not rescale the events of later tests.
  SDL_DestroyRenderer(renderer);
  EXPECT_EQ(event, Event(Event_type::MOUSE_DOWN, Event_value::LEFT, 0, 0));
  EXPECT_EQ(event.x(), 960);
  EXPECT_EQ(event.y(), 540);
}

TEST_F(Platform_events, TapsReachTheirPointInAWindowWithBars)
{
  // A touch screen reports a finger across the whole window, bars included;
  // the renderer, whose view is sized as the engine sizes it, maps it to
  // the view, so a point of the screen tapped where the window shows it is
  // reached within the screen pixels that one window pixel covers.
  struct Tap
  {
    // The window's size in pixels, then the point to tap in screen coordinates.
    int width;
    int height;
    float x;
    float y;
  };
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  for (const Tap& tap : {Tap{400, 180, 120, 540},     // bars left and right
                         Tap{320, 240, 960, 270},     // bars above and below
                         Tap{1600, 500, 1900, 1000},  // a view 1918 pixels wide
                         Tap{1000, 900, 25, 1070}})   // 1919 x 1079
  {
    SDL_SetWindowSize(window, tap.width, tap.height);
    const auto size = Third_party::SDL_test_access::logical_size(tap.width, tap.height);
    ASSERT_TRUE(size);
    SDL_RenderSetLogicalSize(renderer, size->x, size->y);
    int wx = 0;
    int wy = 0;
    SDL_RenderLogicalToWindow(renderer, tap.x, tap.y, &wx, &wy);
    // Aims at the middle of the window pixel and divides by the full window, bars included. For
    // 400 x 180 the view is 320 wide with bars of 40, so x = 120 lies at pixel 120 / 6 + 40 = 60,
    // and the finger at 60.5 / 400.
    SDL_Event finger = finger_event(SDL_FINGERDOWN, (float(wx) + 0.5f) / float(tap.width),
                                    (float(wy) + 0.5f) / float(tap.height));
    finger.tfinger.windowID = SDL_GetWindowID(window);
    const Event touch = translate(finger);

    // Screen units per window pixel, from the tighter direction: for 400 x 180 the smaller scale
    // is 180 / 1080, which gives 6. A tap cannot be more exact than that.
    const double pixel = 1 / std::min(tap.width / 1920.0, tap.height / 1080.0);
    EXPECT_EQ(touch.type(), Event_type::TOUCH_DOWN);
    EXPECT_NEAR(touch.x(), tap.x, pixel) << tap.width << " x " << tap.height;
    EXPECT_NEAR(touch.y(), tap.y, pixel) << tap.width << " x " << tap.height;
  }
  SDL_DestroyRenderer(renderer);
  // The window is shared by the suite, and the display test counts on this size.
  SDL_SetWindowSize(window, 320, 180);
}
