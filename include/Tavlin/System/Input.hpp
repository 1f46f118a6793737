#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/Third_party/SDL_events.hpp>
#include <Tavlin/types.hpp>

#include <array>
#include <optional>
#include <unordered_set>
#include <vector>

namespace Tavlin::System
{

// Turns the platform's events into store entries: the pointer and its clicks,
// the held keys, escape, exit, talk-line skips, fast-forward, the pause while
// the window is in the background, the window size, the input mode the player
// is using, and the game controllers with their stick and buttons.
class Input : public Base
{
public:
  explicit Input(Content& content);
  void run() override;

private:
  // Drains the platform's events into the frame's list and follows the device in use.
  void update_mode();
  void update_keys_on(const Event& event);
  void handle_exit_pause_speed(const Event& event);
  void update_window(const Event& event);
  void update_mouse(const Event& event);
  void update_touchscreen(const Event& event);

  // Controllers: registration, stick values, buttons, rumble.
  void update_active_gamepad(const Event& event);
  void add_gamepad(int device_index);
  void switch_gamepad(int joystick_id);
  void remove_gamepad(int joystick_id);
  void update_stick_values(const Event& event);
  void update_gamepad(const Event& event);
  void finalize_gamepad();
  void rumble_gamepad(double strength, double seconds);

  // Every key and button reads as released, as after a room change.
  void release_all_keys();
  bool held(Event_value value) const { return m_keys[static_cast<std::size_t>(value)]; }
  bool pressed_in_frame(Event_value value) const
  {
    return m_pressed_in_frame[static_cast<std::size_t>(value)];
  }
  Input_mode mode() const;
  void set_mode(Input_mode mode);
  void move_cursor(const Event& event);
  double now() const;

  Third_party::SDL_events m_events;
  std::vector<Event> m_frame_events;
  std::array<bool, static_cast<std::size_t>(Event_value::F12) + 1> m_keys{};
  // The keys and buttons that went down in this frame, also those already
  // up again: a press and its release in one frame still count as a press.
  std::array<bool, static_cast<std::size_t>(Event_value::F12) + 1> m_pressed_in_frame{};
  // Enter went down with Alt: its release toggles full screen.
  bool m_fullscreen_chord = false;
  // The pointer's last move after a press, applied in the next frame.
  std::optional<Event> m_deferred_motion;
  double m_stick_x = 0;
  double m_stick_y = 0;
  // A d-pad or arrow release not yet applied to the stick direction: it waits
  // for a frame that updates the direction, so that no release is lost.
  bool m_dpad_released = false;
  // Controllers unplugged in this frame: the releases the platform sends for
  // them on the way out must not make them the active one.
  std::unordered_set<int> m_leaving_gamepads;
};

} // namespace Tavlin::System
