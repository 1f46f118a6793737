#pragma once

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Base.hpp>
#include <Tavlin/Utils/event.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/types.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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
  // does not exist; nothing when neither does.
  void set_action(const std::string& id, const std::string& fallback);
  // The bag verb of a room object: the bag opens to choose the item to use
  // on it, or, with nothing in the bag, the player says so.
  void use_an_item_on(const std::string& object);

  // Tells whether a candidate image belongs to something the caller can act on.
  using Image_filter = std::function<bool(const std::shared_ptr<Component::Image>&)>;

  // Whether the screen point of the position lies on the image where it is drawn.
  bool collides(const Component::Position_handle& position,
                const std::shared_ptr<Component::Image>& image) const;
  // The entity of the topmost visible, clickable image under the point that
  // the filter accepts; "" when there is none.
  std::string first_collision(const Component::Position_handle& position,
                              const Image_filter& filter) const;
  // The objects within reach of the player, sorted by the x of their labels;
  // valid until the next call.
  const std::vector<std::string>& detect_active_objects() const;

private:
  using Handler = std::function<void()>;

  // The test of collides(), with the view and the store's positions at hand.
  bool hits(const Point& point, const View& seen, const Component::Image& image,
            const Content::Map& positions) const;
  bool is_object(std::string_view entity) const;
  bool is_carried(std::string_view entity) const;
  bool may_interact(std::string_view entity) const;
  // The listed nearby object that a tapped image stands for: the object
  // itself or its label; "" for anything else.
  std::string listed_object(const std::string& entity) const;
  // Objects near the player by the x of their labels.
  using Labelled = std::vector<std::pair<double, const std::string*>>;
  void idle_sub_update_active_objects();
  // Stores Interface:active_objects, or Interface:active_object, where the
  // store holds none: the one last stored, so that the player walking up to
  // things and away again makes nothing anew.
  void store_near_list(const std::vector<std::string>& list);
  void store_chosen(const std::string& object);
  void set_text(std::string_view entity, std::string_view component, const std::string& value);
  // Interface:<component> names what the pointer is over; nothing removes it.
  void point_at(std::string_view component, const std::string& name);

  void end_status(const Tavlin::Status& left);
  void begin_status(const Tavlin::Status& entered);
  // Stores the object the action selector opens on and enters the choice
  // (action or inventory_action).
  void open_action_choice(const std::string& object, Tavlin::Status choice);
  // Ends an open choice found again under a status that may have changed
  // the world around it.
  void close_outdated_choice(const Tavlin::Status& left);
  void choose_active_inventory_object();
  void update_exit();
  // A click or a tap on a notice closes it, and goes no further.
  void close_clicked_notice();
  void update_cutscene_skip();
  void update_menu_request();

  // The gamepad's shared readings: one stick deflection is one step, and the
  // face buttons that confirm and cancel follow the active controller.
  bool stick_step(Vector& direction);
  Vector stick_direction();
  Event_value stick_left_right_up_down();
  Event_value stick_up_down();
  Event_value stick_left_right();
  std::string face_key();
  bool confirms_at_bottom() const;
  bool is_ok(const std::string& key) const;
  bool is_notok(const std::string& key) const;
  void click_and_rumble();
  void rumble();
  // The shoulder pressed in this frame, taken: true for the right one.
  std::optional<bool> take_shoulder();
  void flush_gamepad_keys();
  void stop_player();

  // What the gamepad handlers carry out.
  void idle_sub_switch_active_object(bool right);
  void action_choice_sub_triggered(const std::string& verb);
  void inventory_sub_triggered(const std::string& key);
  void object_choice_sub_triggered(const std::string& key);
  void object_choice_sub_cancel();
  void inventory_sub_switch_active_object(bool right);
  // The inventory bar, open or choosing an object to use: the shoulders and
  // the stick step through it, a face button goes to `triggered`.
  void inventory_sub_gamepad(void (Control::*triggered)(const std::string&));
  void dialog_sub_switch_active_object(bool forward);
  void menu_sub_triggered(const Event_value& value);
  void menu_sub_switch_active_item(bool forward);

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

  void idle_sub_click(const std::string& name);
  void action_choice_sub_click(const std::string& name);
  void object_choice_sub_click(const std::string& name);
  // The bag opened to use an item on an object closes unused.
  void close_object_choice();
  void inventory_sub_click(const std::string& name);
  void dialog_sub_click();
  // The choice or scroll mark under the pointer, the choice lit; empty over
  // neither.
  std::string dialog_choice_under_pointer();
  void code_sub_click(bool inside);

  // The pair for which the handlers were last set up.
  Tavlin::Status m_status = Tavlin::Status::locked;
  Input_mode m_mode = Input_mode::mouse;
  // When the cutscene-skip notice was last shown or acted on.
  double m_skip_message_time = 0;
  // Lets one stick deflection count as one step.
  bool m_stick_latch = false;
  // What store_near_list() and store_chosen() last stored.
  std::shared_ptr<Component::Vector> m_near_list;
  std::shared_ptr<Component::Simple<std::string>> m_chosen;
  std::unordered_map<std::pair<Tavlin::Status, Input_mode>, Handler, Hash_status_mode_pair> m_handlers;
  // What detect_active_objects() found, and its working list.
  mutable std::vector<std::string> m_near;
  mutable Labelled m_by_label;
};

} // namespace Tavlin::System
