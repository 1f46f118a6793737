#pragma once

// The names of the room's objects and of the bag's items: the one under
// the mouse pointer, those near the player for the pad and a finger, and
// the bag's under the pointer while it is open. Each by its thing, where
// there is room; the one under the pointer in the bag's caption where there
// is none by its thing.

#include <Tavlin/System/Interface_part.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Component
{
class Absolute_position;
class Group;
class Image;
class Position;
class Relative_position;
} // namespace Tavlin::Component

namespace Tavlin::System
{

struct Label_names;
struct Object_parts;

class Object_names final : public Interface_part
{
public:
  using Position_handle = std::shared_ptr<Component::Position>;
  using Label_type = Interface_types::Label_type;

  using Interface_part::Interface_part;
  // The names the player's focus and the things near ask for, made and
  // taken away as they change.
  void update(bool relaid) override;
  void place(Layout_pass& pass) override;

  // The object the player's focus is on: under the pointer, or the pad's
  // chosen one; empty when none is.
  const std::string& active() const { return m_active_object; }
  // The name of an object near the player hung again at its label point,
  // at this share of a label's size.
  void update_label_position(const std::string& object, double scale_factor);

private:
  // Where a room or bag label stands before the layout moves it off what it
  // must not cover.
  enum class Home
  {
    // A point of the room, seen through the camera.
    room,
    // With the pointer, or just above a small object under it.
    pointer,
    // Over a bag item, where it rests once the bar is open.
    bag_item,
  };
  // A room or bag label, in the order the labels were made: one made
  // earlier keeps its place against one made later.
  struct Label
  {
    // The object the label names, and its label's names.
    const Object_parts* parts = nullptr;
    Home home = Home::room;
    // The room point of a label at home in the room.
    Position_handle room;
    // The object's picture and place: the pointer's label rides above a
    // small one, the bag's label over its item.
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
    // The name under the pointer that found no room by its thing: the
    // bag's caption says it while the pointer stays on the thing.
    bool in_caption = false;
  };
  // Where the label stands before it is moved off anything: its room point
  // seen through the camera, the pointer (or just above a small object under
  // it), or above its bag item as it rests once the bar is open.
  Point home_of(const Label& label) const;

  void update_single_active_object();
  // Builds <o>_label for an active or nearby object and fades it in.
  void create_object_label(const std::string& o);
  void remove_object_label(const std::string& object);
  // A nearby object's name made this share of a label's size, zooming to it.
  void zoom(const std::string& object, double scale_factor);
  // The type of an object's name: an exit's shows its arrow.
  Label_type label_type(const Object_parts& parts) const;
  // Hangs the label on the anchor as its type places it; the layout
  // measures it by its back as now hung.
  void hang(const Label_names& names, Label_type type, const Position_handle& anchor, double scale_factor);
  // The object's name is placed by the layout from now on: it hangs on the
  // point returned, which the layout sets; room is the room point of a
  // label at home in the room.
  std::shared_ptr<Component::Absolute_position> keep_placed(const Object_parts& parts, Home home,
                                                            const Position_handle& room = nullptr);
  // The point the label of this id hangs on: one kept from before that no
  // label placed now hangs on, else one made (and kept, some dozens at most).
  std::shared_ptr<Component::Absolute_position> place_of(const std::string& id);

  std::string m_active_object;
  std::vector<std::string> m_active_objects;
  // Scratch of update, kept for its room: the objects listed before and now.
  std::vector<std::string> m_objects_seen;
  std::vector<Label> m_labels;
  std::vector<std::shared_ptr<Component::Absolute_position>> m_kept_places;
};

} // namespace Tavlin::System
