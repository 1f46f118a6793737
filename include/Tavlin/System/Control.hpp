#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/types.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace Tavlin::System
{

// Hashes a (status, input mode) pair for the handler table.
struct Hash_status_mode_pair
{
  std::size_t operator()(const std::pair<Tavlin::Status, Input_mode>& pair) const
  {
    return static_cast<std::size_t>(static_cast<int>(pair.first) ^ static_cast<int>(pair.second));
  }
};

// Turns the player's choices into game decisions: one handler per game
// status and input mode, the set-up and tear-down of statuses, escape and
// menu requests, and the actions the player triggers.
class Control : public Base
{
public:
  explicit Control(Content& content);
  void init() override;
  void run() override;

  // Triggers <id>:action for the player, or <fallback>:action when the first
  // does not exist.
  void set_action(const std::string& id, const std::string& fallback);

private:
  using Handler = std::function<void()>;

  void end_status(const Tavlin::Status& left);
  void begin_status(const Tavlin::Status& entered);
  void choose_active_inventory_object();
  void update_exit();
  void update_cutscene_skip();
  void update_menu_request();

  // The handlers, one per status and input mode.
  void idle_mouse();
  void idle_touchscreen();
  void idle_gamepad();
  void action_choice_mouse();
  void action_choice_touchscreen();
  void action_choice_gamepad();
  void object_choice_mouse();
  void object_choice_touchscreen();
  void object_choice_gamepad();
  void inventory_mouse();
  void inventory_touchscreen();
  void inventory_gamepad();
  void dialog_mouse();
  void dialog_touchscreen();
  void dialog_gamepad();
  void menu_mouse();
  void menu_touchscreen();
  void menu_gamepad();
  void window_mouse();
  void window_touchscreen();
  void window_gamepad();
  void code_mouse();
  void code_touchscreen();
  void code_gamepad();

  // The pair for which the handlers were last set up.
  Tavlin::Status m_status = Tavlin::Status::locked;
  Input_mode m_mode = Input_mode::mouse;
  // When the cutscene-skip notice was last shown or acted on.
  double m_skip_message_time = 0;
  // Lets one stick deflection count as one step.
  bool m_stick_latch = false;
  std::unordered_map<std::pair<Tavlin::Status, Input_mode>, Handler, Hash_status_mode_pair> m_handlers;
};

} // namespace Tavlin::System
