#pragma once

// What the names of the room's objects and of the bag's items keep for the
// layout: each name, where it stands before it is moved, and the move the
// layout gave it.

#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/System/Interface.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Tavlin::System
{

struct Names_layout
{
  using Home = Interface::Label_home;
  // A room or bag label, in the order the labels were made: one made
  // earlier keeps its place against one made later.
  struct Label
  {
    std::string id;
    Home home = Home::room;
    // The room point of a label at home in the room.
    Interface::Position_handle room;
    // The object the label names.
    std::string object;
    // The object's picture and place: the pointer's label rides above a
    // small one, the bag's label over its item.
    std::shared_ptr<Component::Image> object_image;
    Interface::Position_handle object_position;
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
  std::vector<Label> labels;
  // Where the label stands before it is moved off anything: its room point
  // seen through the camera, the pointer (or just above a small object under
  // it), or above its bag item as it rests once the bar is open.
  static Point home_of(const Label& label, const Content& content);
  // The thing under the pointer (a bag item, a room object) whose name has
  // no room by it this frame: the bag's caption says it instead.
  std::string unplaced_item;
  // The item the caption was last made to name (none: the bag's own).
  std::string captioned;
};

} // namespace Tavlin::System
