#pragma once

// The action selector: the verbs around an object or a bag item that the
// player opened by the pointer, a finger or the pad, and the pad's hints of
// what its buttons do, which the same verbs make (Interface__pad_hints.cpp
// places those).

#include <Tavlin/System/Interface_part.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Tavlin::Component
{
class Functional_position;
class GUI_position_animation;
class Image;
class Position;
} // namespace Tavlin::Component

namespace Tavlin::System
{

struct Action_names;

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

class Action_selector final : public Interface_part
{
public:
  using Label_type = Interface_types::Label_type;
  using Animation_style = Interface_types::Animation_style;
  using Selector_type = Interface_types::Selector_type;
  using Position_handle = std::shared_ptr<Component::Position>;

  explicit Action_selector(Interface& ui);
  // The selector the status and the device ask for, made anew when another.
  void update(bool relaid) override;
  // Opened by the pointer or a finger: centred where the player chose, on
  // its object, in the first of its arrangements that has room; with the
  // pad, moved inward as a whole. The pad's hints are placed later.
  void place(Layout_pass& pass) override;

  // A button's or a verb label's back of the selector or of the pad's hints,
  // as it stands at rest around their centre.
  struct Piece
  {
    // The slot of its action.
    Selector_slot slot;
    // Where it rests; that with the way a button glides out from the
    // centre, which the layout keeps inside the screen.
    Box still{};
    Box rest{};
    // The button's anchor, pinned while it glides out from the centre, and
    // the glide.
    std::shared_ptr<Component::Functional_position> anchor;
    std::weak_ptr<Component::GUI_position_animation> glide;
  };
  const std::vector<Piece>& pieces() const { return m_pieces; }
  // Where a selector's verbs keep within across, from left to right: the
  // screen's margin; a bag item's, the bar beside the bag's tab. Down, the
  // screen's margin.
  static std::pair<double, double> verbs_across(const Content& content, bool on_bag);
  // The height a bag item's selector centres at, at the interface's scale:
  // its verbs over the bar as it rests open, a gap and a wriggle above it.
  static double over_bag(double s);
  // Whether what is shown is the pad's hints, which stand in their corner,
  // not around an object; how many times the verbs were made anew.
  bool is_hints() const;
  std::size_t made() const { return m_made; }

  // What is shown: its kind, its object, and the action of each slot (none
  // where the slot is empty).
  Selector_type type() const { return m_type; }
  const std::string& target() const { return m_target; }
  const std::array<const Action_names*, selector_slots>& actions() const { return m_actions; }

  // Shows the selector of this kind on the target, made anew unless it is
  // shown already (a change of device makes it anew as well).
  void show(Selector_type type, const std::string& target);
  // Takes every verb away, fading out.
  void reset();
  // Where an action of this orientation stands around the centre, at the
  // interface's scale: its slot, its verb's anchor, its button, where its
  // button starts to glide, and, for the side rows, its verb's type.
  void compute_action_positions(Button_orientation orientation, Selector_slot& slot, Vector& label_offset,
                                Vector& button_offset, Vector& start_offset, Label_type& label_type) const;
  // Makes the verb of the target (none: the pad's hint without an object)
  // with its button, at this orientation around the anchor.
  void generate_action(const std::string& id, const std::string& verb, Button_orientation orientation,
                       const std::string& button_text, const Position_handle& anchor, Animation_style style);

private:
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
  // The spot of an action of this orientation, unscaled.
  Action_spot spot_of(Button_orientation orientation) const;
  // The sizes of an action's backs, in their pictures' pixels: its verb's
  // in the look of its spot (none for an action without words) and its
  // button's.
  struct Backs
  {
    std::optional<Vector> verb;
    Vector button;
  };
  Backs backs_of(bool with_verb, const std::string& said, Label_type type, const std::string& button_text);
  // Where the action's verb (an object's action, saying words) and its
  // button rest around the centre at this spot, added to the pieces as the
  // boxes of their backs: nothing is made. The verb's offset from the
  // centre.
  Vector lay(const Backs& backs, const Action_spot& spot, bool glides, const Point& centre,
             std::vector<Piece>& pieces);
  // Makes the action's verb saying the words and its button at the spot
  // around the anchor, and lays them.
  void make_action(const std::string& id, const std::string& verb, const std::string& said, const Action_spot& spot,
                   const std::string& button_text, const Backs& backs, const Position_handle& anchor,
                   Animation_style style);
  // The picture member of a verb's glyph: the object's own, else the
  // default verb's; empty when the game draws none.
  std::string verb_glyph(const std::string& id, const std::string& verb) const;
  void build_action_choice(const std::string& target, const std::array<std::string, 4>& button_texts);
  void build_inventory_choice(const std::string& target);
  // Makes the verbs around the anchor in the first of their arrangements
  // that keeps them inside their bounds with the pointer on none of them,
  // else in the one that needs the least move (with fit; else the cross):
  // each is judged as the boxes its pieces would rest at.
  void arrange(const std::string& target, std::span<const Selector_verb> verbs, const Position_handle& anchor,
               bool fit);
  // Where the selector opened by the pointer or a finger centres: where it
  // opened, brought onto its object's drawn box grown by one gap.
  Point home() const;
  // Where the action choice on the target opens: the point where it was
  // first built since it was opened (Action_selector:origin, kept for the
  // rebuilds), the target's label point for the pad.
  Point action_choice_origin(const std::string& target, Input_mode mode);
  bool idle_hint_due();
  void highlight_action_under_pointer();

  std::vector<Piece> m_pieces;
  std::size_t m_made = 0;
  std::array<const Action_names*, selector_slots> m_actions{};
  Selector_type m_type = Selector_type::NO_SELECTOR;
  std::string m_target;
  // The object it belongs to (none for the pad's hints), whether it is a
  // bag item, where it opened.
  std::string m_object;
  bool m_on_bag = false;
  Point m_opened;
  // Where its centre stood when the buttons' glides were last aimed.
  Point m_at;
  // Where its verbs keep within across: the screen's margin, or the bag's
  // bar beside its tab.
  double m_left = 0;
  double m_right = 0;
  // Scratch of arrange and place, kept for their room.
  std::vector<Piece> m_trial;
  std::vector<Box> m_boxes;
};

} // namespace Tavlin::System
