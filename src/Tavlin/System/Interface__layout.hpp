#pragma once

// What the interface's layout pass keeps from one frame to the next, and the
// scratch it reuses so that a frame's layout allocates nothing.

#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/Utils/placement.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tavlin::System
{

// The entity of a dialog choice's line (version "_off" or "_on"), in a
// buffer kept for its room: valid until the next call.
inline const std::string& choice_line(std::size_t n, const char* version)
{
  static thread_local std::string name;
  name.assign("Dialog_choice_").append(std::to_string(n)).append(version);
  return name;
}

// Where the back of the notification numbered n stands: down from the
// top-left corner, or in a cutscene up from the bottom-left, clear of the
// skip notice.
Point notification_corner(int n, bool cutscene, double scale);

struct Interface::Layout
{
  // A room or bag label, in the order the labels were made: one made
  // earlier keeps its place against one made later.
  struct Label
  {
    std::string id;
    Label_home home = Label_home::room;
    // The room point of a label at home in the room.
    Position_handle room;
    // The object a pointer's label names (it rides above a small one), or
    // the bag item a label names.
    std::shared_ptr<Component::Image> object_image;
    Position_handle object_position;
    // The label's pictures, its back, and where the back hangs from the
    // anchor; whether it waits unseen for a clear place.
    std::shared_ptr<Component::Group> group;
    bool hidden = false;
    std::shared_ptr<Component::Image> back;
    std::shared_ptr<Component::Relative_position> back_place;
    // The anchor the label hangs on (before its bob), set by the layout.
    std::shared_ptr<Component::Absolute_position> placed;
    // Where the layout left it, from its home.
    Vector move = Vector(Point::invalid());
    // This frame's home, its back's box there, and whether it is placed yet.
    Point at_home;
    Box home_box{};
    bool done = false;
  };
  std::vector<Label> labels;
  // Where the label stands before it is moved off anything: its room point
  // seen through the camera, the pointer (or just above a small object under
  // it), or above its bag item as it rests once the bar is open.
  static Point home_of(const Label& label, const Content& content);

  // A button's or a verb label's back of the action selector or of the
  // gamepad's hints, as it stands at rest around their centre.
  struct Selector_piece
  {
    // The slot of its action (up, right, down, left).
    std::size_t slot;
    std::shared_ptr<Component::Image> back;
    Box rest{};
    // The button's anchor, pinned while it glides out from the centre, and
    // the glide.
    std::shared_ptr<Component::Functional_position> anchor;
    std::weak_ptr<Component::GUI_position_animation> glide;
  };
  std::vector<Selector_piece> selector;
  // Where the selector opened, the move the layout gave it, and whether it
  // has been placed: a selector the pointer chooses from stays where it was
  // first placed.
  Point selector_home;
  Vector selector_move = Vector(0, 0);
  bool selector_placed = false;

  // Lines of talk: where the layout left them, from where they were said.
  Vector line_move = Vector(Point::invalid());

  // This frame's obstacles: the faces and the bodies of the characters
  // drawn, the lines of talk, what the pass placed so far, and the bag's tab.
  std::vector<Box> faces;
  std::vector<Box> bodies;
  std::vector<Box> lines;
  std::vector<Box> placed;
  // The names placed so far this frame.
  std::vector<Box> names;
  Box tab{};
  Placement rule;
  // Scratch, kept for its room.
  std::vector<Box> obstacles;
  std::vector<Box> pieces;
};

} // namespace Tavlin::System
