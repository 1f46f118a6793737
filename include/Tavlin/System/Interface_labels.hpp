#pragma once

// The labels the interface's parts draw with: a text on a rounded back, or a
// round button, kept in the store as <id>:group, <id>:image, <id>_back:image
// and their positions (Label_names names them); their wriggles, fades and
// fading copies.

#include <Tavlin/Store_access.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/types.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tavlin::Component
{
class Functional_position;
class GUI_image_animation;
class Image;
class Position;
class Relative_position;
} // namespace Tavlin::Component

namespace Tavlin::System
{

class Kept;
class Layout_pass;

// The unit direction in which an anchor of this orientation wriggles: from
// the selector's centre toward its button's place.
Vector wriggle_direction(Button_orientation orientation);

class Labels : protected Store_access
{
public:
  using Label_type = Interface_types::Label_type;
  using Animation_style = Interface_types::Animation_style;
  using Position_handle = std::shared_ptr<Component::Position>;

  explicit Labels(Content& content);
  ~Labels();
  Labels(const Labels&) = delete;
  Labels& operator=(const Labels&) = delete;

  // Makes the label <id> saying the text (a capital first; a text naming a
  // controller's glyph shows its picture), drawn at scale_factor times the
  // label's size, its back by its type: the same label made before and gone
  // since shows its pictures again.
  void create(const Label_names& label, const std::string& text, Label_type type, Collision_type collision,
              double scale_factor);
  // Scales the label and hangs its text and back on the anchor as its type
  // places them; a running appearance ends at once. The back's place.
  std::shared_ptr<Component::Relative_position> update(const Label_names& label, Label_type type,
                                                       const Position_handle& anchor, double scale_factor);
  // Takes the label away, fading out on its place where fade asks.
  void erase(const Label_names& label, bool fade);
  // How the label appears: a button (glides out from near the centre to the
  // point while it grows), a fade, a pop, or a zoom as zoom() gives a name
  // that is no exit's.
  void animate(const Label_names& label, Animation_style style, bool button, const Point& point);
  // A nearby object's name zooming from its other look into the one it was
  // just placed with; an exit's name (of type GOTO_LEFT or GOTO_RIGHT) keeps
  // the end on its anchor in place meanwhile.
  void zoom(const Label_names& label, Label_type type);
  // Puts the glyph in a button that has no letter of its own.
  void add_glyph(const Label_names& button, const std::string& member);
  void highlight(const std::string& id, std::uint8_t highlight);

  // A wriggling anchor at the offset from the base, stored as
  // <id>:<component> where store asks: swaying outwards from the rest point
  // (its orientation's way), or, with an independent phase drawn from the
  // id, bobbing around the base.
  std::shared_ptr<Component::Functional_position>
  wriggly_position(const std::string& id, const std::string& component, const Position_handle& base,
                   const Vector& offset, Button_orientation orientation, bool store, bool independent_phase);
  // Scales and fades the image between these looks, stored as its entity's
  // animation: an ended fade of the same entity is run again rather than a
  // new one made, as names and hints fade in and out while the player walks.
  std::shared_ptr<Component::GUI_image_animation>
  fade_image(const std::shared_ptr<Component::Image>& image, double start, double end, double from_scale,
             double to_scale, std::uint8_t from_alpha, std::uint8_t to_alpha, bool remove_after);
  // <entity>:position hung on the anchor at the offset, with a free one
  // kept of that entity hung again.
  std::shared_ptr<Component::Relative_position> hang(const std::string& entity, const Position_handle& anchor,
                                                     const Vector& offset);

  // A fade is the moment of a change: the text placed now does not wait for
  // it, and no text is drawn over another even for that moment, so a label
  // fading where a text the pass placed now stands is taken away at once,
  // all its pieces together.
  void cut_fades_under_texts(Layout_pass& pass, const View& view);
  // The fades and copies that have ended (the animation system has run, the
  // pass has cut what it cut) let go of the pictures and places they
  // showed: once a frame, so that only what is shown holds pixels when it
  // is drawn.
  void let_go_of_ended();

  // The size of the back that a label saying the text (a capital first) of
  // this type would be made with at the interface's scale times the
  // factor, in its picture's pixels, without making it.
  Vector back_size(const std::string& text, Label_type type, double scale_factor);
  // Where a label's text and back hang from its anchor, across: by its
  // type, its back this wide in its picture's pixels drawn at the label's
  // scale s (the interface's scale times its factor).
  struct Offsets
  {
    double text;
    double back;
  };
  Offsets hang_offsets(Label_type type, int back_width, double s) const;

  // Raises a back's half-width h to a multiple of the step that keeps a
  // back drawn at scale s on whole pixels.
  static int rounded_half_width(int h, double s);

private:
  // A back's look: its caps, by the name of their pictures (none where it
  // is open), and the half-width of the rectangle between them.
  struct Back_look
  {
    const char* left = nullptr;
    int half = 0;
    const char* right = nullptr;
  };
  // The look of the back of a label of this type spanning a text this wide
  // (or none) with this margin, drawn at scale s.
  Back_look back_look(std::string_view text, int text_width, Label_type type, int margin, double s) const;
  // The half width between its caps that makes a back of this look as
  // wide as high: 0 where it has not both caps or they are wider.
  int round_half(const Back_look& look) const;
  // The size of the picture of a back of this look.
  Vector picture_size(const Back_look& look) const;
  // How far a label's back reaches past its text at each end.
  int margin_of(Label_type type) const;
  Input_mode input_mode() const;
  double now() const;
  double interface_scale() const;
  // <id>_back: the caps and the rectangle of the look, stored.
  std::shared_ptr<Component::Image> make_back(const Label_names& label, const Back_look& look, bool button,
                                             Collision_type collision);
  // The copy of a piece of a label and its fade, kept under the name, made
  // with the label, so that a name going for the first time makes nothing;
  // shown by nobody, it lets go of the picture as the next fade begins.
  void ready_copy(const Component::Image& piece, const std::string& name);
  // The fading copy of the image standing on this position, stored under
  // the name.
  std::shared_ptr<Component::Image> fading_copy(const Component::Image& image, const Position_handle& position,
                                                const std::string& name);

  // What was made to be shown again, and the capitals of the texts.
  std::unique_ptr<Kept> m_kept;
  // The copies of names and verbs fading out, which may still be drawn, and
  // the labels they were.
  struct Fading
  {
    std::shared_ptr<Component::Image> copy;
    const Label_names* label;
  };
  std::vector<Fading> m_fading;
  // Scratch of cut_fades_under_texts: the labels whose copies go.
  std::vector<const Label_names*> m_cut;
};

} // namespace Tavlin::System
