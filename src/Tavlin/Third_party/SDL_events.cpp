/*
 * Turns SDL's event queue into the engine's Event values, one for each call of next_event. System,
 * window, wheel and device events are answered from its first switch; the rest are looked up in
 * m_types and go to a translator for keys, touches, the mouse or gamepads. Input with no meaning
 * here becomes UNUSED, which leaves EMPTY to say that the queue has run dry. Two things outlive a
 * call: the active gamepad with its pending switch, and which triggers are held. The functions at
 * the end open, close, rumble and describe a controller through its SDL handle.
 */
#include <Tavlin/Third_party/SDL_events.hpp>

#include <Tavlin/Config.hpp>
#include <Tavlin/Third_party/Process_end.hpp>
#include <Tavlin/Third_party/SDL.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Tavlin::Third_party
{

namespace
{

// Trigger values above this press the shoulder button of the same side.
constexpr Sint16 trigger_threshold = 6000;

// x and y are positions for the mouse and touches, but also carry a window's size, a gamepad's
// number or a stick's reading, depending on the type. -1 means that the event has none.
Event event_of(Event_type type, Event_value value = Event_value::NONE, int x = -1, int y = -1)
{
  return Event(type, value, x, y);
}

// A caller that drains the queue must go on after this one: more events may be waiting, unlike
// after EMPTY.
const Event unused = event_of(Event_type::UNUSED);

// The window's size now, as a resize.
Event window_size(Uint32 window_id)
{
  SDL_Window* window = SDL_GetWindowFromID(window_id);
  // The window may be gone by the time its event is read.
  if (window == nullptr)
    return unused;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  return event_of(Event_type::WINDOW, Event_value::RESIZED, width, height);
}

// Keyed by SDL's key codes, which follow the keyboard layout, not the key's place. Both Ctrl keys
// share one value, as do both Shift keys, so letting go of one reports a release even while the
// other is down.
const std::unordered_map<SDL_Keycode, Event_value>& key_table()
{
  static const std::unordered_map<SDL_Keycode, Event_value> table = [] {
    std::unordered_map<SDL_Keycode, Event_value> keys = {
      {SDLK_LALT, Event_value::ALT},
      {SDLK_LCTRL, Event_value::CTRL},
      {SDLK_RCTRL, Event_value::CTRL},
      {SDLK_LSHIFT, Event_value::SHIFT},
      {SDLK_RSHIFT, Event_value::SHIFT},
      {SDLK_TAB, Event_value::TAB},
      {SDLK_AC_BACK, Event_value::ANDROID_BACK},
      {SDLK_RETURN, Event_value::ENTER},
      {SDLK_ESCAPE, Event_value::ESCAPE},
      {SDLK_SPACE, Event_value::SPACE},
      {SDLK_UP, Event_value::UP_ARROW},
      {SDLK_LEFT, Event_value::LEFT_ARROW},
      {SDLK_RIGHT, Event_value::RIGHT_ARROW},
      {SDLK_DOWN, Event_value::DOWN_ARROW}};
    // Needs A to Z to be consecutive in Event_value, as they are in SDL: SDLK_c lies 2 after
    // SDLK_a and becomes A + 2. A value inserted between the letters would shift all those after
    // it.
    for (SDL_Keycode key = SDLK_a; key <= SDLK_z; ++key)
      keys[key] = static_cast<Event_value>(static_cast<int>(Event_value::A) + (key - SDLK_a));
    // The same rule holds for F1 to F12: SDLK_F5 becomes F1 + 4.
    for (SDL_Keycode key = SDLK_F1; key <= SDLK_F12; ++key)
      keys[key] = static_cast<Event_value>(static_cast<int>(Event_value::F1) + (key - SDLK_F1));
    return keys;
  }();
  return table;
}

// The directional pad shares the arrow values of the keyboard; only the event's type, BUTTON_DOWN
// or KEY_DOWN, tells them apart. A button without an entry, such as a pressed stick, is reported
// as UNUSED.
const std::unordered_map<Uint8, Event_value>& button_table()
{
  static const std::unordered_map<Uint8, Event_value> table = {
    {SDL_CONTROLLER_BUTTON_A, Event_value::SOUTH},
    {SDL_CONTROLLER_BUTTON_B, Event_value::EAST},
    {SDL_CONTROLLER_BUTTON_X, Event_value::WEST},
    {SDL_CONTROLLER_BUTTON_Y, Event_value::NORTH},
    {SDL_CONTROLLER_BUTTON_BACK, Event_value::SELECT},
    {SDL_CONTROLLER_BUTTON_START, Event_value::START},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Event_value::LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Event_value::RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Event_value::UP_ARROW},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Event_value::DOWN_ARROW},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Event_value::LEFT_ARROW},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Event_value::RIGHT_ARROW}};
  return table;
}

} // namespace

// A type added here also needs a case in next_event's second switch, unless it is a gamepad's:
// whatever has no case there goes to gamepad_event, which reads the event as a button or an axis.
SDL_events::SDL_events()
  : m_types{{SDL_MOUSEBUTTONDOWN, Event_type::MOUSE_DOWN},
            {SDL_MOUSEMOTION, Event_type::MOUSE_MOVE},
            {SDL_MOUSEBUTTONUP, Event_type::MOUSE_UP},
            {SDL_FINGERDOWN, Event_type::TOUCH_DOWN},
            {SDL_FINGERMOTION, Event_type::TOUCH_MOVE},
            {SDL_FINGERUP, Event_type::TOUCH_UP},
            {SDL_CONTROLLERBUTTONDOWN, Event_type::BUTTON_DOWN},
            {SDL_CONTROLLERBUTTONUP, Event_type::BUTTON_UP},
            {SDL_CONTROLLERAXISMOTION, Event_type::STICK_MOVE},
            {SDL_KEYDOWN, Event_type::KEY_DOWN},
            {SDL_KEYUP, Event_type::KEY_UP}}
{
}

Event SDL_events::next_event()
{
  // A switch is reported on its own, before anything else is read.
  if (m_pending_switch)
  {
    // The input that caused the switch has already been returned. If pad 1 is active and pad 3
    // presses a button, one call gives BUTTON_DOWN and the next gives SWITCHED_GAMEPAD with x = 3.
    m_pending_switch = false;
    return event_of(Event_type::SWITCHED_GAMEPAD, Event_value::NONE, m_active_gamepad, -1);
  }

  // Queued events are delivered first, since the two tests below count only when the poll finds
  // nothing. While either holds, EXIT takes the place of EMPTY, so a loop that waits for EMPTY
  // must stop at EXIT too.
  SDL_Event event;
  // A window destroyed by another program, or a signal that asks the
  // program to end, ends the game as a closed window does.
  if (SDL_PollEvent(&event) == 0)
    return SDL::window_taken_away() || Process_end::asked() ? event_of(Event_type::WINDOW, Event_value::EXIT)
                                                            : event_of(Event_type::EMPTY);

  switch (event.type)
  {
  case SDL_QUIT:
  case SDL_APP_TERMINATING:
    return event_of(Event_type::WINDOW, Event_value::EXIT);
  case SDL_APP_WILLENTERBACKGROUND:
    return event_of(Event_type::WINDOW, Event_value::BACKGROUND);
  case SDL_APP_DIDENTERFOREGROUND:
    return event_of(Event_type::WINDOW, Event_value::FOREGROUND);
  case SDL_WINDOWEVENT:
    return window_event(event.window);
  case SDL_CONTROLLERDEVICEADDED:
    // For an added device SDL gives the device index, which open_gamepad takes; for a removed one
    // it gives the instance id, which input events carry. The two numbers must not be compared.
    return event_of(Event_type::NEW_GAMEPAD, Event_value::NONE, event.cdevice.which, -1);
  case SDL_MOUSEWHEEL:
    return wheel_event(event.wheel);
  case SDL_CONTROLLERDEVICEREMOVED:
    // Forgets the triggers with the pad. One still held gets no BUTTON_UP, so the receiver has to
    // let go of it on REMOVED_GAMEPAD.
    m_triggers_held.erase(event.cdevice.which);
    return event_of(Event_type::REMOVED_GAMEPAD, Event_value::NONE, event.cdevice.which, -1);
  default:
    break;
  }

  auto found = m_types.find(event.type);
  if (found == m_types.end())
    return unused;
  switch (Event_type type = found->second)
  {
  case Event_type::KEY_DOWN:
  case Event_type::KEY_UP:
    return keyboard_event(type, event);
  case Event_type::TOUCH_DOWN:
  case Event_type::TOUCH_MOVE:
  case Event_type::TOUCH_UP:
    return touch_event(type, event);
  case Event_type::MOUSE_DOWN:
  case Event_type::MOUSE_MOVE:
  case Event_type::MOUSE_UP:
    return mouse_event(type, event);
  default:
    return gamepad_event(type, event);
  }
}

Event SDL_events::window_event(const SDL_WindowEvent& event)
{
  switch (event.event)
  {
  // The view follows every change of the window's size, also those that
  // nobody dragged: fullscreen granted or refused, a size set by SDL, a move
  // to another display.
  case SDL_WINDOWEVENT_RESIZED:
  // SDL can send both events for one change, so the same size may be reported twice.
  case SDL_WINDOWEVENT_SIZE_CHANGED:
    return event_of(Event_type::WINDOW, Event_value::RESIZED, event.data1, event.data2);
  // This event carries the number of the display, not a size, so the size is asked of the window.
  case SDL_WINDOWEVENT_DISPLAY_CHANGED:
    return window_size(event.windowID);
  case SDL_WINDOWEVENT_HIDDEN:
    return event_of(Event_type::WINDOW, Event_value::BACKGROUND);
  case SDL_WINDOWEVENT_SHOWN:
    // The engine draws its own cursor; the system's comes back on every show.
    SDL_ShowCursor(SDL_DISABLE);
    return event_of(Event_type::WINDOW, Event_value::FOREGROUND);
  case SDL_WINDOWEVENT_FOCUS_GAINED:
    SDL_ShowCursor(SDL_DISABLE);
    return unused;
  default:
    return unused;
  }
}

Event SDL_events::mouse_event(Event_type type, const SDL_Event& event)
{
  if (type == Event_type::MOUSE_MOVE)
  {
    // A drag is a motion with the left button held; the other buttons do not
    // drag anything.
    Event_value value = (event.motion.state & SDL_BUTTON_LMASK) != 0 ? Event_value::LEFT : Event_value::NONE;
    return event_of(type, value, event.motion.x, event.motion.y);
  }
  // Other buttons, such as the middle one, are still reported, with their position and the value
  // NONE.
  Event_value value = Event_value::NONE;
  if (event.button.button == SDL_BUTTON_LEFT)
    value = Event_value::LEFT;
  else if (event.button.button == SDL_BUTTON_RIGHT)
    value = Event_value::RIGHT;
  return event_of(type, value, event.button.x, event.button.y);
}

Event SDL_events::wheel_event(const SDL_MouseWheelEvent& event)
{
  // Up is away from the player, whichever way the system turns the wheel;
  // a sideways turn does nothing.
  const int y = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
  if (y == 0)
    return unused;
  // Only the direction is kept: a turn of 3 gives one event, as a turn of 1 does.
  return event_of(Event_type::MOUSE_WHEEL, y > 0 ? Event_value::UP_ARROW : Event_value::DOWN_ARROW, -1, -1);
}

Event SDL_events::keyboard_event(Event_type type, const SDL_Event& event)
{
  const auto& keys = key_table();
  auto found = keys.find(event.key.keysym.sym);
  if (found == keys.end())
    return unused;
  // The flag covers both Alt keys, though only the left one has an entry in the table. Repeats
  // that SDL sends for a held key are not filtered out, so KEY_DOWN can come many times before
  // KEY_UP.
  const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
  return Event(type, found->second, -1, -1, alt);
}

Event SDL_events::touch_event(Event_type type, const SDL_Event& event)
{
  // The renderer reports a finger across the window's view, the bars left
  // out. The view's logical size, which can be a pixel or two short of the
  // screen's, turns it into a point as mouse positions are turned.
  int width = 0;
  int height = 0;
  if (SDL_Window* window = SDL_GetWindowFromID(event.tfinger.windowID))
    if (SDL_Renderer* renderer = SDL_GetRenderer(window))
      SDL_RenderGetLogicalSize(renderer, &width, &height);
  // Reached when the window or its renderer is gone, or when no logical size is set, which SDL
  // reports as 0 by 0.
  if (width <= 0 || height <= 0)
  {
    width = SDL::logical_width;
    height = SDL::logical_height;
  }
  // Products in single precision, as the finger coordinates are.
  auto x = static_cast<int>(event.tfinger.x * static_cast<float>(width));
  // The cast drops the fraction: 0.75 of a height of 719 is 539.25 and becomes 539.
  auto y = static_cast<int>(event.tfinger.y * static_cast<float>(height));
  return event_of(type, Event_value::LEFT, x, y);
}

Event SDL_events::gamepad_event(Event_type type, const SDL_Event& event)
{
  if (type == Event_type::STICK_MOVE)
  {
    // Noted before the input is judged, so a slight stick movement or a button without an entry
    // also makes its pad the active one.
    note_gamepad(event.caxis.which);
    return axis_event(event.caxis);
  }
  note_gamepad(event.cbutton.which);
  const auto& buttons = button_table();
  auto found = buttons.find(event.cbutton.button);
  if (found == buttons.end())
    return unused;
  return event_of(type, found->second);
}

void SDL_events::note_gamepad(SDL_JoystickID controller)
{
  if (controller == m_active_gamepad)
    return;
  // Only marked here, because the call under way returns the input itself; next_event reports the
  // switch on its next call.
  m_pending_switch = true;
  m_active_gamepad = controller;
}

Event SDL_events::axis_event(const SDL_ControllerAxisEvent& event)
{
  const int v = event.value;
  switch (event.axis)
  {
  case SDL_CONTROLLER_AXIS_LEFTX:
    // SDL reports one axis at a time. no_value marks the other as not told, so the receiver keeps
    // its last reading; -1 could not serve, being a possible reading itself.
    return event_of(Event_type::STICK_MOVE, Event_value::LEFT, v, Config::no_value);
  case SDL_CONTROLLER_AXIS_LEFTY:
    return event_of(Event_type::STICK_MOVE, Event_value::LEFT, Config::no_value, v);
  case SDL_CONTROLLER_AXIS_RIGHTX:
    return event_of(Event_type::STICK_MOVE, Event_value::RIGHT, v, Config::no_value);
  case SDL_CONTROLLER_AXIS_RIGHTY:
    return event_of(Event_type::STICK_MOVE, Event_value::RIGHT, Config::no_value, v);
  case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    return trigger_event(event.which, 0, event.value);
  case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
    return trigger_event(event.which, 1, event.value);
  default:
    return unused;
  }
}

Event SDL_events::trigger_event(SDL_JoystickID controller, int trigger, Sint16 value)
{
  // Indexed by the pad, then by 0 for the left trigger and 1 for the right. It is a reference, so
  // the assignment below updates the stored state.
  bool& held = m_triggers_held[controller][static_cast<std::size_t>(trigger)];
  const bool pressed = value > trigger_threshold;
  // Only a crossing of the threshold is an event. From released, the readings 3000, 7000, 9000 and
  // 6000 give nothing, BUTTON_DOWN, nothing and BUTTON_UP.
  if (pressed == held)
    return unused;
  held = pressed;
  return event_of(pressed ? Event_type::BUTTON_DOWN : Event_type::BUTTON_UP,
                  trigger == 0 ? Event_value::LEFT_SHOULDER : Event_value::RIGHT_SHOULDER);
}

std::pair<SDL_GameController*, int> SDL_events::open_gamepad(int device_index)
{
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr)
    return {nullptr, -1};
  // Set directly, without a pending switch, so the first input of a pad just opened is not
  // reported as a switch. A failed open leaves the active pad as it was.
  m_active_gamepad = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  return {controller, m_active_gamepad};
}

void SDL_events::close_gamepad(SDL_GameController* controller)
{
  // The handle must not be used after this. The held triggers stay until the pad's removal event
  // clears them.
  SDL_GameControllerClose(controller);
}

int SDL_events::rumble_gamepad(SDL_GameController* controller, double strength, double duration)
{
  // Clamped before the cast, since converting a negative or too large double to Uint32 is
  // undefined. A duration of 0.0005 seconds is 0.5 milliseconds and becomes 0.
  auto milliseconds =
    static_cast<Uint32>(std::clamp(duration * 1000, 0.0, double(std::numeric_limits<Uint32>::max())));
  // SDL reads a duration of 0 as "until told otherwise": a rumble shorter
  // than a millisecond must stop the motors instead.
  strength = milliseconds > 0 ? std::clamp(strength, 0.0, 1.0) : 0.0;
  // The strength, now from 0 to 1, spans the full range of Uint16: 0.5 gives 32767. Both motors
  // get the same value.
  auto motor = static_cast<Uint16>(strength * 65535);
  return SDL_GameControllerRumble(controller, motor, motor, milliseconds);
}

Gamepad_info SDL_events::gamepad_info(SDL_GameController* controller)
{
  if (controller == nullptr)
    return Gamepad_info(0, 0, "Default controller");
  // SDL may know no name and return null, from which a string must not be built.
  const char* name = SDL_GameControllerName(controller);
  return Gamepad_info(SDL_GameControllerGetVendor(controller), SDL_GameControllerGetProduct(controller),
                      name != nullptr ? name : "");
}

} // namespace Tavlin::Third_party
