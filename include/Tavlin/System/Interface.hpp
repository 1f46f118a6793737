#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/types.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tavlin::Component
{
class Absolute_position;
class GUI_image_animation;
class Group;
class Image;
class Position;
class Functional_position;
class Relative_position;
class Variable;
template <typename T>
class Simple;
} // namespace Tavlin::Component

namespace Tavlin::System
{

struct Placed_kind;
struct Names_layout;

// The four places of the action selector's actions around its centre,
// which also number them.
enum class Selector_slot : std::size_t
{
  up,
  right,
  down,
  left,
};
inline constexpr std::size_t selector_slots = std::size_t(Selector_slot::left) + 1;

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
  // The layout pass: once a frame, after the world has moved and before it
  // is drawn, places every thing of the interface that must keep clear of
  // something (Interface__layout.cpp says what and of what). Positions read
  // afterwards are what it placed; nothing is laid out when read.
  void lay_out();
  // The kinds of things the layout places, in the order it places them.
  static std::vector<std::string_view> placement_order();

  // The frame's passes, in the order run() calls them.
  void update_inventory();
  void update_active_objects();
  void update_action_selector();
  // After a new language or interface size (relaid), the texts on screen
  // are made anew.
  void update_notifications(bool relaid = false);
  void update_object_switcher();
  void update_code_hover();
  void update_code_entry();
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
  std::shared_ptr<Component::Functional_position>
  wriggly_position(const std::string& id, const std::string& component, const Position_handle& base,
                   const Vector& offset, Button_orientation orientation, bool store,
                   bool independent_phase);
  void highlight_object(const std::string& id, std::uint8_t highlight);
  // Scales and fades the image between these looks, stored as its entity's
  // animation: an ended fade of the same entity is run again rather than a
  // new one made, as names and hints fade in and out while the player walks.
  std::shared_ptr<Component::GUI_image_animation>
  fade_image(const std::shared_ptr<Component::Image>& image, double start, double end, double from_scale,
             double to_scale, std::uint8_t from_alpha, std::uint8_t to_alpha, bool remove_after);
  void delete_label(const std::string& id, bool fade);
  void animate_label(const std::string& id, Animation_style style, bool button, const Point& point);

  // The action selector.
  void compute_action_positions(Button_orientation orientation, Selector_slot& slot,
                                Vector& label_offset, Vector& button_offset, Vector& start_offset,
                                Label_type& label_type) const;
  void generate_action(const std::string& id, const std::string& verb,
                       Button_orientation orientation, const std::string& button_text,
                       const Position_handle& anchor, Animation_style style);
  void reset_action_selector();
  void set_action_selector(Selector_type type, const std::string& target);
  void fade_action_selector(std::string_view id, bool fade_in);

private:
  friend struct Interface_test_access;
  friend struct Names_layout;

  // Raises a back's half-width h to a multiple of the step that keeps a
  // back drawn at scale s on whole pixels.
  static int rounded_half_width(int h, double s);
  void init_switcher_hint();
  // The bag's tab with this caption, its background and chamfer sized to it.
  void build_bag_caption(const std::string& text);
  // The words an empty bag shows in its band, where its items would stand.
  void show_empty_bag(bool empty);
  // The bag's tab, its caption's background and chamfer, as it stands with
  // the bar's top at bar_top.
  Box bag_tab(double bar_top) const;
  // What the bag's tab says now: the bag's name, or, while the bag is open
  // to use an item on something, what on and whether anything carried fits.
  std::string bag_purpose() const;
  // The tab's words for an item used on a thing, by the game's Bag_use_item.
  std::string use_item_words(const std::string& on, const std::string& used) const;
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
  // A verb of a selector on an object or a bag item: its slot and its
  // button's text.
  struct Selector_verb
  {
    const char* verb;
    Selector_slot slot;
    std::string text;
  };
  // Where an action of the selector stands, at scale 1, when not by an
  // orientation's row: its slot, its verb's anchor, its button, where its
  // button starts to glide, its verb's type, and the orientation whose way
  // it wriggles.
  struct Action_spot
  {
    Selector_slot slot;
    Vector label;
    Vector button;
    Vector start;
    Label_type type;
    Button_orientation way;
  };
  void make_action(const std::string& id, const std::string& verb, const Action_spot& spot,
                   const std::string& button_text, const Position_handle& anchor, Animation_style style);
  // Makes the verbs around the anchor in the arrangement that keeps them
  // inside their bounds (with fit; else the cross).
  void arrange_selector(const std::string& target, std::span<const Selector_verb> verbs,
                        const Position_handle& anchor, bool fit);
  // Where the selector opened by the pointer or a finger centres: where it
  // opened, brought onto its object's drawn box grown by one gap.
  Point selector_home() const;
  void build_inventory_choice(const std::string& target);
  // Where the action choice on the target opens: the point where it was
  // first built since it was opened (Action_selector:origin, kept for the
  // rebuilds), the target's label point for the pad.
  Point action_choice_origin(const std::string& target, Input_mode mode);
  bool idle_hint_due();
  // Whether the launch minute, which counts as idle, is under way: it
  // starts when the switcher hint is first wanted after launch
  // (First_idle:time) and lasts launch_minute_seconds; the first frame past
  // it forgets its start.
  bool in_launch_minute();
  void highlight_action_under_pointer();

  // The layout's kinds of things, each placed by its step.
  static const Placed_kind placed_kinds[];
  void place_lines_of_talk();
  void place_code_result();
  void place_dialog_choices();
  void place_selector();
  void place_notifications();
  void place_labels();
  void place_hints();
  void place_switcher_hint();
  // A name or a verb fading out where a text now stands goes at once.
  void cut_fades_under_texts();
  // Whether the selector shown is the gamepad's hints, which stand in their
  // corner, not around an object.
  bool selector_is_hints() const;
  // The dialog choices' band made this tall.
  std::shared_ptr<Component::Image> size_choice_band(int height);
  // Choice n's lines, white and in the player's colour, saying the text
  // (its lines apart) at this scale.
  void make_choice(std::size_t n, const std::string& text, double scale);
  // The choices offered made again at the interface size's text size (at
  // most Large's),
  // wrapped to the band's one column; whether they scroll in it.
  void arrange_dialog_choices();
  // Which of the scrolling choices show in a band of this room: from the
  // first the player scrolled to, the pad's lit one among them.
  void scroll_dialog_choices(double room);
  // The choices and the scroll marks shown or hidden: all hidden unless the
  // dialog is on top; the lit one in the player's colour; those scrolled
  // out of the band and a mark with nothing its way hidden.
  void show_dialog_choices(bool on_top);

  // Object labels and the inventory bar.
  void update_single_active_object();
  // Where a room or bag label stands before the layout moves it off what it
  // must not cover.
  enum class Label_home
  {
    // A point of the room, seen through the camera.
    room,
    // With the pointer, or just above a small object under it.
    pointer,
    // Over a bag item, where it rests once the bar is open.
    bag_item,
  };
  // The label of this id is placed by the layout from now on: it hangs on
  // the point returned, which the layout sets; room is the room point of a
  // label at home in the room.
  std::shared_ptr<Component::Absolute_position> keep_placed(const std::string& id, Label_home home,
                                                            const std::string& object,
                                                            const Position_handle& room = nullptr);
  void remove_object_label(const std::string& object);
  // The point the label of this id hangs on: one kept from before that no
  // label placed now hangs on, else one made (and kept, some dozens at most).
  std::shared_ptr<Component::Absolute_position> place_of(const std::string& id);
  std::vector<std::shared_ptr<Component::Absolute_position>> m_kept_places;
  void show_held_object(const std::string& held,
                        const std::shared_ptr<Component::Simple<std::string>>& state);
  // A notification appearing, or made anew where it stands.
  void build_notification(const std::string& e, bool achievement, bool appear);
  // The widest a notification may be drawn now: clear of a menu panel shown
  // where the panel leaves it room.
  double widest_beside_panel() const;
  // The width a line of talk is written at the interface's size.
  double notice_line_limit() const;
  // The width a notice wraps at: beside a menu's panel the room left of
  // it, in play a line of talk's at the interface's size.
  double notice_room() const;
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
  // Scratch of update_active_objects, kept for its room: the objects listed
  // before and now.
  std::vector<std::string> m_objects_seen;
  // The fades made, running or ended, a few dozen at most: fade_image's.
  std::vector<std::shared_ptr<Component::GUI_image_animation>> m_kept_fades;
  // A label's part fading out as <part>_old: a copy of its picture on its
  // place. Those made are kept, a few dozen at most, and one whose fade has
  // ended is used again.
  struct Fading_copy
  {
    std::shared_ptr<Component::Image> image;
    std::shared_ptr<Component::Variable> place;
  };
  std::vector<Fading_copy> m_kept_copies;
  // The kept fades and copies that have ended let go of the pictures and
  // places they showed: only what is shown holds pixels.
  void let_go_of_ended_fades();
  // A label's pictures as made, kept, a few dozen at most, when it goes: a
  // label made again of the same text and look (a name as the player walks
  // back past its thing) shows them again, nothing drawn or composed anew.
  struct Kept_label
  {
    std::string text;
    Label_type type;
    Collision_type collision;
    double scale;
    bool mouse;
    int margin;
    std::shared_ptr<Component::Group> group;
    std::shared_ptr<Component::Image> text_image;
    std::shared_ptr<Component::Image> back;
  };
  std::vector<Kept_label> m_kept_labels;
  // The wriggling anchors stored, kept, a hundred at most: one no longer
  // stored is stored again for the same wriggle.
  struct Kept_wriggle
  {
    std::shared_ptr<Component::Functional_position> position;
    Position_handle base;
    std::shared_ptr<Component::Simple<double>> clock;
    Vector offset;
    Vector unit;
    double phase;
    double amplitude;
    bool vertical;
    bool independent;
    bool same_as(const Kept_wriggle& other) const;
  };
  std::vector<Kept_wriggle> m_kept_wriggles;
  // <entity>:position hung on the anchor at the offset, with a free one
  // kept of that entity hung again; a few hundred kept at most.
  std::shared_ptr<Component::Relative_position> hang(const std::string& entity, const Position_handle& anchor,
                                                     const Vector& offset);
  std::vector<std::shared_ptr<Component::Relative_position>> m_kept_hangs;
  // Whether any of the label's pictures is in the store.
  bool shown(const Kept_label& label) const;
  // <id>_back: the caps and the rectangle spanning the text, stored.
  std::shared_ptr<Component::Image> make_label_back(const std::string& id, std::string_view text,
                                                    const Component::Image* text_image, Label_type type,
                                                    Collision_type collision, int margin, double scale);
  // The fading copy of the image standing on this position, stored.
  std::shared_ptr<Component::Image> fading_copy(const Component::Image& image, const Position_handle& position);
  // What the layout places and keeps from one frame to the next.
  struct Layout;
  std::unique_ptr<Layout> m_layout;
  // The text the bag's tab shows.
  std::string m_bag_caption;
  // The interface's scale it was written at: made again at another.
  double m_bag_caption_scale = 0;
  std::array<std::string, selector_slots> m_action_ids;
  Selector_type m_selector_type = Selector_type::NO_SELECTOR;
  std::string m_selector_target;
};

} // namespace Tavlin::System
