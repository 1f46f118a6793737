// The interface's layout. Once a frame, after the world has moved (the
// animation system has walked the characters and moved the camera) and
// before the frame is drawn, one pass places every thing of the interface
// that must keep clear of something. The kinds of things stand in one
// registry (placed_kinds below), in the order they are placed: each names
// what its things keep clear of, in tiers, and every thing placed is kept
// clear of by the things placed after it.
//
// Faces and lines of talk are what nothing may cover; what else a thing
// keeps clear of it keeps clear of where a move allows it, the least
// important given up first. Every move follows one rule (Placement::settle):
// a thing stays at home when it is clear there; else where it was left,
// while that is still clear; else it takes the least move that clears it,
// along the ways and within the reach that keep it beside what it belongs
// to. All keep one gap from what they clear, and the screen's margin.
// Positions are set in place, so that what hangs on them follows and a
// still frame stores and allocates nothing.
#include "Interface__layout.hpp"

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Menu.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/Third_party/SDL.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace Tavlin::System
{

namespace
{

using Image = Component::Image;
using Absolute = Component::Absolute_position;
using Relative = Component::Relative_position;
using Text = Component::Simple<std::string>;
using K = Keep_off;

const Ways any_way{};

// The drawn box of what a name or a selector belongs to: an object's
// picture, a character's body and head as seen through the camera; a bag
// item's picture where it rests once the bar is open. None when nothing of
// it is drawn.
std::optional<Box> object_box(const Content& content, const View& view, const std::string& id, bool in_bag)
{
  static thread_local std::string part;
  if (auto image = content.request<Image>(id, "image"))
    if (auto position = content.request<Component::Position>(id, "position"))
    {
      if (!in_bag)
        return drawn_box(*image, *position, view);
      const double s = interface_scale(content);
      const double origin_y = content.value<Component::Position>("Inventory", "origin").y();
      const Point p = position->value();
      return drawn_box(*image, Point(p.x(), p.y() - origin_y + Inventory_bar::open_y(s)), image->scale());
    }
  std::optional<Box> box;
  for (const char* piece : {"_body", "_head"})
  {
    part.assign(id).append(piece);
    auto image = content.request<Image>(part, "image");
    auto position = content.request<Component::Position>(part, "position");
    if (!image || !position)
      continue;
    const Box drawn = drawn_box(*image, *position, view);
    box = box ? bounds(std::array{*box, drawn}) : drawn;
  }
  return box;
}

// The moves that keep a box of pieces meeting another box.
Box meeting(const Box& pieces, const Box& other)
{
  return Box{other.xmin - pieces.xmax, other.ymin - pieces.ymax, other.xmax - pieces.xmin, other.ymax - pieces.ymin};
}

} // namespace

Box drawn_box(const Image& image, const Point& p, double scale)
{
  const double left = p.x() - image.origin().x() * scale;
  const double top = p.y() - image.origin().y() * scale;
  return Box{left, top, left + image.width() * scale, top + image.height() * scale};
}

Box drawn_box(const Image& image, const Component::Position& position, const View& view)
{
  if (position.is_interface())
    return drawn_box(image, position.value(), image.scale());
  return drawn_box(image, view.to_screen(position.value()), image.scale() * view.zoom);
}

// The registry of placed things, in the order the pass places them, each
// with what it keeps clear of: first every text and what else it must not
// cover, then what it keeps clear of where a move allows. What a kind names
// but is placed after it is not there yet. What the player did not open
// keeps off the faces; the action selector, opened to choose from, may
// stand over them. The action selector's kind places a bag item's verbs
// too, the names' kind the names of the bag's items; docs/authoring.md
// names them in this order.
const Placed_kind Interface::placed_kinds[] = {
  {"dialog choices", &Interface::place_dialog_choices, {0}, 0},
  {"lines of talk", &Interface::place_lines_of_talk, {texts | tier({K::faces}), 0}, talk_farthest},
  {"the lock's result", &Interface::place_code_result, {texts, 0}, 0},
  {"the action selector", &Interface::place_selector, {texts, 0}},
  {"notifications", &Interface::place_notifications, {texts | tier({K::buttons}), tier({K::panel}), tier({K::faces})}},
  {"object names", &Interface::place_labels, {texts | tier({K::faces}), tier({K::bodies})}},
  {"a controller's hints", &Interface::place_hints, {texts | tier({K::faces}), 0}},
  {"a controller's hint to switch between things", &Interface::place_switcher_hint, {texts | tier({K::faces}), 0}},
};

std::vector<std::string_view> Interface::placement_order()
{
  std::vector<std::string_view> names;
  for (const Placed_kind& kind : placed_kinds)
    names.push_back(kind.name);
  return names;
}

void Interface::Layout::gather(std::span<const Tier> tiers)
{
  obstacles.clear();
  tier_count = 0;
  for (const Tier t : tiers)
  {
    if (t == 0)
      break;
    for (std::size_t k = 0; k < keep_off_kinds; ++k)
      if (t & (Tier(1) << k))
        obstacles.insert(obstacles.end(), kept[k].begin(), kept[k].end());
    tier_ends[tier_count++] = obstacles.size();
  }
}

Ways Interface::Layout::bounded(const Ways& ways) const
{
  Ways within = ways;
  within.farthest = std::min(ways.farthest, kind->farthest * scale);
  return within;
}

Vector Interface::Layout::settle(std::span<const Box> things, const Ways& ways, const Vector& previous)
{
  gather(kind->tiers);
  return rule.settle(things, obstacles, std::span<const std::size_t>(tier_ends.data(), tier_count), bounded(ways),
                     previous);
}

bool Interface::Layout::clear(std::span<const Box> things, const Vector& move, std::size_t tiers)
{
  gather(std::span<const Tier>(kind->tiers).first(tiers));
  return rule.clear(things, move, obstacles);
}

std::optional<Vector> Interface::Layout::free_place(const Box& home, std::size_t tiers)
{
  gather(std::span<const Tier>(kind->tiers).first(tiers));
  // A box clear of rectangles, where one is, has a place with its left
  // edge on the area's or one gap right of an obstacle, or its right edge
  // likewise; and so with its top or bottom: those are tried, the nearest
  // to home kept.
  const double gap = rule.gap();
  const Box& area = rule.area();
  const double w = home.xmax - home.xmin;
  const double h = home.ymax - home.ymin;
  xs.assign({area.xmin, area.xmax - w});
  ys.assign({area.ymin, area.ymax - h});
  for (const Box& o : obstacles)
  {
    xs.insert(xs.end(), {o.xmax + gap, o.xmin - gap - w});
    ys.insert(ys.end(), {o.ymax + gap, o.ymin - gap - h});
  }
  std::optional<Vector> best;
  double nearest = 0;
  const std::span<const Box> piece(&home, 1);
  for (const double x : xs)
    for (const double y : ys)
    {
      const Vector move(x - home.xmin, y - home.ymin);
      const double distance = move.length();
      if (distance <= kind->farthest * scale && (!best || distance < nearest) && rule.clear(piece, move, obstacles))
      {
        best = move;
        nearest = distance;
      }
    }
  return best;
}

Point switcher_home(double scale)
{
  return Point(switcher_corner_inset * scale, screen_height - switcher_corner_inset * scale);
}

void Interface::lay_out()
{
  Layout& L = *m_layout;
  const double s = interface_scale();
  const View frame_view = view();
  L.rule.reset(Box{screen_margin, screen_margin, screen_width - screen_margin, screen_height - screen_margin},
               clear_gap * s);
  L.scale = s;
  for (auto& boxes : L.kept)
    boxes.clear();

  // The characters drawn in the room: a head and a body each, whether the
  // head is shown or the walking sheet draws it (its place is kept then),
  // as far as the bag's bar, drawn over the room, leaves them in sight.
  const double bar_top = m_content.get<Component::Position>("Inventory", "origin")->value().y();
  auto in_sight = [&](K kind, Box box) {
    box.ymax = std::min(box.ymax, bar_top);
    if (box.ymax > box.ymin)
      L.of(kind).push_back(box);
  };
  static thread_local std::string part;
  for (const auto& [id, group] : m_content.handle_map("group"))
  {
    part.assign(id.entity()).append("_body");
    auto body = m_content.request<Image>(part, "image");
    auto body_at = m_content.request<Component::Position>(part, "position");
    if (!body || !body->on() || !body_at)
      continue;
    in_sight(K::bodies, drawn_box(*body, *body_at, frame_view));
    part.assign(id.entity()).append("_head");
    auto head = m_content.request<Image>(part, "image");
    auto head_at = m_content.request<Component::Position>(part, "position");
    if (head && head_at)
      in_sight(K::faces, drawn_box(*head, *head_at, frame_view));
  }
  // The bag's tab where it stands, or, sliding away with its bar, where it
  // goes: a tab on its way out is in nobody's way.
  L.of(K::tab).push_back(bag_tab(std::max(bar_top, L.bar_goal)));
  // The menu's panel, its texts, its link to the game's help page and the
  // game's version tag, where they are shown.
  for (const auto& [entity, kind] : {std::pair{"Support_button", K::buttons}, std::pair{"Support_text", K::buttons},
                                     std::pair{"Game_info", K::buttons}, std::pair{"Menu_background", K::panel}})
    if (auto image = m_content.request<Image>(entity, "image"); image && image->on())
      if (auto at = m_content.request<Component::Position>(entity, "position"))
        L.of(kind).push_back(drawn_box(*image, at->value(), image->scale()));
  if (!L.of(K::panel).empty())
    if (auto menu = m_content.request<Text>("Game", "current_menu"))
      if (auto tree = m_content.request<Component::Menu>(menu->value(), "menu"))
        tree->apply([&](const std::shared_ptr<Image>& image) {
          if (auto at = m_content.request<Component::Position>(image->entity(), "position"); at && image->on())
            L.of(K::buttons).push_back(drawn_box(*image, at->value(), image->scale()));
        });

  for (const Placed_kind& kind : placed_kinds)
  {
    L.kind = &kind;
    (this->*kind.place)();
  }
  L.kind = nullptr;
  cut_fades_under_texts();
}

// A fade is the moment of a change: the text placed now does not wait for
// it, and no text is drawn over another even for that moment, so a label
// fading where a text now stands is taken away at once, all its pieces
// together: an exit's name never fades on without its arrow.
void Interface::cut_fades_under_texts()
{
  Layout& L = *m_layout;
  if (L.fading.empty())
    return;
  const Tier every_text[] = {texts};
  L.gather(every_text);
  const View frame_view = view();
  // The label a copy belongs to: <label>_old, <label>_back_old, <label>_star_old.
  auto label_of = [](std::string_view copy) {
    copy.remove_suffix(std::string_view("_old").size());
    for (std::string_view piece : {"_back", "_star"})
      if (copy.ends_with(piece))
        copy.remove_suffix(piece.size());
    return copy;
  };
  std::vector<std::string> cut;
  std::erase_if(L.fading, [&](const std::shared_ptr<Image>& copy) {
    const std::string& entity = copy->entity();
    auto image = m_content.request<Image>(entity, "image");
    auto at = m_content.request<Component::Position>(entity, "position");
    if (image != copy || !at)
      return true;
    const Box box = drawn_box(*image, *at, frame_view);
    if (!L.rule.clear(std::span<const Box>(&box, 1), Vector(0, 0), L.obstacles))
      cut.emplace_back(label_of(entity));
    return false;
  });
  if (cut.empty())
    return;
  std::erase_if(L.fading, [&](const std::shared_ptr<Image>& copy) {
    const std::string& entity = copy->entity();
    if (std::find(cut.begin(), cut.end(), label_of(entity)) == cut.end())
      return false;
    remove(entity, "animation", true);
    remove(entity, "position", true);
    remove(entity, "image", true);
    return true;
  });
}

void Interface::place_code_result()
{
  auto result = m_content.request<Image>("Code_result", "image");
  auto window = m_content.request<Image>("Game", "window");
  auto code = m_content.request<Component::Code>("Game", "code");
  if (!result || !result->on() || !window || !code || code->buttons().empty())
    return;
  Layout& L = *m_layout;
  auto at = m_content.get<Component::Position>("Code_result", "position");
  const double k = window->scale();
  const Box lock = drawn_box(*window, m_content.get<Component::Position>(window->entity(), "position")->value(), k);
  Box keys{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const auto& b : code->buttons())
    keys = Box{std::min(keys.xmin, lock.xmin + b.x * k), std::min(keys.ymin, lock.ymin + b.y * k),
               std::max(keys.xmax, lock.xmin + (b.x + b.w) * k), std::max(keys.ymax, lock.ymin + (b.y + b.h) * k)};
  // The room beside the keys on the lock's picture, each side's strip; the
  // result stands in the one where it is drawn largest, at most at its own
  // size, and over the middle of the picture when no strip holds it at
  // half; a strip under a line of talk only where no other holds it.
  const double gap = L.rule.gap();
  const Box strips[] = {{lock.xmin, lock.ymin, lock.xmax, keys.ymin},
                        {lock.xmin, keys.ymax, lock.xmax, lock.ymax},
                        {lock.xmin, lock.ymin, keys.xmin, lock.ymax},
                        {keys.xmax, lock.ymin, lock.xmax, lock.ymax}};
  auto fit = [&](const Box& room) {
    return std::min({1.0, (room.xmax - room.xmin - 2 * gap) / result->width(),
                     (room.ymax - room.ymin - 2 * gap) / result->height()});
  };
  auto drawn_in = [&](const Box& room, double scale) {
    const Point centre = Point::center(room);
    return Box{centre.x() - result->width() * scale / 2, centre.y() - result->height() * scale / 2,
               centre.x() + result->width() * scale / 2, centre.y() + result->height() * scale / 2};
  };
  Box best = lock;
  double scale = 0;
  for (const bool off_lines : {true, false})
  {
    for (const Box& strip : strips)
      if (const double f = fit(strip); f > scale)
      {
        const Box drawn = drawn_in(strip, f);
        if (off_lines && !L.clear(std::span<const Box>(&drawn, 1), Vector(0, 0), 1))
          continue;
        best = strip;
        scale = f;
      }
    if (scale >= 0.5)
      break;
  }
  if (scale < 0.5)
  {
    best = lock;
    scale = std::max(0.0, fit(lock));
  }
  result->set_scale(scale);
  const Point centre = Point::center(best);
  const Point target(centre.x() - (result->width() / 2.0 - result->origin().x()) * scale,
                     centre.y() - (result->height() / 2.0 - result->origin().y()) * scale);
  if (at->value() != target)
    at->set(target);
  L.of(K::result).push_back(drawn_in(best, scale));
}

bool Interface::selector_is_hints() const
{
  return m_selector_type == Selector_type::GAMEPAD_IDLE || m_selector_type == Selector_type::OK_CANCEL
         || m_selector_type == Selector_type::OK_CONTINUE || m_selector_type == Selector_type::GAMEPAD_INVENTORY;
}

void Interface::place_hints()
{
  Layout& L = *m_layout;
  if (L.selector.empty() || !selector_is_hints())
    return;
  // The hints belong to no object: they go as far from their corner as
  // they must.
  const Point home = m_content.get<Component::Position>("Gamepad_action_selector", "position")->value();
  L.pieces.clear();
  for (const Layout::Selector_piece& piece : L.selector)
    L.pieces.push_back(moved(piece.rest, Vector(home)));
  const Vector move = L.settle(L.pieces, any_way, L.selector_placed ? L.selector_move : Vector(Point::invalid()));
  L.selector_move = move;
  L.selector_placed = true;
  const Point target = home + move;
  auto anchor = m_content.get<Absolute>("Gamepad_hints", "position");
  if (anchor->value() != target)
    anchor->set(target);
  for (const Box& piece : L.pieces)
    L.of(K::hints).push_back(moved(piece, move));
}

void Interface::place_selector()
{
  Layout& L = *m_layout;
  if (L.selector.empty() || selector_is_hints())
    return;
  const View frame_view = view();
  // Its centre is where it opened, brought onto its object's drawn box
  // grown by one gap; its shape is the same whatever stands near.
  const std::optional<Box> object = object_box(m_content, frame_view, L.selector_object, L.selector_on_bag);
  const Box on = widened(object.value_or(Box{L.selector_home.x(), L.selector_home.y(), L.selector_home.x(),
                                             L.selector_home.y()}),
                         L.rule.gap());
  const Point home(std::clamp(L.selector_home.x(), on.xmin, on.xmax), std::clamp(L.selector_home.y(), on.ymin, on.ymax));
  L.pieces.clear();
  for (const Layout::Selector_piece& piece : L.selector)
    L.pieces.push_back(moved(piece.rest, Vector(home)));

  // It was opened to choose from: it may stand over bodies and faces. The
  // screen's edges bring it in; a text in its way moves it off, its centre
  // on its object where a place there clears the texts, and back to where
  // it opened once the text has gone (a bag's tab sliding away as it
  // opens, a line of talk ended). A bag item's moves along the bar only.
  Ways ways{.up = !L.selector_on_bag, .down = !L.selector_on_bag};
  const Ways anywhere = ways;
  ways.reach = meeting(Box{home.x(), home.y(), home.x(), home.y()}, on);
  Vector move = L.settle(L.pieces, ways, L.selector_move);
  if (!L.clear(L.pieces, move, 1))
    move = L.settle(L.pieces, anywhere, L.selector_move);
  L.selector_move = move;
  const Point target = home + move;
  // Buttons gliding out from the centre glide to where it now stands.
  if (const Vector shift(L.selector_at, target); shift != Vector(0, 0))
    for (Layout::Selector_piece& piece : L.selector)
      if (auto glide = piece.glide.lock())
      {
        glide->shift(shift);
        piece.anchor->set(piece.anchor->value() + shift);
      }
  L.selector_at = target;
  auto anchor = m_content.get<Absolute>("Action_selector", "position");
  if (anchor->value() != target)
    anchor->set(target);
  for (const Box& piece : L.pieces)
    L.of(K::selector).push_back(moved(piece, move));
}

Point Interface::Layout::home_of(const Label& label, const Content& content)
{
  const double s = System::interface_scale(content);
  const View view{content.value<Component::Position>(CAMERA_POSITION),
                  content.value<Component::Simple<double>>(CAMERA_ZOOM)};
  const double drawn_label = label_height * s;
  switch (label.home)
  {
  case Label_home::room:
    return view.to_screen(label.room->value());
  case Label_home::pointer:
  {
    const Point pointer = content.value<Component::Position>(CURSOR_POSITION);
    // Over an object drawn no taller than two labels it rides above the
    // object, its lower edge clear of the object's top, so that it never
    // hides a small thing it names.
    if (!label.object_image || !label.object_position || label.object_position->is_interface())
      return pointer;
    const Image& object = *label.object_image;
    if (object.height() * object.scale() * view.zoom > 2 * drawn_label)
      return pointer;
    const Point base = label.object_position->value();
    const double top = view.to_screen(Point(base.x(), base.y() - object.origin().y() * object.scale())).y();
    return Point(pointer.x(), std::min(pointer.y(), top - 0.7 * drawn_label));
  }
  case Label_home::bag_item:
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
  if (L.labels.empty())
    return;
  const double s = interface_scale();
  const View frame_view = view();
  // A label's bob (half a wriggle each way) stays inside the gap it keeps.
  auto box_at = [](const Layout::Label& label, const Point& home) {
    const Point centre = home + label.back_place->offset();
    const double half_width = label.back->width() * label.back->scale() / 2;
    const double half_height = label.back->height() * label.back->scale() / 2;
    return Box{centre.x() - half_width, centre.y() - half_height, centre.x() + half_width, centre.y() + half_height};
  };
  for (Layout::Label& label : L.labels)
  {
    label.done = !label.back || !label.back_place || !label.group;
    if (label.done)
      continue;
    Point home = Layout::home_of(label, m_content);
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
  // they were made (the pad's chosen one before them all); then the others
  // move, each past those placed before it.
  const bool pad = input_mode() == Input_mode::gamepad;
  auto show_at = [&](Layout::Label& label, const Vector& move, bool shown) {
    if (shown == label.hidden)
    {
      label.hidden = !shown;
      label.group->apply([shown](const std::shared_ptr<Image>& image) { image->on() = shown; });
    }
    label.move = move;
    label.done = true;
    const Point target = label.at_home + move;
    if (label.placed->value() != target)
      label.placed->set(target);
    if (shown)
      L.of(K::names).push_back(moved(label.home_box, move));
  };
  auto chosen = [&](const Layout::Label& label) {
    return pad && label.object == m_active_object && label.home != Label_home::bag_item;
  };
  for (int round = 0; round < 3; ++round)
    for (Layout::Label& label : L.labels)
    {
      if (label.done || (round == 0) != chosen(label))
        continue;
      const std::span<const Box> box(&label.home_box, 1);
      // An exit's name by the pointer ends on the arrow the pointer shows
      // (its back hangs off the pointer): by the screen's edge it is drawn
      // in over its arrow, else it stays there or waits unseen, never
      // parted from its arrow.
      if (label.home == Label_home::pointer && label.back_place->offset() != Vector(0, 0))
      {
        const Vector inward = L.rule.inward(box);
        show_at(label, inward, L.clear(box, inward, 2));
        continue;
      }
      Ways ways{.up = true, .down = label.home != Label_home::bag_item};
      if (const auto object = object_box(m_content, frame_view, label.object, label.home == Label_home::bag_item))
        ways.reach = meeting(label.home_box, widened(*object, label_height * s));
      Vector move = L.rule.inward(box);
      if (round == 1 && !(ways.reaches(move) && L.clear(box, move, 2)))
        continue;
      if (round != 1)
        move = L.settle(box, ways, label.move);
      // Without a place clear of every text, the faces and the bodies,
      // within reach, it waits unseen until it has one.
      show_at(label, move, ways.reaches(move) && L.clear(box, move, 2));
    }
}

void Interface::place_switcher_hint()
{
  Layout& L = *m_layout;
  auto hint = m_content.request<Image>("Gamepad_switcher_left", "image");
  if (!hint || !hint->on() || !L.switcher_corner)
    return;
  const double s = interface_scale();
  const double sway = wriggle_amplitude * s;
  // From the bottom-left corner, up or right off what it would cover.
  const Point home = switcher_home(s);
  const Vector from_corner(L.switcher_corner->value(), home);
  L.pieces.clear();
  for (const char* part : {"Gamepad_switcher_left_back", "Gamepad_switcher_label_back", "Gamepad_switcher_right_back"})
  {
    auto back = m_content.get<Image>(part, "image");
    const Box drawn = moved(drawn_box(*back, m_content.get<Component::Position>(part, "position")->value(), back->scale()),
                            from_corner);
    L.pieces.push_back(widened(drawn, sway));
  }
  const Vector move = L.settle(L.pieces, Ways{.down = false, .left = false}, L.switcher_move);
  L.switcher_move = move;
  if (L.switcher_corner->value() != home + move)
    L.switcher_corner->set(home + move);
  for (const Box& piece : L.pieces)
    L.of(K::hints).push_back(moved(piece, move));
}

} // namespace Tavlin::System
