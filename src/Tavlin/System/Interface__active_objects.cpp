/*
 * Keeps the name labels and highlights of active objects in step with the content's
 * "active_objects" list or, without one, its single "active_object". m_active_objects and
 * m_active_object remember what is on display, so an update compares them with the content and
 * touches only what differs. A new label passes through create_object_label to keep_placed, which
 * enters it in the layout's list of names and gives it a shared position, new or reused from
 * place_of. remove_object_label undoes this by id, so labels must go through it or the layout
 * would keep placing names that are gone.
 */
#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Utils/string.hpp>
#include "Interface__layout.hpp"

#include <algorithm>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Text = Component::Simple<std::string>;

constexpr std::uint8_t lit = 255;
// Both a picture's highlight and a label's alpha: about three quarters of lit.
constexpr std::uint8_t dimmed = 192;
// The places of the names of two busy rooms.
constexpr std::size_t most_kept_places = 64;
} // namespace

void Interface::remove_object_label(const std::string& object)
{
  highlight_object(object, 0);
  const std::string id = object + "_label";
  delete_label(id, true);
  std::erase_if(m_layout->names.labels, [&](const Names_layout::Label& label) { return label.id == id; });
}

void Interface::update_active_objects()
{
  auto clear_all = [&] {
    for (const std::string& object : m_active_objects)
      remove_object_label(object);
    m_active_objects.clear();
    m_active_object.clear();
  };

  // Both records end up empty, so a list still there at a later update counts as wholly new and
  // its labels are built for the device then in hand.
  if (signal("Input_mode", "changed") || status()->is(Status::in_menu)
      || signal("Game", "in_new_room"))
  {
    if (!m_active_objects.empty())
      clear_all();
    else if (!m_active_object.empty())
    {
      remove_object_label(m_active_object);
      m_active_object.clear();
    }
    return;
  }

  auto listed = m_content.request<Component::Vector>("Interface", "active_objects");
  if (!listed)
  {
    // Going from a list to a single object takes two updates: this one clears, the next finds
    // m_active_objects empty and shows the single name.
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
  // With the pad the chosen object can change while the list stays the same, so it is compared
  // too. Otherwise stored is m_active_object itself and the list alone decides.
  if (now_listed == m_active_objects && (!gamepad || stored == m_active_object))
    return;

  std::string old = m_active_object;
  // A single label shown before the list appeared: the list's own labels
  // take over, so it goes unless the list rebuilds it.
  if (m_active_objects.empty() && !m_active_object.empty())
  {
    // If listed, it stays for now: the loop below takes it as new and creates it again, and
    // keep_placed hands it its former place.
    if (!contains(now_listed, m_active_object))
      remove_object_label(m_active_object);
    old.clear();
    if (!gamepad)
      m_active_object.clear();
  }
  // Set before the loop, because create_object_label compares each object with m_active_object to
  // choose full or inactive size.
  if (gamepad)
    m_active_object = stored;

  // The old list, then what the new one adds: each object once.
  std::vector<std::string>& both = m_objects_seen;
  // With a and b shown and b and c listed, this holds a, b, c: a is removed, b stays, c is
  // created. If the pad's choice went from b to c, b also shrinks and dims.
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
      highlight_object(o, !gamepad || o == stored ? lit : dimmed);
    }
    else if (gamepad && o == old && o != stored)
    {
      update_label_position(o, inactive_label_factor);
      animate_label(o + "_label", Animation_style::ZOOM, false, Point(0, 0));
      highlight_object(o, dimmed);
    }
    else if (gamepad && o == stored && o != old)
    {
      update_label_position(o, 1.0);
      animate_label(o + "_label", Animation_style::ZOOM, false, Point(0, 0));
      highlight_object(o, lit);
    }
  }
  // Copied only now: the loop tells new objects from old ones by the previous list.
  m_active_objects = now_listed;
}

void Interface::update_single_active_object()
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
    // m_active_object keeps its name, so that back in idle with the mouse the check at the end
    // finds the label's back missing and builds it again.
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
    highlight_object(m_active_object, lit);
    return;
  }
  // A label gone meanwhile (removed while an object was used on something)
  // is built again.
  if (status()->is(Status::idle) && input_mode() == Input_mode::mouse
      && !m_content.request<Image>(m_active_object + "_label_back", "image"))
  {
    create_object_label(m_active_object);
    highlight_object(m_active_object, lit);
  }
}

std::shared_ptr<Component::Absolute_position> Interface::keep_placed(const std::string& id, Label_home home,
                                                                     const std::string& object,
                                                                     const Position_handle& room)
{
  // Made again (on the pointer's other side, at another size), a label
  // takes its turn after those made since: its old place goes.
  auto& labels = m_layout->names.labels;
  Names_layout::Label label;
  label.id = id;
  label.home = home;
  label.room = room;
  label.object = object;
  const auto old = std::find_if(labels.begin(), labels.end(), [&](const Names_layout::Label& l) { return l.id == id; });
  if (old != labels.end())
  {
    // The same position object is carried over, so whatever already hangs on it stays attached,
    // and the layout's last shift is added to the new home below instead of starting from none.
    label.placed = old->placed;
    label.move = old->move;
    labels.erase(old);
  }
  if (home != Label_home::room)
  {
    label.object_image = m_content.request<Image>(object, "image");
    label.object_position = m_content.request<Component::Position>(object, "position");
  }
  // The label is not in the list yet, so a kept place of its own id counts as free here.
  if (!label.placed)
    label.placed = place_of(id);
  // Until the layout's next pass, at home.
  label.placed->set(Names_layout::home_of(label, m_content) + (label.move.is_invalid() ? Vector(0, 0) : label.move));
  // The local label is moved from, so the place is returned from the list's entry.
  labels.push_back(std::move(label));
  return labels.back().placed;
}

std::shared_ptr<Component::Absolute_position> Interface::place_of(const std::string& id)
{
  const auto& labels = m_layout->names.labels;
  // Free when no label placed now hangs on it.
  auto free = [&](const std::shared_ptr<Component::Absolute_position>& place) {
    // Compared by pointer, not by id: what matters is whether this very object is in use.
    return std::none_of(labels.begin(), labels.end(), [&](const Names_layout::Label& l) { return l.placed == place; });
  };
  for (const auto& place : m_kept_places)
    if (place->entity() == id && free(place))
      return place;
  auto made = std::make_shared<Component::Absolute_position>(id, "placed_position", Point(0, 0), true);
  // Below the limit each new place is kept. At the limit it takes over the first idle entry; if
  // all 64 are in use, it is returned without being kept and lives as long as its holders.
  if (m_kept_places.size() < most_kept_places)
    m_kept_places.push_back(made);
  else if (const auto idle = std::find_if(m_kept_places.begin(), m_kept_places.end(), free); idle != m_kept_places.end())
    *idle = made;
  return made;
}

void Interface::create_object_label(const std::string& o)
{
  const std::string id = o + "_label";
  const std::string text = locale(m_content.value<Text>(o, "name"));
  auto exit = m_content.request<Component::Boolean>(o + "_goto", "right");
  // Without a "_goto" entry the object is no exit and gets the type passed in.
  auto exit_type = [&](Label_type otherwise) {
    return exit ? (exit->value() ? Label_type::GOTO_RIGHT : Label_type::GOTO_LEFT) : otherwise;
  };

  if (status()->is(Status::in_inventory, Status::object))
  {
    create_label(id, text, Label_type::PLAIN, Collision_type::UNCLICKABLE, 1.0);
    update_label(id, Label_type::PLAIN, keep_placed(id, Label_home::bag_item, o), 1.0);
  }
  else if (input_mode() == Input_mode::mouse)
  {
    // By the pointer, on whichever side the layout finds room: a name is
    // one pill, the same on either side; an exit keeps its arrow's side.
    const Label_type type = exit_type(Label_type::PLAIN);
    create_label(id, text, type, Collision_type::UNCLICKABLE, 1.0);
    update_label(id, type, keep_placed(id, Label_home::pointer, o), 1.0);
  }
  else
  {
    const Label_type type = exit_type(Label_type::PLAIN);
    const bool touch = input_mode() == Input_mode::touchscreen;
    // By touch every name is full size and can be hit; with the pad only the chosen one is full
    // size, and none can be clicked.
    const bool active = touch || o == m_active_object;
    const double factor = active ? 1.0 : inactive_label_factor;
    create_label(id, text, type, touch ? Collision_type::BOX : Collision_type::UNCLICKABLE, factor);
    if (!active)
      if (auto image = m_content.request<Image>(id, "image"))
        image->set_alpha(dimmed);
    auto base = keep_placed(id, Label_home::room, o, m_content.get<Component::Position>(o, "label"));
    // The wriggle is built on top of the layout's place, whereas the bag's and the pointer's
    // labels hang on that place directly.
    auto anchor = wriggly_position(id, "global_position", base, Vector(0, 0),
                                   exit ? Button_orientation::RIGHT_NEAR : Button_orientation::UP_NEAR,
                                   true, true);
    update_label(id, type, anchor, factor);
  }
  animate_label(id, Animation_style::FADE, false, Point(0, 0));
}

} // namespace Tavlin::System
