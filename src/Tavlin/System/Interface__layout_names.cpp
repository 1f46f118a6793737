// The names of the room's objects and of the bag's items: each by its
// thing, where there is room; the one under the pointer in the bag's
// caption where there is none by its thing.
#include "Interface__layout.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>

#include <algorithm>

namespace Tavlin::System
{

Point Names_layout::home_of(const Label& label, const Content& content)
{
  const double s = System::interface_scale(content);
  const View view{content.value<Component::Position>(CAMERA_POSITION),
                  content.value<Component::Simple<double>>(CAMERA_ZOOM)};
  const double drawn_label = label_height * s;
  switch (label.home)
  {
  case Home::room:
    return view.to_screen(label.room->value());
  case Home::pointer:
  {
    const Point pointer = content.value<Component::Position>(CURSOR_POSITION);
    // Over an object drawn no taller than two labels it rides above the
    // object, its lower edge clear of the object's top, so that it never
    // hides a small thing it names.
    if (!label.object_image || !label.object_position || label.object_position->is_interface())
      return pointer;
    const Component::Image& object = *label.object_image;
    if (object.height() * object.scale() * view.zoom > 2 * drawn_label)
      return pointer;
    const Point base = label.object_position->value();
    const double top = view.to_screen(Point(base.x(), base.y() - object.origin().y() * object.scale())).y();
    return Point(pointer.x(), std::min(pointer.y(), top - 0.7 * drawn_label));
  }
  case Home::bag_item:
  {
    // Just above the bar where the item rests once the bar is open,
    // whatever the bar's slide.
    const Point item = label.object_position->value();
    const double origin_y = content.value<Component::Position>("Inventory", "origin").y();
    return Point(item.x(), item.y() - origin_y + Inventory_bar::open_y(s)
                             - Inventory_bar::slot_y(s) - (drawn_label / 2 + (clear_gap + wriggle_amplitude) * s));
  }
  }
  return Point(0, 0);
}

void Interface::place_labels()
{
  Layout& L = *m_layout;
  L.names.unplaced_item.clear();
  if (L.names.labels.empty())
  {
    if (!L.names.captioned.empty())
    {
      L.names.captioned.clear();
      build_bag_caption(bag_purpose());
    }
    return;
  }
  const double s = interface_scale();
  const View frame_view = view();
  // A label's bob (half a wriggle each way) stays inside the gap it keeps.
  auto box_at = [](const Names_layout::Label& label, const Point& home) {
    const Point centre = home + label.back_place->offset();
    const double half_width = label.back->width() * label.back->scale() / 2;
    const double half_height = label.back->height() * label.back->scale() / 2;
    return Box{centre.x() - half_width, centre.y() - half_height, centre.x() + half_width, centre.y() + half_height};
  };
  for (Names_layout::Label& label : L.names.labels)
  {
    label.done = !label.back || !label.back_place || !label.group;
    if (label.done)
      continue;
    Point home = Names_layout::home_of(label, m_content);
    if (label.home == Label_home::pointer && label.back_place->offset() == Vector(0, 0))
    {
      // A name at the pointer stands beside it, on its right where it fits
      // on the screen, else on its left: drawn the same either way.
      const double half_width = label.back->width() * label.back->scale() / 2;
      const Point right(home.x() + half_width, home.y());
      const Point left(home.x() - half_width, home.y());
      const Box right_box = box_at(label, right);
      home = L.rule.clear(std::span<const Box>(&right_box, 1), Vector(0, 0), {}) ? right : left;
    }
    label.at_home = home;
    label.home_box = box_at(label, home);
  }

  // A name keeps within its object's box grown by a label's height, or
  // waits unseen. The labels clear where they stand go first, in the order
  // they were made (the player's focus before them all: the pad's chosen
  // one, the mouse's hovered one); then the others move, each past those
  // placed before it.
  const bool pad = input_mode() == Input_mode::gamepad;
  const bool mouse = input_mode() == Input_mode::mouse;
  auto chosen = [&](const Names_layout::Label& label) {
    return (pad && label.object == m_active_object && label.home != Label_home::bag_item)
           || (mouse && label.object == m_active_object && label.home == Label_home::pointer);
  };
  for (int round = 0; round < 3; ++round)
    for (Names_layout::Label& label : L.names.labels)
    {
      if (label.done || (round == 0) != chosen(label))
        continue;
      const std::span<const Box> box(&label.home_box, 1);
      Ways ways{.up = true, .down = label.home != Label_home::bag_item};
      if (const auto object = object_box(m_content, frame_view, label.object, label.home == Label_home::bag_item))
        ways.reach = meeting(label.home_box, widened(*object, label_height * s));
      Vector move = L.rule.inward(box);
      const bool bag = label.home == Label_home::bag_item;
      // An exit's name by the pointer ends on the arrow the pointer shows
      // (its back hangs off the pointer): by the screen's edge it is drawn
      // in over its arrow, else it stays there or waits unseen, never
      // parted from its arrow.
      const bool on_arrow = label.home == Label_home::pointer && label.back_place->offset() != Vector(0, 0);
      if (!on_arrow && round == 1 && !(ways.reaches(move) && L.clear(box, move, bag ? 1 : 2)))
        continue;
      if (!on_arrow && round != 1)
        move = L.settle(box, ways, label.move);
      const std::size_t tiers = bag ? 1 : 2;
      // The name the pointer rests on is the player's focus: where the
      // search finds no place for it, every place within reach is tried.
      const bool focus = mouse && label.object == m_active_object && !bag;
      if (focus && !on_arrow && !(ways.reaches(move) && L.clear(box, move, tiers)))
        if (const auto free = L.free_place(label.home_box, tiers, ways.reach))
          move = *free;
      // Without a place clear of every text, the faces and the bodies,
      // within reach, it waits unseen until it has one. A bag item's name
      // over the room keeps off the faces alone. Meanwhile the bag's
      // caption says the name under the pointer: a bag item's until the
      // pointer leaves it (its place by the bar comes back only as the
      // bar opens again), a room object's or an exit's until it has a
      // place by its thing again.
      bool hidden = label.in_caption
                    || !((on_arrow || ways.reaches(move)) && L.clear(box, move, tiers));
      if (bag && hidden && !label.in_caption)
        label.in_caption = true;
      if (label.in_caption || (focus && hidden))
        L.names.unplaced_item = label.object;
      if (hidden != label.hidden)
      {
        label.hidden = hidden;
        label.group->apply([hidden](const std::shared_ptr<Component::Image>& image) { image->on() = !hidden; });
      }
      label.move = move;
      label.done = true;
      const Point target = label.at_home + move;
      if (label.placed->value() != target)
        label.placed->set(target);
      if (!hidden)
        L.of(Keep_off::names).push_back(moved(label.home_box, move));
    }
  // The caption says at once what a name without room by its item would.
  if (L.names.unplaced_item != L.names.captioned)
  {
    L.names.captioned = L.names.unplaced_item;
    build_bag_caption(bag_purpose());
  }
}


} // namespace Tavlin::System
