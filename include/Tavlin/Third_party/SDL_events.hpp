#pragma once

#include <Tavlin/Utils/event.hpp>
#include <Tavlin/Utils/gamepad.hpp>

#include <SDL.h>

#include <array>
#include <map>
#include <unordered_map>
#include <utility>

namespace Tavlin::Third_party
{

// The engine's event source: turns SDL's events into engine events, so that
// nothing else sees SDL's event types, key codes or controller numbers, and
// opens, identifies and rumbles game controllers. Main thread only.
class SDL_events
{
public:
  SDL_events();

  // The next event, EMPTY once SDL's queue is empty, UNUSED for platform
  // events the engine ignores.
  Event next_event();

  // Opens the controller at a device index; it becomes the active one. A
  // controller that cannot be opened gives (null, -1) and changes nothing.
  std::pair<SDL_GameController*, int> open_gamepad(int device_index);
  void close_gamepad(SDL_GameController* controller);
  // Strength 0 to 1 on both motors, duration in seconds; SDL's result.
  int rumble_gamepad(SDL_GameController* controller, double strength, double duration);
  // Null gives the stand-in for "no controller".
  Gamepad_info gamepad_info(SDL_GameController* controller);

private:
  Event window_event(const SDL_WindowEvent& event);
  Event mouse_event(Event_type type, const SDL_Event& event);
  Event wheel_event(const SDL_MouseWheelEvent& event);
  Event keyboard_event(Event_type type, const SDL_Event& event);
  Event touch_event(Event_type type, const SDL_Event& event);
  Event gamepad_event(Event_type type, const SDL_Event& event);
  Event axis_event(const SDL_ControllerAxisEvent& event);
  Event trigger_event(SDL_JoystickID controller, int trigger, Sint16 value);
  void note_gamepad(SDL_JoystickID controller);

  std::unordered_map<Uint32, Event_type> m_types;
  bool m_pending_switch = false;
  SDL_JoystickID m_active_gamepad = -1;
  // Whether each controller's two triggers are past the press threshold, so
  // that one pull gives one press and one release.
  std::map<SDL_JoystickID, std::array<bool, 2>> m_triggers_held;
};

} // namespace Tavlin::Third_party
