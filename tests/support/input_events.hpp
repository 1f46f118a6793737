#pragma once

#include <Tavlin/Content.hpp>
#include <Tavlin/types.hpp>

#include <SDL.h>

#include <string>

namespace Tavlin::Test
{

// SDL's video and controller subsystems for one test's life, with an empty
// event queue at the start and at the end.
class Sdl_input
{
public:
  Sdl_input();
  ~Sdl_input();
  Sdl_input(const Sdl_input&) = delete;
  Sdl_input& operator=(const Sdl_input&) = delete;
};

// Discards every pending platform event.
void flush_events();

// Platform events as a player makes them; coordinates in the 1920 x 1080 screen.
// The modifiers are those SDL records with the key, as they stood when it
// was pressed or released.
void push_key(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE);
void push_mouse_button(Uint32 type, Uint8 button, int x, int y);
void push_mouse_motion(int x, int y);
// A turn of the wheel by this many notches, away from the player where
// positive; flipped, as a system that turns the way round reports it.
void push_mouse_wheel(int notches, bool flipped = false);
// A finger at the screen pixel (x, y): the normalised coordinates are chosen
// to land inside that pixel.
void push_finger(Uint32 type, int x, int y);
void push_window(Uint8 kind, int data1 = 0, int data2 = 0);
void push_quit();
void push_controller_button(Uint32 type, SDL_JoystickID which, Uint8 button);
void push_controller_axis(SDL_JoystickID which, Uint8 axis, Sint16 value);

// The entries the input and control systems read that the game data and
// the time system create in the engine: the clock, the pointer, the input
// mode and the window settings.
void store_input_components(Content& content, Input_mode mode);
void set_time(Content& content, double seconds);
// The status stack becomes idle, with the status on top unless it is idle.
void set_status(Content& content, Status status);
void set_mode(Content& content, Input_mode mode);

// A headless game controller of vendor 0x045e (by default product 0x028e,
// id "1118:654") laid out as SDL maps that vendor's controllers, or a plain
// joystick that is no game controller. Its triggers rest released; rumble
// requests are recorded.
class Virtual_controller
{
public:
  enum class Kind
  {
    game_controller,
    plain_joystick
  };

  explicit Virtual_controller(const char* name = "Xbox 360 Controller", Uint16 product = 0x028e,
                              Kind kind = Kind::game_controller);
  ~Virtual_controller();
  Virtual_controller(const Virtual_controller&) = delete;
  Virtual_controller& operator=(const Virtual_controller&) = delete;

  SDL_JoystickID id() const { return m_id; }
  void press(SDL_GameControllerButton button, bool down = true);
  void axis(SDL_GameControllerAxis axis, Sint16 value);
  // Unplugs the controller; the destructor does so when the test has not.
  void unplug();

  int rumble_calls = 0;
  Uint16 rumble_low = 0;
  Uint16 rumble_high = 0;

private:
  static int record_rumble(void* userdata, Uint16 low, Uint16 high);

  SDL_Joystick* m_joystick = nullptr;
  Uint8 m_hat = SDL_HAT_CENTERED;
  SDL_JoystickID m_id = -1;
};

} // namespace Tavlin::Test
