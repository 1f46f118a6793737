// The names of things: which are shown, where each stands, and the one the
// bag's caption says where it has no room by its thing.
#include <Tavlin/System/Interface_object_names.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/System/Interface_bag.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Text = Component::Simple<std::string>;
using Label_type = Interface_types::Label_type;
using Animation_style = Interface_types::Animation_style;

constexpr std::uint8_t lit = 255;
constexpr std::uint8_t dimmed = 192;
// The places of the names of two busy rooms.
constexpr std::size_t most_kept_places = 64;
} // namespace

void Object_names::remove_object_label(const std::string& object)
{
  labels().highlight(object, 0);
  const Object_parts& parts = object_parts(object);
  labels().erase(parts.label, true);
  std::erase_if(m_labels, [&](const Label& label) { return label.parts == &parts; });
}

void Object_names::update(bool relaid)
{
  auto clear_all = [&] {
    for (const std::string& object : m_active_objects)
      remove_object_label(object);
    m_active_objects.clear();
    m_active_object.clear();
  };
  auto clear_shown = [&] {
    if (!m_active_objects.empty())
      clear_all();
    else if (!m_active_object.empty())
    {
      remove_object_label(m_active_object);
      m_active_object.clear();
    }
  };

  if (signal("Input_mode", "changed") || status()->is(Status::in_menu)
      || signal("Game", "in_new_room"))
  {
    clear_shown();
    return;
  }
  // Another interface size or language: the names shown are made anew at
  // once, the one under a resting pointer too, not when the pointer next
  // moves.
  if (relaid)
    clear_shown();

  auto listed = m_content.request<Component::Vector>("Interface", "active_objects");
  if (!listed)
  {
    if (!m_active_objects.empty())
    {
      clear_all();
      return;
    }
    update_single_active_object();
    return;
  }

  const std::vector<std::string>& now_listed = listed->value();
  const bool gamepad = input_mode() == Input_mode::gamepad;
  const std::string stored
    = gamepad ? m_content.value<Text>("Interface", "active_object") : m_active_object;
  if (now_listed == m_active_objects && (!gamepad || stored == m_active_object))
    return;

  std::string old = m_active_object;
  // A single label shown before the list appeared: the list's own labels
  // take over, so it goes unless the list rebuilds it.
  if (m_active_objects.empty() && !m_active_object.empty())
  {
    if (!contains(now_listed, m_active_object))
      remove_object_label(m_active_object);
    old.clear();
    if (!gamepad)
      m_active_object.clear();
  }
  if (gamepad)
    m_active_object = stored;

  // The old list, then what the new one adds: each object once.
  std::vector<std::string>& both = m_objects_seen;
  both = m_active_objects;
  for (const std::string& object : now_listed)
    if (!contains(both, object))
      both.push_back(object);
  for (const std::string& o : both)
  {
    const bool was = contains(m_active_objects, o);
    if (!contains(now_listed, o))
      remove_object_label(o);
    else if (!was)
    {
      create_object_label(o);
      labels().highlight(o, !gamepad || o == stored ? lit : dimmed);
    }
    else if (gamepad && o == old && o != stored)
    {
      zoom(o, inactive_label_factor);
      labels().highlight(o, dimmed);
    }
    else if (gamepad && o == stored && o != old)
    {
      zoom(o, 1.0);
      labels().highlight(o, lit);
    }
  }
  m_active_objects = now_listed;
}

void Object_names::update_single_active_object()
{
  auto active = m_content.request<Text>("Interface", "active_object");
  if (!active)
  {
    if (!m_active_object.empty())
    {
      remove_object_label(m_active_object);
      m_active_object.clear();
    }
    return;
  }
  if (status()->is(Status::inventory_action))
  {
    if (!m_active_object.empty())
      remove_object_label(m_active_object);
    return;
  }
  if (active->value() != m_active_object)
  {
    if (!m_active_object.empty())
      remove_object_label(m_active_object);
    m_active_object = active->value();
    create_object_label(m_active_object);
    labels().highlight(m_active_object, lit);
    return;
  }
  // A label gone meanwhile (removed while an object was used on something)
  // is built again.
  if (status()->is(Status::idle) && input_mode() == Input_mode::mouse
      && !m_content.request<Image>(object_parts(m_active_object).label.back, "image"))
  {
    create_object_label(m_active_object);
    labels().highlight(m_active_object, lit);
  }
}

std::shared_ptr<Component::Absolute_position> Object_names::keep_placed(const Object_parts& parts, Home home,
                                                                        const Position_handle& room)
{
  // Made again (on the pointer's other side, at another size), a label
  // takes its turn after those made since: its old place goes.
  auto& labels = m_labels;
  Label label;
  label.parts = &parts;
  label.home = home;
  label.room = room;
  const std::string& object = parts.object;
  const auto old = std::find_if(labels.begin(), labels.end(), [&](const Label& l) { return l.parts == &parts; });
  if (old != labels.end())
  {
    label.placed = old->placed;
    label.move = old->move;
    labels.erase(old);
  }
  if (home != Home::room)
  {
    label.object_image = m_content.request<Image>(object, "image");
    label.object_position = m_content.request<Component::Position>(object, "position");
  }
  if (!label.placed)
    label.placed = place_of(parts.label.id);
  // Until the layout's next pass, at home.
  label.placed->set(home_of(label) + (label.move.is_invalid() ? Vector(0, 0) : label.move));
  labels.push_back(std::move(label));
  return labels.back().placed;
}

std::shared_ptr<Component::Absolute_position> Object_names::place_of(const std::string& id)
{
  const auto& labels = m_labels;
  // Free when no label placed now hangs on it.
  auto free = [&](const std::shared_ptr<Component::Absolute_position>& place) {
    return std::none_of(labels.begin(), labels.end(), [&](const Label& l) { return l.placed == place; });
  };
  for (const auto& place : m_kept_places)
    if (place->entity() == id && free(place))
      return place;
  auto made = std::make_shared<Component::Absolute_position>(id, "placed_position", Point(0, 0), true);
  if (m_kept_places.size() < most_kept_places)
    m_kept_places.push_back(made);
  else if (const auto idle = std::find_if(m_kept_places.begin(), m_kept_places.end(), free); idle != m_kept_places.end())
    *idle = made;
  return made;
}

void Object_names::create_object_label(const std::string& o)
{
  const Object_parts& parts = object_parts(o);
  const Label_names& label = parts.label;
  const std::string& text = locale(m_content.value<Text>(o, "name"));
  // A bag item's name is plain; an exit's name keeps its arrow's side.
  const Label_type type
    = status()->is(Status::in_inventory, Status::object) ? Label_type::PLAIN : label_type(parts);

  if (status()->is(Status::in_inventory, Status::object))
  {
    labels().create(label, text, type, Collision_type::UNCLICKABLE, 1.0);
    hang(label, type, keep_placed(parts, Home::bag_item), 1.0);
  }
  else if (input_mode() == Input_mode::mouse)
  {
    // By the pointer, on whichever side the layout finds room: a name is
    // one pill, the same on either side.
    labels().create(label, text, type, Collision_type::UNCLICKABLE, 1.0);
    hang(label, type, keep_placed(parts, Home::pointer), 1.0);
  }
  else
  {
    const bool touch = input_mode() == Input_mode::touchscreen;
    const bool active = touch || o == m_active_object;
    const double factor = active ? 1.0 : inactive_label_factor;
    labels().create(label, text, type, touch ? Collision_type::BOX : Collision_type::UNCLICKABLE, factor);
    if (!active)
      if (auto image = m_content.request<Image>(label.id, "image"))
        image->set_alpha(dimmed);
    auto base = keep_placed(parts, Home::room, m_content.get<Component::Position>(o, "label"));
    const bool exit = type != Label_type::PLAIN;
    auto anchor = labels().wriggly_position(label.id, "global_position", base, Vector(0, 0),
                                            exit ? Button_orientation::RIGHT_NEAR : Button_orientation::UP_NEAR,
                                            true, true);
    hang(label, type, anchor, factor);
  }
  labels().animate(label, Animation_style::FADE, false, Point(0, 0));
}

void Object_names::update_label_position(const std::string& object, double scale_factor)
{
  if (status()->is(Status::object, Status::in_inventory))
    return;
  const Object_parts& parts = object_parts(object);
  const Label_type type = label_type(parts);
  // The label stays where the object's label point was when it was made.
  auto room = std::make_shared<Component::Absolute_position>(
    object, "label", m_content.get<Component::Position>(object, "label")->value(), false);
  const bool exit = type != Label_type::PLAIN;
  auto anchor = labels().wriggly_position(
    parts.label.id, "global_position", keep_placed(parts, Home::room, room), Vector(0, 0),
    exit ? Button_orientation::RIGHT_NEAR : Button_orientation::UP_NEAR, true, true);
  hang(parts.label, type, anchor, scale_factor);
}

void Object_names::zoom(const std::string& object, double scale_factor)
{
  update_label_position(object, scale_factor);
  const Object_parts& parts = object_parts(object);
  labels().zoom(parts.label, label_type(parts));
}

Object_names::Label_type Object_names::label_type(const Object_parts& parts) const
{
  if (auto right = m_content.request<Component::Boolean>(parts.exit, "right"))
    return right->value() ? Label_type::GOTO_RIGHT : Label_type::GOTO_LEFT;
  return Label_type::PLAIN;
}

void Object_names::hang(const Label_names& names, Label_type type, const Position_handle& anchor, double scale_factor)
{
  auto back_place = labels().update(names, type, anchor, scale_factor);
  // A label the layout places is measured by its back as now hung.
  for (Label& label : m_labels)
    if (&label.parts->label == &names)
    {
      label.group = m_content.request<Component::Group>(names.id, "group");
      label.hidden = false;
      label.back = m_content.get<Image>(back_place->entity(), "image");
      label.back_place = back_place;
    }
}

Point Object_names::home_of(const Label& label) const
{
  const Content& content = m_content;
  const double s = interface_scale();
  const View view = this->view();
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
    if (object.height() * object.scale() * view.zoom > small_thing * s)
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

void Object_names::place(Layout_pass& pass)
{
  Bag& bag = part<Bag>();
  if (m_labels.empty())
  {
    bag.say(nullptr);
    return;
  }
  // The thing under the pointer (a bag item, a room object) whose name has
  // no room by it this frame: the bag's caption says it instead.
  const std::string* unplaced = nullptr;
  const double s = interface_scale();
  const View frame_view = view();
  // A label's bob (half a wriggle each way) stays inside the gap it keeps.
  auto box_at = [](const Label& label, const Point& home) {
    const Point centre = home + label.back_place->offset();
    const double half_width = label.back->width() * label.back->scale() / 2;
    const double half_height = label.back->height() * label.back->scale() / 2;
    return Box{centre.x() - half_width, centre.y() - half_height, centre.x() + half_width, centre.y() + half_height};
  };
  for (Label& label : m_labels)
  {
    label.done = !label.back || !label.back_place || !label.group;
    if (label.done)
      continue;
    Point home = home_of(label);
    if (label.home == Home::pointer && label.back_place->offset() == Vector(0, 0))
    {
      // A name at the pointer stands beside it, on its right where it fits
      // on the screen, else on its left: drawn the same either way.
      const double half_width = label.back->width() * label.back->scale() / 2;
      const Point right(home.x() + half_width, home.y());
      const Point left(home.x() - half_width, home.y());
      const Box right_box = box_at(label, right);
      home = pass.rule().clear(std::span<const Box>(&right_box, 1), Vector(0, 0), {}) ? right : left;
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
  const bool holding = m_content.request<Component::Base>("Interface", "source_object") != nullptr;
  // The bag open to use an item (one held, or for a thing that asked for
  // one): the tab says what the item under the pointer would do, naming
  // both; no name by the item says it a second time.
  const bool tab_names = bag.open_for_use();
  auto chosen = [&](const Label& label) {
    return (pad && label.parts->object == m_active_object && label.home != Home::bag_item)
           || (mouse && label.parts->object == m_active_object && label.home == Home::pointer);
  };
  for (int round = 0; round < 3; ++round)
    for (Label& label : m_labels)
    {
      if (label.done || (round == 0) != chosen(label))
        continue;
      const std::span<const Box> box(&label.home_box, 1);
      const bool in_bag = label.home == Home::bag_item;
      Ways ways{.up = true, .down = !in_bag};
      const auto object = object_box(m_content, frame_view, label.parts->object, in_bag);
      if (object)
        ways.reach = meeting(label.home_box, widened(*object, label_height * s));
      // A name keeps off the other things the player could point at; a bag
      // item's belongs to the bar, not the room.
      pass.names(in_bag ? std::nullopt : object);
      Vector move = pass.rule().inward(box);
      // An exit's name by the pointer ends on the arrow the pointer shows
      // (its back hangs off the pointer): by the screen's edge it is drawn
      // in over its arrow, else it stays there or waits unseen, never
      // parted from its arrow.
      // With an item held the pointer shows no arrow: the name moves off
      // the pointer's pictures as a plain name does.
      const bool on_arrow = label.home == Home::pointer && label.back_place->offset() != Vector(0, 0) && !holding;
      if (!on_arrow && round == 1 && !(ways.reaches(move) && pass.clear(box, move, in_bag ? 1 : most_tiers)))
        continue;
      if (!on_arrow && round != 1)
        move = pass.settle(box, ways, label.move);
      const std::size_t tiers = in_bag ? 1 : 2;
      // The name the pointer rests on is the player's focus: where the
      // search finds no place for it, every place within reach is tried.
      const bool focus = mouse && label.parts->object == m_active_object && !in_bag;
      if (focus && !on_arrow && !(ways.reaches(move) && pass.clear(box, move, tiers)))
        if (const auto free = pass.free_place(label.home_box, tiers, ways.reach))
          move = *free;
      // Without a place clear of every text, the faces and the bodies,
      // within reach, it waits unseen until it has one. A bag item's name
      // over the room keeps off the faces alone. Meanwhile the bag's
      // caption says the name under the pointer: a bag item's until the
      // pointer leaves it (its place by the bar comes back only as the
      // bar opens again), a room object's or an exit's until it has a
      // place by its thing again.
      if (in_bag && tab_names)
        label.in_caption = true;
      bool hidden = label.in_caption
                    || !((on_arrow || ways.reaches(move)) && pass.clear(box, move, tiers));
      if (in_bag && hidden && !label.in_caption)
        label.in_caption = true;
      if ((label.in_caption && (!tab_names || label.parts->object == m_active_object)) || (focus && hidden))
        unplaced = &label.parts->object;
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
        pass.keep(moved(label.home_box, move));
    }
  // The caption says at once what a name without room by its item would.
  bag.say(unplaced);
}


} // namespace Tavlin::System
