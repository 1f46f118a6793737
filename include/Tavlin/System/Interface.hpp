#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/types.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tavlin::Component
{
class Position;
class Functional_position;
class Relative_position;
template <typename T>
class Simple;
} // namespace Tavlin::Component

namespace Tavlin::System
{

// Labels, the action selector, the inventory bar, notifications, dialog
// choices and the cursor. Everything it shows lives in the store; the
// members only remember what the selector and the object labels now show.
class Interface : public Base
{
public:
  using Label_type = Interface_types::Label_type;
  using Animation_style = Interface_types::Animation_style;
  using Selector_type = Interface_types::Selector_type;
  using Position_handle = std::shared_ptr<Component::Position>;

  explicit Interface(Content& content);
  ~Interface() override;
  void init() override;
  void run() override;

  // The frame's passes, in the order run() calls them.
  void update_object_labels();
  void update_inventory();
  void update_active_objects();
  void update_action_selector();
  // After a new language or interface size (relaid), the texts on screen
  // are made anew.
  void update_notifications(bool relaid = false);
  void update_object_switcher();
  void update_code_hover();
  void update_dialog_choices(bool relaid = false);
  void update_cursor();
  // Builds <o>_label for an active or nearby object and fades it in.
  void create_object_label(const std::string& o);

  // Labels: a text on a rounded back, or a round button, kept in the store
  // as <id>:group, <id>:image, <id>_back:image and their positions.
  void create_label(const std::string& id, std::string text, Label_type type,
                    Collision_type collision, double scale_factor);
  void update_label(const std::string& id, Label_type type, const Position_handle& anchor,
                    double scale_factor);
  void update_label_position(const std::string& object, double scale_factor);
  // <id>:base_global_position: where a room point is drawn, following the
  // camera and the zoom from frame to frame.
  Position_handle on_screen(const std::string& id, const Position_handle& room);
  std::shared_ptr<Component::Functional_position>
  wriggly_position(const std::string& id, const std::string& component, const Position_handle& base,
                   const Vector& offset, Button_orientation orientation, bool store,
                   bool independent_phase);
  bool labels_intersect(const std::string& a, const std::string& b) const;
  void highlight_object(const std::string& id, std::uint8_t highlight);
  void delete_label(const std::string& id, bool fade);
  void animate_label(const std::string& id, Animation_style style, bool button, const Point& point);

  // The action selector.
  void compute_action_positions(Button_orientation orientation, std::size_t& slot,
                                Vector& label_offset, Vector& button_offset, Vector& start_offset,
                                Label_type& label_type) const;
  void generate_action(const std::string& id, const std::string& verb,
                       Button_orientation orientation, const std::string& button_text,
                       const Position_handle& anchor, Animation_style style);
  void reset_action_selector();
  void set_action_selector(Selector_type type, const std::string& target);
  void fade_action_selector(const std::string& id, bool fade_in);

private:
  friend struct Interface_test_access;

  // Raises a back's half-width h to a multiple of the step that keeps a
  // back drawn at scale s on whole pixels.
  static int rounded_half_width(int h, double s);
  void init_switcher_hint();
  // The bag's tab with this caption, its background and chamfer sized to it.
  void build_bag_caption(const std::string& text);
  // The bag's tab, its caption's background and chamfer, as it stands with
  // the bar's top at bar_top.
  Box bag_tab(double bar_top) const;
  // What the bag's tab says now: the bag's name, or, while the bag is open
  // to use an item on something, what on and whether anything carried fits.
  std::string bag_purpose() const;
  Input_mode input_mode() const;
  double now() const;
  // The text of a verb: the object's own wording, a fixed text for an
  // upper-case verb, else the default.
  std::string verb_text(const std::string& id, const std::string& verb) const;
  // The picture member of a verb's glyph: the object's own, else the
  // default verb's; empty when the game draws none.
  std::string verb_glyph(const std::string& id, const std::string& verb) const;
  // Puts the glyph in a button that has no letter of its own.
  void add_button_glyph(const std::string& button, const std::string& member);
  void build_action_choice(const std::string& target,
                           const std::array<std::string, 4>& button_texts);
  void build_inventory_choice(const std::string& target);
  // Where the action choice on the target stands: the point where it was
  // first built since it was opened (Action_selector:origin, kept for the
  // rebuilds), the target's label point for the pad.
  Point action_choice_origin(const std::string& target, Input_mode mode);
  // A button's or label's back resting at the point, widened by its wriggle.
  Box resting_box(const std::string& back, const Point& at) const;
  // A verb of the selector and where it stands.
  using Placed_verb = std::pair<std::string, Button_orientation>;
  // The buttons and labels of the target's verbs as they come to rest, each
  // widened by its wriggle.
  std::vector<Box> selector_boxes(const std::string& target, const std::vector<Placed_verb>& verbs) const;
  // The move that brings them wholly inside the screen; (0, 0) when they are.
  Vector selector_overflow(const std::vector<Box>& boxes) const;
  // The further move, after that one, that takes them off every face (and
  // off the further boxes given): the shortest of the ways given, straight
  // up, down, left or right, that keeps them on the screen; (0, 0) when they
  // cover none or no way is open.
  Vector selector_clearance(std::vector<Box> boxes,
                            const std::vector<Side>& ways = {Side::down, Side::up, Side::left, Side::right},
                            const std::vector<Box>& more = {}) const;
  // Whether a character has come under the action choice shown on the
  // target: the pad's choice is then built again off the face (no pointer
  // rests on it).
  bool walked_under(const std::string& target) const;
  // Whether any of the boxes comes within a selector's gap of a face.
  bool over_a_face(const std::vector<Box>& boxes) const;
  // The gamepad's hints' buttons and labels as they would rest in their
  // corner, each widened by its wriggle.
  std::vector<Box> hint_boxes() const;
  // Where the gamepad's hints stand from their corner, given where they
  // stand now: drawn in by as much as their buttons and labels would pass
  // the screen's right margin, and off every face under them; a place that
  // clears every face is kept while it does, so that the hints do not hop
  // about as a character walks.
  Vector hint_offset(const Vector& now) const;
  bool idle_hint_due();
  void highlight_action_under_pointer();

  // Object labels and the inventory bar.
  void update_single_active_object();
  void check_mouse_label_side();
  Position_handle mouse_label_anchor(const std::string& object);
  // A label on the bag's bar keeps off faces and lines only, and makes way
  // upwards: its item and the bar, over the characters' legs, are below it.
  Position_handle clear_of_people_and_talk(const std::string& id, const Position_handle& base,
                                           bool on_bar = false);
  // Where a bag item stands once the bar is open, whatever the bar's slide.
  Position_handle at_rest_on_bar(const std::string& item);
  void remove_object_label(const std::string& object);
  double label_back_x(const std::string& object) const;
  double label_back_width(const std::string& object) const;
  void show_held_object(const std::string& held,
                        const std::shared_ptr<Component::Simple<std::string>>& state);
  // A notification appearing, or made anew where it stands.
  void build_notification(const std::string& e, bool achievement, bool appear);
  // The widest a notification may be drawn now: clear of a menu panel shown.
  double widest_beside_panel() const;
  void slide(const std::string& entity, const std::shared_ptr<Component::Position>& position,
             const Point& target);
  // Sets <entity>:position to the value in place when the store holds a
  // position of kind P that fits, so that what hangs on it follows and a
  // steady frame stores nothing new; otherwise stores a new P built from args.
  template <typename P, typename Value, typename Fits, typename... Args>
  void place(const std::string& entity, const Value& value, Fits fits, Args&&... args)
  {
    auto position = m_content.request<P>(entity, "position");
    if (position && fits(*position))
      position->set(value);
    else
      m_content.set<P>(entity, "position", std::forward<Args>(args)...);
  }

  std::string m_active_object;
  std::vector<std::string> m_active_objects;
  // The object labels shown over the room, laid out together so that they
  // make way for the characters' heads without covering one another.
  struct Room_labels;
  std::shared_ptr<Room_labels> m_room_labels;
  // The text the bag's tab shows.
  std::string m_bag_caption;
  std::array<std::string, 4> m_action_ids;
  // Where each of them stands around its anchor.
  std::array<Button_orientation, 4> m_action_places{};
  Selector_type m_selector_type = Selector_type::NO_SELECTOR;
  std::string m_selector_target;
};

} // namespace Tavlin::System
