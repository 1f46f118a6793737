// The layout pass the interface's parts take their turns in
// (Interface_layout.hpp says how a thing is placed).
#include <Tavlin/System/Interface_layout.hpp>

#include <Tavlin/Component/Conditional_base.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Menu.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

namespace Tavlin::System
{

namespace
{

using Image = Component::Image;
using K = Keep_off;

} // namespace

std::optional<Box> object_box(const Content& content, const View& view, const std::string& id, bool in_bag)
{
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
  const Character_parts& character = character_parts(id);
  for (const std::string* part : {&character.body, &character.head})
  {
    auto image = content.request<Image>(*part, "image");
    auto position = content.request<Component::Position>(*part, "position");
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

void Layout_pass::begin(const Content& content, const View& view, double scale, double bar_top)
{
  m_rule.reset(Box{screen_margin, screen_margin, screen_width - screen_margin, screen_height - screen_margin},
               clear_gap * scale);
  m_scale = scale;
  for (auto& boxes : m_kept)
    boxes.clear();

  // The characters drawn in the room: a head and a body each, whether the
  // head is shown or the walking sheet draws it (its place is kept then),
  // as far as the bag's bar, drawn over the room, leaves them in sight, and
  // but for those a close-up shown hides whole.
  std::optional<Box> close_up;
  if (auto window = content.request<Image>("Game", "window"); window && window->on())
    if (auto at = content.request<Component::Position>(window->entity(), "position"))
      close_up = drawn_box(*window, *at, view);
  auto in_sight = [&](K kind, Box box) {
    box.ymax = std::min(box.ymax, bar_top);
    if (box.ymax > box.ymin && !(close_up && holds(*close_up, box)))
      of(kind).push_back(box);
  };
  for (const auto& [id, group] : content.handle_map("group"))
  {
    const Character_parts& character = character_parts(id.entity());
    auto body = content.request<Image>(character.body, "image");
    auto body_at = content.request<Component::Position>(character.body, "position");
    if (!body || !body->on() || !body_at)
      continue;
    in_sight(K::bodies, drawn_box(*body, *body_at, view));
    auto head = content.request<Image>(character.head, "image");
    auto head_at = content.request<Component::Position>(character.head, "position");
    if (head && head_at)
      in_sight(K::faces, drawn_box(*head, *head_at, view));
  }
  // The small things of the room a player can point at, drawn: those a name
  // would hide most of.
  for (const auto& [id, label] : content.handle_map("label"))
    if (auto image = content.request<Image>(label->entity(), "image"); image && image->on() && image->alpha() > 0)
      if (auto at = content.request<Component::Position>(label->entity(), "position"); at && !at->is_interface())
        if (const Box drawn = drawn_box(*image, *at, view); drawn.ymax - drawn.ymin <= small_thing * scale)
          of(K::things).push_back(drawn);
  // The mouse pointer's pictures: the pointer and the item it holds. An
  // exit's arrow is the end of its name, which hangs on it.
  if (content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE) == Input_mode::mouse)
  {
    const std::string state = content.value<Component::Simple<std::string>>("Cursor", "state", "");
    for (const char* pointer : {"Cursor", "Selected_object"})
      if (auto image = Component::cast<Image>(content.request<Component::Base>(pointer, "image"));
          image && image->on() && (pointer != std::string_view("Cursor") || !state.starts_with("goto_")))
        if (auto at = content.request<Component::Position>(pointer, "position"))
          of(K::pointer).push_back(drawn_box(*image, *at, view));
  }
  // The menu's panel, its texts, its link to the game's help page and the
  // game's version tag, where they are shown; and what a code lock's
  // close-up shows lit, the key under the pointer and the code entered so
  // far, which the player reads as the keys are pressed.
  for (const auto& [entity, kind] : {std::pair{"Support_button", K::buttons}, std::pair{"Support_text", K::buttons},
                                     std::pair{"Game_info", K::buttons}, std::pair{"Menu_background", K::panel},
                                     std::pair{"Code_hover", K::buttons}, std::pair{"Code_entry", K::buttons}})
    if (auto image = content.request<Image>(entity, "image"); image && image->on())
      if (auto at = content.request<Component::Position>(entity, "position"))
        of(kind).push_back(drawn_box(*image, at->value(), image->scale()));
  if (!of(K::panel).empty())
    if (auto menu = content.request<Component::Simple<std::string>>("Game", "current_menu"))
      if (auto tree = content.request<Component::Menu>(menu->value(), "menu"))
        tree->apply([&](const std::shared_ptr<Image>& image) {
          if (auto at = content.request<Component::Position>(image->entity(), "position"); at && image->on())
            of(K::buttons).push_back(drawn_box(*image, at->value(), image->scale()));
        });
}

void Layout_pass::turn(const Placing& placing)
{
  m_placing = placing;
  m_own.reset();
}

void Layout_pass::gather(std::span<const Tier> tiers)
{
  m_obstacles.clear();
  m_tier_count = 0;
  for (const Tier t : tiers)
  {
    if (t == 0)
      break;
    for (std::size_t k = 0; k < keep_off_kinds; ++k)
      if (t & (Tier(1) << k))
      {
        if (K(k) != K::things)
          m_obstacles.insert(m_obstacles.end(), m_kept[k].begin(), m_kept[k].end());
        else if (m_own)
          std::copy_if(m_kept[k].begin(), m_kept[k].end(), std::back_inserter(m_obstacles),
                       [&](const Box& b) { return !holds(b, *m_own); });
      }
    m_tier_ends[m_tier_count++] = m_obstacles.size();
  }
}

Ways Layout_pass::bounded(const Ways& ways) const
{
  Ways within = ways;
  within.farthest = std::min(ways.farthest, m_placing.farthest * m_scale);
  return within;
}

Vector Layout_pass::settle(std::span<const Box> things, const Ways& ways, const Vector& previous)
{
  gather(m_placing.tiers);
  return m_rule.settle(things, m_obstacles, std::span<const std::size_t>(m_tier_ends.data(), m_tier_count),
                       bounded(ways), previous);
}

bool Layout_pass::clear(std::span<const Box> things, const Vector& move, std::size_t tiers)
{
  gather(std::span<const Tier>(m_placing.tiers).first(tiers));
  return m_rule.clear(things, move, m_obstacles);
}

bool Layout_pass::clear_of_texts(const Box& box)
{
  const Tier every_text[] = {texts};
  gather(every_text);
  return m_rule.clear(std::span<const Box>(&box, 1), Vector(0, 0), m_obstacles);
}

std::optional<Vector> Layout_pass::free_place(const Box& home, std::size_t tiers, const Box& reach)
{
  gather(std::span<const Tier>(m_placing.tiers).first(tiers));
  // A box clear of rectangles, where one is, has a place with its left
  // edge on the area's, on the reach's or one gap right of an obstacle, or
  // its right edge likewise; and so with its top or bottom: those are
  // tried, the nearest to home kept.
  const double gap = m_rule.gap();
  const Box& area = m_rule.area();
  const double w = home.xmax - home.xmin;
  const double h = home.ymax - home.ymin;
  m_xs.assign({area.xmin, area.xmax - w});
  m_ys.assign({area.ymin, area.ymax - h});
  if (std::isfinite(reach.xmin))
    m_xs.insert(m_xs.end(), {home.xmin + reach.xmin, home.xmin + reach.xmax});
  if (std::isfinite(reach.ymin))
    m_ys.insert(m_ys.end(), {home.ymin + reach.ymin, home.ymin + reach.ymax});
  for (const Box& o : m_obstacles)
  {
    m_xs.insert(m_xs.end(), {o.xmax + gap, o.xmin - gap - w});
    m_ys.insert(m_ys.end(), {o.ymax + gap, o.ymin - gap - h});
  }
  std::optional<Vector> best;
  double nearest = 0;
  const std::span<const Box> piece(&home, 1);
  for (const double x : m_xs)
    for (const double y : m_ys)
    {
      const Vector move(x - home.xmin, y - home.ymin);
      const double distance = move.length();
      const bool within = move.x() >= reach.xmin && move.x() <= reach.xmax && move.y() >= reach.ymin
                          && move.y() <= reach.ymax;
      if (within && distance <= m_placing.farthest * m_scale && (!best || distance < nearest)
          && m_rule.clear(piece, move, m_obstacles))
      {
        best = move;
        nearest = distance;
      }
    }
  return best;
}

} // namespace Tavlin::System
