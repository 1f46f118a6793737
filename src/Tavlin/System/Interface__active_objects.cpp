#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Utils/string.hpp>
#include <Tavlin/Utils/view.hpp>

#include <algorithm>
#include <optional>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Text = Component::Simple<std::string>;

// Mouse labels open to the right of the pointer unless they would end past
// this x; once there, they go back left only past the second.
constexpr double mouse_label_limit = 1870;
constexpr double mouse_label_slack = 1895;
constexpr std::uint8_t lit = 255;
constexpr std::uint8_t dimmed = 192;
constexpr double inactive_factor = 0.75;
} // namespace

// The labels of the room's objects, each on its base point: one that would
// cover a character (head or body), a line of talk or a label placed before
// it moves up or down, the shorter way that keeps it on the screen, clear of
// them all and of every label that stays; it stays on its base when neither
// way is open. A label on the bag's bar leaves the bodies out and moves up
// only. Labels move in the order they were placed, each past those moved
// before it. The layout is made again whenever a label's position is read,
// so that labels make way at once for a character walking by and for a line
// said.
struct Interface::Room_labels
{
  struct Entry
  {
    std::string id;
    std::string back;
    Position_handle base;
    bool on_bar;
  };
  std::vector<Entry> entries;
  // Kept from one layout to the next, so that a frame allocates nothing.
  std::vector<Box> people;
  std::vector<Box> lines;
  std::vector<Box> obstacles;
  // The obstacles with the bodies, for the labels that keep off them.
  std::vector<Box> with_bodies;
  std::vector<std::optional<Box>> boxes;
  std::vector<bool> stays;

  void place(const std::string& id, const Position_handle& base, bool on_bar)
  {
    auto same = [&](const Entry& entry) { return entry.id == id; };
    std::erase_if(entries, same);
    entries.push_back({id, id + "_back", base, on_bar});
  }

  const std::vector<Box>& against(const Entry& entry)
  {
    if (entry.on_bar)
      return obstacles;
    with_bodies.assign(obstacles.begin(), obstacles.end());
    with_bodies.insert(with_bodies.end(), people.begin(), people.end());
    return with_bodies;
  }
  void remove(const std::string& id)
  {
    std::erase_if(entries, [&](const Entry& entry) { return entry.id == id; });
  }

  // The label's back around its base, unmoved; none before it is built.
  static std::optional<Box> back_box(const Content& content, const Entry& entry)
  {
    auto back = content.request<Image>(entry.back, "image");
    auto placed = content.request<Component::Relative_position>(entry.back, "position");
    if (!back || !placed)
      return std::nullopt;
    const Point p = entry.base->value();
    const double half_width = back->width() * back->scale() / 2;
    const double half_height = back->height() * back->scale() / 2;
    const double x = p.x() + placed->offset().x();
    return Box{x - half_width, p.y() - half_height, x + half_width, p.y() + half_height};
  }

  // How far down the label of this id moves from its base (up: negative);
  // none once it has left the layout.
  std::optional<double> move(const Content& content, const std::string& id, double gap)
  {
    if (std::none_of(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.id == id; }))
      return std::nullopt;
    head_boxes(content, obstacles);
    body_boxes(content, people);
    talk_boxes(content, lines);
    obstacles.insert(obstacles.end(), lines.begin(), lines.end());
    boxes.clear();
    stays.clear();
    for (const Entry& entry : entries)
    {
      boxes.push_back(back_box(content, entry));
      stays.push_back(!boxes.back() || clearance(*boxes.back(), against(entry), gap, Side::up) == 0);
      if (stays.back() && boxes.back())
        obstacles.push_back(*boxes.back());
      if (stays.back() && entry.id == id)
        return 0;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
      if (stays[i])
        continue;
      const Box& box = *boxes[i];
      const std::vector<Box>& in_the_way = against(entries[i]);
      const double up = clearance(box, in_the_way, gap, Side::up);
      const double down = clearance(box, in_the_way, gap, Side::down);
      const bool up_open = box.ymin - up >= 0;
      const bool down_open = !entries[i].on_bar && box.ymax + down <= screen_height;
      const double shift = up_open && (!down_open || up <= down) ? -up : down_open ? down : 0;
      obstacles.push_back(moved(box, Vector(0, shift)));
      if (entries[i].id == id)
        return shift;
    }
    return 0;
  }
};

void Interface::remove_object_label(const std::string& object)
{
  highlight_object(object, 0);
  delete_label(object + "_label", true);
  if (m_room_labels)
    m_room_labels->remove(object + "_label");
}

double Interface::label_back_x(const std::string& object) const
{
  return m_content.get<Component::Position>(object + "_label_back", "position")->value().x();
}

double Interface::label_back_width(const std::string& object) const
{
  return m_content.get<Image>(object + "_label_back", "image")->width();
}

void Interface::update_active_objects()
{
  auto clear_all = [&] {
    for (const std::string& object : m_active_objects)
      remove_object_label(object);
    m_active_objects.clear();
    m_active_object.clear();
  };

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
  std::vector<std::string> both = m_active_objects;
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
      update_label_position(o, inactive_factor);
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
  if (status()->is(Status::idle) && input_mode() == Input_mode::mouse
      && !m_content.request<Component::Boolean>(m_active_object + "_goto", "right"))
    check_mouse_label_side();
}

// Moves a mouse label to the pointer's other side when it would fit there
// better; a label gone meanwhile (removed while an object was used on
// something) is built again.
void Interface::check_mouse_label_side()
{
  const std::string& o = m_active_object;
  if (!m_content.request<Image>(o + "_label_back", "image"))
  {
    create_object_label(o);
    highlight_object(o, lit);
    return;
  }
  const double s = interface_scale();
  const double bx = label_back_x(o);
  const double cx = m_content.get<Component::Position>(CURSOR_POSITION)->value().x();
  const double w = label_back_width(o);
  if (bx <= cx ? cx + 0.5 * w * s < mouse_label_limit : bx + 0.25 * w * s > mouse_label_slack)
    create_object_label(o);
}

// A mouse label goes with the pointer. Over an object drawn no taller than
// two labels it rides above the object, its lower edge clear of the
// object's top, so that it never hides a small thing it names.
Interface::Position_handle Interface::mouse_label_anchor(const std::string& o)
{
  auto cursor = m_content.get<Component::Position>(CURSOR_POSITION);
  auto image = m_content.request<Image>(o, "image");
  auto position = m_content.request<Component::Position>(o, "position");
  auto camera = m_content.get<Component::Position>(CAMERA_POSITION);
  auto zoom = m_content.get<Component::Simple<double>>(CAMERA_ZOOM);
  const double label = label_height * interface_scale();
  if (!image || !position || position->is_interface()
      || image->height() * image->scale() * zoom->value() > 2 * label)
    return cursor;
  const double above = image->origin().y() * image->scale();
  return m_content.set<Component::Functional_position>(
    o + "_label", "global_position",
    [=](const std::string&) {
      const Point base = position->value();
      const View view{camera->value(), zoom->value()};
      const double top = view.to_screen(Point(base.x(), base.y() - above)).y();
      const Point pointer = cursor->value();
      return Point(pointer.x(), std::min(pointer.y(), top - 0.7 * label));
    },
    o, true);
}

Interface::Position_handle Interface::clear_of_people_and_talk(const std::string& id, const Position_handle& base,
                                                               bool on_bar)
{
  if (!m_room_labels)
    m_room_labels = std::make_shared<Room_labels>();
  m_room_labels->place(id, base, on_bar);
  const Content& content = m_content;
  const double gap = clear_gap * interface_scale();
  // A label taken out fades where it last stood, not back on a head.
  auto clear = [&content, labels = m_room_labels, id, base, gap,
                last = std::make_shared<double>(0)](const std::string&) {
    if (const auto moved = labels->move(content, id, gap))
      *last = *moved;
    return base->value() + Vector(0, *last);
  };
  return std::make_shared<Component::Functional_position>(id, "clear_position", clear, id, true);
}

void Interface::create_object_label(const std::string& o)
{
  const double s = interface_scale();
  const std::string id = o + "_label";
  const std::string text = locale(m_content.value<Text>(o, "name"));
  auto exit = m_content.request<Component::Boolean>(o + "_goto", "right");
  auto exit_type = [&](Label_type otherwise) {
    return exit ? (exit->value() ? Label_type::GOTO_RIGHT : Label_type::GOTO_LEFT) : otherwise;
  };

  if (status()->is(Status::in_inventory, Status::object))
  {
    // Hung where the item will stand, not where the sliding bar has it yet:
    // shown as the bag opens, it would sweep over the room with the bar.
    auto anchor = m_content.set<Component::Relative_position>(id, "global_position", at_rest_on_bar(o),
                                                              Vector(0, -(75 + 40) * s), 1.0);
    create_label(id, text, Label_type::PLAIN, Collision_type::UNCLICKABLE, 1.0);
    update_label(id, Label_type::PLAIN, anchor, 1.0);
    // Kept inside the screen and over its item: where the tab's caption
    // reaches it, it rises above the tab rather than step aside, which
    // would take it over another item.
    const double half = 0.25 * label_back_width(o) * s;
    const double margin = screen_margin * s;
    const Point at = anchor->value();
    const double x = at.x() + std::max(0.0, margin - (at.x() - half))
                     + std::min(0.0, screen_width - margin - (at.x() + half));
    const double bottom = at.y() + 0.25 * m_content.get<Image>(id + "_back", "image")->height() * s;
    const Box tab = bag_tab(Inventory_bar::open_y(s));
    const double rise = x - half < tab.xmax ? std::max(0.0, bottom - (tab.ymin - clear_gap * s)) : 0;
    anchor->set(Point(x, at.y() - rise));
    update_label(id, Label_type::PLAIN, clear_of_people_and_talk(id, anchor, true), 1.0);
  }
  else if (input_mode() == Input_mode::mouse)
  {
    // An exit leading right keeps its arrow side while nothing is held.
    const bool keep = exit && exit->value()
                      && !m_content.request<Text>("Interface", "source_object");
    const auto anchor = clear_of_people_and_talk(id, mouse_label_anchor(o));
    auto build = [&](Label_type type) {
      create_label(id, text, type, Collision_type::UNCLICKABLE, 1.0);
      update_label(id, type, anchor, 1.0);
    };
    build(exit_type(Label_type::OPEN_LEFT));
    if (!keep && label_back_x(o) + 0.25 * label_back_width(o) * s > mouse_label_limit)
      build(Label_type::OPEN_RIGHT);
  }
  else
  {
    const Label_type type = exit_type(Label_type::PLAIN);
    const bool touch = input_mode() == Input_mode::touchscreen;
    const bool active = touch || o == m_active_object;
    const double factor = active ? 1.0 : inactive_factor;
    create_label(id, text, type, touch ? Collision_type::BOX : Collision_type::UNCLICKABLE, factor);
    if (!active)
      if (auto image = m_content.request<Image>(id, "image"))
        image->set_alpha(dimmed);
    auto base = clear_of_people_and_talk(id, on_screen(id, m_content.get<Component::Position>(o, "label")));
    auto anchor = wriggly_position(id, "global_position", base, Vector(0, 0),
                                   exit ? Button_orientation::RIGHT_NEAR : Button_orientation::UP_NEAR,
                                   true, true);
    update_label(id, type, anchor, factor);
  }
  animate_label(id, Animation_style::FADE, false, Point(0, 0));
}

} // namespace Tavlin::System
