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

} // namespace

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

Box meeting(const Box& pieces, const Box& other)
{
  return Box{other.xmin - pieces.xmax, other.ymin - pieces.ymax, other.xmax - pieces.xmin, other.ymax - pieces.ymin};
}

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
// keeps off the faces; the action selector, opened by the player to choose
// from, comes first and keeps off nothing: it may stand over faces, and
// what else is shown keeps off it or waits. The dialog choices, opened by
// the talk, stand in their band over faces too. The action selector's kind
// places a bag item's verbs too, the names' kind the names of the bag's items; docs/authoring.md
// names them in this order.
const Placed_kind Interface::placed_kinds[] = {
  {"the action selector", &Interface::place_selector, {0}},
  {"dialog choices", &Interface::place_dialog_choices, {0}, 0},
  {"lines of talk", &Interface::place_lines_of_talk, {texts | tier({K::faces}), 0}, talk_farthest},
  {"the lock's result", &Interface::place_code_result, {texts, 0}, 0},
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

std::optional<Vector> Interface::Layout::free_place(const Box& home, std::size_t tiers, const Box& reach)
{
  gather(std::span<const Tier>(kind->tiers).first(tiers));
  // A box clear of rectangles, where one is, has a place with its left
  // edge on the area's, on the reach's or one gap right of an obstacle, or
  // its right edge likewise; and so with its top or bottom: those are
  // tried, the nearest to home kept.
  const double gap = rule.gap();
  const Box& area = rule.area();
  const double w = home.xmax - home.xmin;
  const double h = home.ymax - home.ymin;
  xs.assign({area.xmin, area.xmax - w});
  ys.assign({area.ymin, area.ymax - h});
  if (std::isfinite(reach.xmin))
    xs.insert(xs.end(), {home.xmin + reach.xmin, home.xmin + reach.xmax});
  if (std::isfinite(reach.ymin))
    ys.insert(ys.end(), {home.ymin + reach.ymin, home.ymin + reach.ymax});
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
      const bool within = move.x() >= reach.xmin && move.x() <= reach.xmax && move.y() >= reach.ymin
                          && move.y() <= reach.ymax;
      if (within && distance <= kind->farthest * scale && (!best || distance < nearest)
          && rule.clear(piece, move, obstacles))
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
  std::vector<std::string_view>& cut = L.cut;
  cut.clear();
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
  // Held until all are looked at: the names cut views are theirs.
  std::vector<std::shared_ptr<Image>>& going = L.going;
  std::erase_if(L.fading, [&](const std::shared_ptr<Image>& copy) {
    if (std::find(cut.begin(), cut.end(), label_of(copy->entity())) == cut.end())
      return false;
    going.push_back(copy);
    return true;
  });
  cut.clear();
  for (const std::shared_ptr<Image>& copy : going)
  {
    const std::string& entity = copy->entity();
    remove(entity, "animation", true);
    remove(entity, "position", true);
    remove(entity, "image", true);
  }
  going.clear();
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
