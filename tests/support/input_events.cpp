/*
 * Gives tests player input by two routes: the push functions append filled-in events to SDL's
 * queue, while a virtual controller changes the state of an attached joystick, which SDL turns
 * into events when it next updates. Both routes need SDL's subsystems running, so an Sdl_input has
 * to be made before them and outlive the controllers. The store and set functions work on the
 * Content instead and touch no SDL state. The setters fetch entries that must already be there.
 */
#include "support/input_events.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Utils/check.hpp>

namespace Tavlin::Test
{

namespace
{

// An event of the type, filled in by the caller, at the end of the queue.
template <typename Fill>
void push(Uint32 type, Fill fill)
{
  // Zeroed first, so that each field the caller leaves alone reads as 0 and not as stack garbage.
  SDL_Event event{};
  event.type = type;
  fill(event);
  // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
  // error, so a filtered event fails the check too.
  check(SDL_PushEvent(&event) == 1, std::string("Cannot push an event: ") + SDL_GetError());
}

// The device index of a joystick, which changes as others are unplugged.
int device_index(SDL_JoystickID id)
{
  for (int index = 0; index < SDL_NumJoysticks(); ++index)
    if (SDL_JoystickGetDeviceInstanceID(index) == id)
      return index;
  // No attached device has this instance id.
  return -1;
}

} // namespace

Sdl_input::Sdl_input()
{
  check(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0,
        std::string("Cannot start SDL: ") + SDL_GetError());
  // Starting the subsystems can itself queue events, for example for devices that are already
  // plugged in.
  flush_events();
}

Sdl_input::~Sdl_input()
{
  flush_events();
  // SDL counts the starts of a subsystem, so this call balances the one in the constructor and
  // leaves other users' starts standing.
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

void flush_events()
{
  // Pumping first moves what the platform still holds into the queue; flushing alone would miss
  // it.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void push_key(Uint32 type, SDL_Keycode key, Uint16 modifiers)
{
  push(type, [&](SDL_Event& event) {
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
  });
}

void push_mouse_button(Uint32 type, Uint8 button, int x, int y)
{
  push(type, [&](SDL_Event& event) {
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
  });
}

void push_mouse_wheel(int notches, bool flipped)
{
  push(SDL_MOUSEWHEEL, [&](SDL_Event& event) {
    // A flipped event carries the opposite sign along with the flag: 2 notches become y = -2
    // marked as flipped, which a reader negates to get 2 again.
    event.wheel.y = flipped ? -notches : notches;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  });
}

void push_mouse_motion(int x, int y)
{
  push(SDL_MOUSEMOTION, [&](SDL_Event& event) {
    event.motion.x = x;
    event.motion.y = y;
  });
}

void push_finger(Uint32 type, int x, int y)
{
  push(type, [&](SDL_Event& event) {
    // The half aims at the middle of the pixel: x = 960 gives 960.5 / 1920, which scales back to
    // about 960.5 and truncates to 960. Without it, float rounding could land on 959.
    event.tfinger.x = (static_cast<float>(x) + 0.5f) / 1920.0f;
    event.tfinger.y = (static_cast<float>(y) + 0.5f) / 1080.0f;
  });
}

void push_window(Uint8 kind, int data1, int data2)
{
  push(SDL_WINDOWEVENT, [&](SDL_Event& event) {
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
  });
}

void push_quit()
{
  push(SDL_QUIT, [](SDL_Event&) {});
}

void push_controller_button(Uint32 type, SDL_JoystickID which, Uint8 button)
{
  push(type, [&](SDL_Event& event) {
    event.cbutton.which = which;
    event.cbutton.button = button;
  });
}

void push_controller_axis(SDL_JoystickID which, Uint8 axis, Sint16 value)
{
  push(SDL_CONTROLLERAXISMOTION, [&](SDL_Event& event) {
    event.caxis.which = which;
    event.caxis.axis = axis;
    event.caxis.value = value;
  });
}

void store_input_components(Content& content, Input_mode mode)
{
  content.set<Component::Simple<double>>(CLOCK_TIME, "Clock", "time", 0.0);
  content.set<Component::Simple<double>>(CLOCK_WORLD_TIME, "Clock", "world_time", 0.0);
  content.set<Component::Simple<double>>(CLOCK_LATEST_ACTIVE, "Clock", "latest_active", 0.0);
  content.set<Component::Absolute_position>(CURSOR_POSITION, "Cursor", "position", Point(0, 0), true);
  content.set<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode", mode);
  content.set<Component::Boolean>("Window", "fullscreen", false);
  content.set<Component::Simple<int>>("Window", "width", 1280);
  content.set<Component::Simple<int>>("Window", "height", 720);
}

void set_time(Content& content, double seconds)
{
  // Both clocks get the same time; the latest active time keeps its value.
  content.get<Component::Simple<double>>(CLOCK_TIME)->set(seconds);
  content.get<Component::Simple<double>>(CLOCK_WORLD_TIME)->set(seconds);
}

void set_status(Content& content, Status status)
{
  // The status entry has to come from the caller's content, as store_input_components makes none.
  auto stack = content.get<Component::Status>(GAME_STATUS);
  stack->reset();
  stack->pop();
  // Idle is what the reset and the pop leave, so pushing it would stack it twice.
  if (status != Status::idle)
    stack->push(status);
}

void set_mode(Content& content, Input_mode mode)
{
  content.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE)->set(mode);
}

namespace
{

// The joystick layout of SDL's mapping for this vendor's controllers: the
// d-pad is a hat, the triggers are axes 2 and 5.
constexpr int no_button = -1;

// Gives the raw button numbers 0 to 10, which is why the constructor asks for 11 buttons. The
// d-pad has no number here, so press tries hat_bit first.
int joystick_button(SDL_GameControllerButton button)
{
  switch (button)
  {
  case SDL_CONTROLLER_BUTTON_A:
    return 0;
  case SDL_CONTROLLER_BUTTON_B:
    return 1;
  case SDL_CONTROLLER_BUTTON_X:
    return 2;
  case SDL_CONTROLLER_BUTTON_Y:
    return 3;
  case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    return 4;
  case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
    return 5;
  case SDL_CONTROLLER_BUTTON_BACK:
    return 6;
  case SDL_CONTROLLER_BUTTON_START:
    return 7;
  case SDL_CONTROLLER_BUTTON_GUIDE:
    return 8;
  case SDL_CONTROLLER_BUTTON_LEFTSTICK:
    return 9;
  case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
    return 10;
  default:
    return no_button;
  }
}

// A result of 0 means that the button is not on the d-pad; press relies on this to choose between
// the hat and the buttons.
Uint8 hat_bit(SDL_GameControllerButton button)
{
  switch (button)
  {
  case SDL_CONTROLLER_BUTTON_DPAD_UP:
    return SDL_HAT_UP;
  case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    return SDL_HAT_RIGHT;
  case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    return SDL_HAT_DOWN;
  case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    return SDL_HAT_LEFT;
  default:
    return 0;
  }
}

int joystick_axis(SDL_GameControllerAxis axis)
{
  // Indexed by SDL's axis order: the sticks come first, then the triggers. The right stick's x (2)
  // maps to raw axis 3 and the left trigger (4) to raw axis 2. The axis must be one of the six
  // real ones.
  static constexpr int axes[SDL_CONTROLLER_AXIS_MAX] = {0, 1, 3, 4, 2, 5};
  return axes[axis];
}

} // namespace

Virtual_controller::Virtual_controller(const char* name, Uint16 product, Kind kind)
{
  const bool game_controller = kind == Kind::game_controller;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  if (game_controller)
  {
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 11;
    desc.nhats = 1;
    desc.vendor_id = 0x045e;
    desc.product_id = product;
  }
  else
  {
    // The product is ignored here, and with no hat a d-pad press has nothing to act on.
    desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    desc.naxes = 3;
    desc.nbuttons = 2;
  }
  desc.name = name;
  // SDL hands this pointer back to record_rumble, so the object must stay at its address; copying
  // is deleted.
  desc.userdata = this;
  desc.Rumble = record_rumble;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  check(index >= 0, std::string("Cannot attach a virtual controller: ") + SDL_GetError());
  m_joystick = SDL_JoystickOpen(index);
  check(m_joystick != nullptr, std::string("Cannot open a virtual controller: ") + SDL_GetError());
  // The index holds only until the set of devices changes, so the instance id is what is kept.
  m_id = SDL_JoystickInstanceID(m_joystick);
  if (game_controller)
  {
    // A raw trigger axis spans the full range, so its initial 0 would read as half pulled; -32768
    // is released. The joystick must be open by now.
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  }
}

Virtual_controller::~Virtual_controller()
{
  unplug();
}

void Virtual_controller::press(SDL_GameControllerButton button, bool down)
{
  if (Uint8 bit = hat_bit(button))
  {
    // The hat holds all directions at once, so each press changes its own bit: up (1) with right
    // (2) makes 3, and releasing up leaves 2.
    m_hat = down ? (m_hat | bit) : (m_hat & ~bit);
    SDL_JoystickSetVirtualHat(m_joystick, 0, m_hat);
  }
  else
    SDL_JoystickSetVirtualButton(m_joystick, joystick_button(button), down ? 1 : 0);
}

void Virtual_controller::axis(SDL_GameControllerAxis axis, Sint16 value)
{
  SDL_JoystickSetVirtualAxis(m_joystick, joystick_axis(axis), value);
}

void Virtual_controller::unplug()
{
  // A second call, such as the destructor's after a test has unplugged, does nothing.
  if (m_joystick == nullptr)
    return;
  // The index is looked up afresh: of two controllers at 0 and 1, the second moves to 0 once the
  // first is gone.
  SDL_JoystickDetachVirtual(device_index(m_id));
  SDL_JoystickClose(m_joystick);
  m_joystick = nullptr;
}

int Virtual_controller::record_rumble(void* userdata, Uint16 low, Uint16 high)
{
  auto* controller = static_cast<Virtual_controller*>(userdata);
  // Requests of strength 0, which stop a rumble, count as well.
  ++controller->rumble_calls;
  controller->rumble_low = low;
  controller->rumble_high = high;
  // 0 tells SDL that the rumble succeeded.
  return 0;
}

} // namespace Tavlin::Test
