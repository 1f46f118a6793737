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


// The height of a row of the dialog's choices, each choice this tall, read
// down columns of this many rows: that of its tallest choice.
double choice_row_height(std::span<const double> heights, std::size_t row, std::size_t rows)
{
  double tallest = 0;
  for (std::size_t n = row; n < heights.size(); n += rows)
    tallest = std::max(tallest, heights[n]);
  return tallest;
}

// The height of the dialog choices' band, each choice this tall, in this
// many columns read down.
double choices_height(std::span<const double> heights, std::size_t columns)
{
  const std::size_t rows = (heights.size() + columns - 1) / columns;
  double total = 2 * Choice_band::margin;
  for (std::size_t row = 0; row < rows; ++row)
    total += choice_row_height(heights, row, rows);
  return total;
}

// The width of each column of the dialog choices' band in so many columns.
double column_width(std::size_t columns)
{
  return (screen_width - 2 * Choice_band::margin - double(columns - 1) * Choice_band::column_gap) / double(columns);
}

// The sizes a text of the interface may take where it has no room at its
// own, as fractions of it: the player's size first, then each smaller size
// of the settings down to the normal size's, never below it (at Tiny, its
// own alone).
struct Text_sizes
{
  std::array<double, Config::interface_sizes.size()> factors{};
  std::size_t count = 0;
  const double* begin() const { return factors.data(); }
  const double* end() const { return factors.data() + count; }
};

Text_sizes text_sizes(int player)
{
  Text_sizes sizes;
  sizes.factors[sizes.count++] = 1;
  for (auto size = Config::interface_sizes.rbegin(); size != Config::interface_sizes.rend(); ++size)
    if (size->setting < player && size->setting >= Config::normal_interface_size)
      sizes.factors[sizes.count++] = double(size->setting) / player;
  return sizes;
}

} // namespace

// Where the image is drawn on the screen, at the point and this scale.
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

// The registry of placed things, in the order the pass places them, each
// with what it keeps clear of: first every text and what else it must not
// cover, then what it keeps clear of where a move allows. What a kind names
// but is placed after it is not there yet. What the player did not open
// keeps off the faces; the action selector, opened by the player to choose
// from, comes first and keeps off nothing: it may stand over faces, and
// what else is shown keeps off it or waits. The action selector's kind places a bag item's verbs
// too, the names' kind the names of the bag's items; docs/authoring.md
// names them in this order.
const Placed_kind Interface::placed_kinds[] = {
  {"the action selector", &Interface::place_selector, {0, 0}},
  {"lines of talk", &Interface::place_lines_of_talk, {texts | tier({K::faces}), 0}},
  {"the lock's result", &Interface::place_code_result, {texts, 0}},
  {"dialog choices", &Interface::place_dialog_choices, {texts | tier({K::faces}), 0}},
  {"notifications", &Interface::place_notifications, {texts | tier({K::panel, K::buttons}), tier({K::faces})}},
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

Vector Interface::Layout::settle(std::span<const Box> things, const Ways& ways, const Vector& previous)
{
  gather(kind->tiers);
  return rule.settle(things, obstacles, std::span<const std::size_t>(tier_ends.data(), tier_count), ways, previous);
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
      if ((!best || distance < nearest) && rule.clear(piece, move, obstacles))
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
  // The menu's link to the game's help page and the menu's panel, where
  // they are shown.
  for (const auto& [entity, kind] : {std::pair{"Support_button", K::buttons}, std::pair{"Support_text", K::buttons},
                                     std::pair{"Menu_background", K::panel}})
    if (auto image = m_content.request<Image>(entity, "image"); image && image->on())
      if (auto at = m_content.request<Component::Position>(entity, "position"))
        L.of(kind).push_back(drawn_box(*image, at->value(), image->scale()));

  for (const Placed_kind& kind : placed_kinds)
  {
    L.kind = &kind;
    (this->*kind.place)();
  }
  L.kind = nullptr;
  cut_fades_under_texts();
}

// A fade is the moment of a change: the text placed now does not wait for
// it, and no text is drawn over another even for that moment, so a copy
// fading where a text now stands is taken away at once.
void Interface::cut_fades_under_texts()
{
  Layout& L = *m_layout;
  if (L.fading.empty())
    return;
  const Tier every_text[] = {texts};
  L.gather(every_text);
  const View frame_view = view();
  std::erase_if(L.fading, [&](const std::shared_ptr<Image>& copy) {
    const std::string& entity = copy->entity();
    auto image = m_content.request<Image>(entity, "image");
    auto at = m_content.request<Component::Position>(entity, "position");
    if (image != copy || !at)
      return true;
    const Box box = drawn_box(*image, *at, frame_view);
    if (L.rule.clear(std::span<const Box>(&box, 1), Vector(0, 0), L.obstacles))
      return false;
    remove(entity, "animation", true);
    remove(entity, "position", true);
    remove(entity, "image", true);
    return true;
  });
}

void Interface::place_lines_of_talk()
{
  Layout& L = *m_layout;
  auto home = m_content.request<Absolute>("Comment", "home");
  auto at = m_content.request<Absolute>("Comment", "position");
  // The lines as the logic made them: their pictures, their scale and their
  // places under the first; made anew, measured anew.
  static thread_local std::string line;
  std::size_t count = 0;
  for (; home && at; ++count)
  {
    line.assign("Comment_").append(std::to_string(count));
    auto image = m_content.request<Image>(line, "image");
    auto position = m_content.request<Relative>(line, "position");
    if (!image || !position)
      break;
    if (L.talk.size() <= count)
      L.talk.resize(count + 1);
    Layout::Talk_line& said = L.talk[count];
    if (said.image.lock() != image || said.position.lock() != position)
      said = {image, position, image->scale(), position->offset()};
  }
  L.pieces.clear();
  if (count == 0 || !std::any_of(L.talk.begin(), L.talk.begin() + std::ptrdiff_t(count), [](const auto& said) {
        auto image = said.image.lock();
        return image && image->on() && image->alpha() != 0;
      }))
  {
    L.line_move = Vector(Point::invalid());
    return;
  }
  // Said above the speaker: the last line stays there whatever their size.
  const double foot = home->value().y() + L.talk[count - 1].offset.y();
  auto lay = [&](double size) {
    L.pieces.clear();
    for (std::size_t i = 0; i < count; ++i)
    {
      const Layout::Talk_line& said = L.talk[i];
      auto image = said.image.lock();
      if (!image->on() || image->alpha() == 0)
        continue;
      const Point top(home->value().x(), foot - (foot - home->value().y()) * size);
      L.pieces.push_back(drawn_box(*image, top + said.offset * size, said.scale * size));
    }
  };
  // Up, left or right off the faces: the speaker stands below. Where no
  // place is clear at their size, the lines all shrink together, down to the
  // normal size's at most.
  const Ways ways{.down = false};
  double size = 1;
  Vector move;
  for (const double factor : text_sizes(interface_size()))
  {
    size = factor;
    lay(size);
    move = L.settle(L.pieces, ways, L.line_move);
    if (L.clear(L.pieces, move, 1))
      break;
  }
  L.line_move = move;
  for (std::size_t i = 0; i < count; ++i)
  {
    const Layout::Talk_line& said = L.talk[i];
    auto image = said.image.lock();
    if (image->scale() != said.scale * size)
      image->set_scale(said.scale * size);
    if (auto position = said.position.lock(); position->offset() != said.offset * size)
      position->set(said.offset * size);
  }
  const Point target = Point(home->value().x(), foot - (foot - home->value().y()) * size) + move;
  if (at->value() != target)
    at->set(target);
  for (const Box& piece : L.pieces)
    L.of(K::lines).push_back(moved(piece, move));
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

void Interface::place_dialog_choices()
{
  Layout& L = *m_layout;
  auto band = m_content.request<Image>("Dialog_choice_background", "image");
  auto choices = m_content.request<Component::Vector>("Dialog", "choices");
  if (!band || !band->on() || !choices || choices->value().empty())
    return;
  // The room below the lowest face and line of talk on screen, and above
  // the highest.
  double lowest = 0;
  double highest = screen_height;
  L.gather(L.kind->tiers);
  for (const Box& thing : L.obstacles)
    if (thing.ymax > 0 && thing.ymin < screen_height && thing.xmax > 0 && thing.xmin < screen_width)
    {
      lowest = std::max(lowest, thing.ymax + L.rule.gap());
      highest = std::min(highest, thing.ymin - L.rule.gap());
    }
  const double below = screen_height - lowest;
  const double above = std::max(highest, 0.0);
  const std::size_t count = choices->value().size();
  auto image = [&](std::size_t n, const char* version) {
    return m_content.get<Image>(choice_line(n, version), "image");
  };
  // Laid out anew when the choices are new or their band no longer fits
  // its room; kept while it fits, so that a face bobbing near them leaves
  // them be.
  const double drawn_band = band->height() * band->scale();
  if (L.choice_band.lock() != band || drawn_band > (L.choices_above ? above : below) + 0.5)
    fit_dialog_choices(below, above);
  L.choice_band = band;
  L.choice_heights.clear();
  for (std::size_t n = 0; n < count; ++n)
    L.choice_heights.push_back(image(n, "_off")->height() * image(n, "_off")->scale());
  if (L.choices_scroll)
    scroll_dialog_choices(L.choices_above ? above : below);
  else
    L.choice_scrolls = 0;
  const std::size_t first = L.choices_scroll ? L.choice_first : 0;
  const std::size_t shown = L.choices_scroll ? L.choices_shown : count;
  const std::span<const double> heights = std::span<const double>(L.choice_heights).subspan(first, shown);

  const std::size_t columns = L.choice_columns;
  const std::size_t rows = (shown + columns - 1) / columns;
  const double band_bottom = L.choices_above ? std::ceil(choices_height(heights, columns)) : screen_height;
  const double width = column_width(columns);
  // Row by row up from the band's bottom, each as tall as its tallest
  // choice, the choices of a row level with its top (a short one beside the
  // first line of a long one), each hung by its bottom-left corner on whole
  // pixels; the band reaches the margin above the top row.
  double bottom = band_bottom - Choice_band::margin;
  for (std::size_t row = rows; row-- > 0;)
  {
    const double tallest = choice_row_height(heights, row, rows);
    for (std::size_t column = 0; column < columns; ++column)
    {
      const std::size_t n = column * rows + row;
      if (n >= shown)
        continue;
      const Point at(Choice_band::margin + double(column) * (width + Choice_band::column_gap),
                     std::trunc(bottom - (tallest - heights[n])));
      for (const char* version : {"_off", "_on"})
        place<Absolute>(choice_line(first + n, version), at, [](const Absolute&) { return true; }, at, true);
    }
    bottom = std::trunc(bottom - tallest);
  }
  const double height = band_bottom - bottom + Choice_band::margin;
  if (std::abs(drawn_band - height) > 0.5)
    L.choice_band = size_choice_band(int(height));
  const Point band_at(0, band_bottom);
  place<Absolute>("Dialog_choice_background", band_at, [](const Absolute&) { return true; }, band_at, true);
  // The marks that say more lie earlier or later, at the band's right end.
  for (const auto& [mark, up] : scroll_marks)
    if (m_content.request<Image>(mark, "image"))
    {
      const Point at(screen_width - Choice_band::margin, up ? band_bottom - height + Choice_band::margin : band_bottom - Choice_band::margin);
      place<Absolute>(mark, at, [](const Absolute&) { return true; }, at, true);
    }
  show_dialog_choices(true);
  L.of(K::choices).push_back(Box{0, band_bottom - height, screen_width, band_bottom});
}

void Interface::scroll_dialog_choices(double room)
{
  Layout& L = *m_layout;
  const std::vector<double>& heights = L.choice_heights;
  const std::size_t count = heights.size();
  const double inner = room - 2 * Choice_band::margin;
  // The first that still fills the band down to the last choice: the
  // scroll stops there.
  std::size_t latest = count - 1;
  for (double h = heights[latest]; latest > 0 && h + heights[latest - 1] <= inner;)
    h += heights[--latest];
  const long wanted = long(L.choice_first) + L.choice_scrolls;
  L.choice_scrolls = 0;
  std::size_t first = std::size_t(std::clamp(wanted, 0L, long(latest)));
  auto last_from = [&](std::size_t from) {
    std::size_t last = from + 1;
    for (double h = heights[from]; last < count && h + heights[last] <= inner; h += heights[last++])
      ;
    return last;
  };
  // The pad has no other way to scroll: the choice it lights comes into
  // view.
  if (input_mode() == Input_mode::gamepad)
    if (auto lit = m_content.request<Component::Simple<int>>("Interface", "active_dialog_item");
        lit && lit->value() >= 0 && std::size_t(lit->value()) < count)
    {
      const std::size_t n = std::size_t(lit->value());
      first = std::min(first, n);
      while (last_from(first) <= n)
        ++first;
    }
  L.choice_first = first;
  L.choices_shown = last_from(first) - first;
}

namespace
{

// The dialog's choices wrapped to a width: their texts (lines apart), each
// one's height and the widest line (wrapping leaves a word whole), in the
// font's pixels. A text's picture breaks its lines at the screen's width in
// those pixels: they are wrapped there too.
struct Wrapped_choices
{
  const Component::Font& font;
  const std::vector<std::string>& said;
  std::vector<std::string> texts;
  std::vector<double>& heights;

  // At scale k in columns of this width.
  double wrap(double k, double width)
  {
    double widest = 0;
    texts.resize(said.size());
    heights.resize(said.size());
    for (std::size_t n = 0; n < said.size(); ++n)
    {
      texts[n].clear();
      const std::vector<std::string> lines = font.wrapped(said[n], std::min(width / k, screen_width));
      for (const std::string& line : lines)
      {
        texts[n].append(texts[n].empty() ? "" : "\n").append(line);
        widest = std::max(widest, double(font.width(line)));
      }
      heights[n] = double(lines.size()) * font.line_skip() * k;
    }
    return widest;
  }
  // At scale k in one column of this width, or smaller where a word is
  // wider than the screen: the only place where they go below the normal
  // size's. The scale they take.
  double one_column(double k, double width)
  {
    const double widest = wrap(k, width);
    if (widest * k <= width)
      return k;
    wrap(width / widest, width);
    return width / widest;
  }
};

} // namespace

bool Interface::fit_choices_as(double size, std::size_t columns, double room)
{
  Layout& L = *m_layout;
  const std::vector<std::string>& choices = m_content.value<Component::Vector>("Dialog", "choices");
  if (columns > choices.size())
    return false;
  std::vector<std::string> said;
  for (const std::string& choice : choices)
    said.push_back(locale(choice));
  Wrapped_choices wrapped{*m_content.get<Component::Font>("Dialog", "font"), said, {}, L.choice_heights};
  const double width = column_width(columns);
  double k = dialog_text_scale * interface_scale() * size;
  if (columns == 1)
    k = wrapped.one_column(k, width);
  else if (wrapped.wrap(k, width) * k > width)
    return false;
  if (choices_height(L.choice_heights, columns) > room)
    return false;
  for (std::size_t n = 0; n < choices.size(); ++n)
    make_choice(n, wrapped.texts[n], k);
  for (const auto& [mark, up] : scroll_marks)
    remove(mark, "image", true);
  L.choice_size = size;
  L.choice_columns = columns;
  return true;
}

void Interface::fit_dialog_choices(double below, double above)
{
  Layout& L = *m_layout;
  L.choices_scroll = false;
  // The choices offered after others in the same room take their place
  // and arrangement, where they fit there: a conversation's choices, and
  // the next conversation's, do not jump about.
  const std::string room = m_content.value<Text>("Game", "current_room", "");
  const std::size_t count = m_content.value<Component::Vector>("Dialog", "choices").size();
  if (room == L.choices_room && interface_size() == L.choices_interface_size
      && fit_choices_as(L.choice_size, std::min(L.choices_kept_columns, count), L.choices_above ? above : below))
    return;
  // Else one size for all: the interface size's, in as few columns as
  // hold every word, below the faces; else at each smaller size down to the
  // normal size's; else so above the faces.
  const Text_sizes sizes = text_sizes(interface_size());
  for (const bool top : {false, true})
    for (const double factor : sizes)
      for (std::size_t columns = 1; columns <= count; ++columns)
        if (fit_choices_as(factor, columns, top ? above : below))
        {
          L.choices_above = top;
          L.choices_kept_columns = columns;
          L.choices_room = room;
          L.choices_interface_size = interface_size();
          return;
        }
  // Nowhere whole: in one column at the smallest size allowed, where more
  // of them show, scrolling; beside the marks that say that more lie
  // earlier or later. The next choices are fitted anew.
  L.choices_room.clear();
  const std::vector<std::string>& choices = m_content.value<Component::Vector>("Dialog", "choices");
  std::vector<std::string> said;
  for (const std::string& choice : choices)
    said.push_back(locale(choice));
  Wrapped_choices wrapped{*m_content.get<Component::Font>("Dialog", "font"), said, {}, L.choice_heights};
  const double k = dialog_text_scale * interface_scale() * sizes.factors[sizes.count - 1];
  const double k_normal = k / dialog_text_scale;
  const int mark_width = int(std::lround(Choice_band::scroll_mark_width * k_normal));
  const int mark_height = int(std::lround(Choice_band::scroll_mark_height * k_normal));
  L.choices_scroll = true;
  L.choices_above = above > below;
  L.choice_columns = 1;
  const double width = screen_width - 2 * Choice_band::margin - mark_width - Choice_band::column_gap;
  double fitted = wrapped.one_column(k, width);
  // A choice that alone is taller than the band's room is the other place
  // where they go below the normal size's: all as small as it needs, so
  // that it shows whole off the faces and the lines. (Its lines stay as
  // they are: the picture breaks them at the screen's width whatever the
  // scale.)
  const double inner = std::max(above, below) - 2 * Choice_band::margin;
  if (const double tallest = *std::max_element(L.choice_heights.begin(), L.choice_heights.end());
      inner > 0 && tallest > inner)
    fitted = wrapped.one_column(fitted * std::floor(inner / tallest * 1000) / 1000, width);
  for (std::size_t n = 0; n < choices.size(); ++n)
    make_choice(n, wrapped.texts[n], fitted);
  for (const auto& [mark, up] : scroll_marks)
  {
    auto image = m_content.set<Image>(mark, "image", Third_party::SDL::create_triangle(mark_width, mark_height, up),
                                      Depth::speech, Collision_type::BOX);
    image->set_relative_origin(1, up ? 0 : 1);
    image->on() = false;
  }
}

void Interface::place_notifications()
{
  Layout& L = *m_layout;
  const bool cutscene = status()->is(Status::cutscene);
  // In the order of their numbers.
  L.notices.clear();
  static thread_local std::string back_name;
  for (const auto& [id, notification] : components("notification"))
  {
    back_name.assign(notification->entity()).append("_back");
    auto back = m_content.request<Image>(back_name, "image");
    auto at = m_content.request<Absolute>(back_name, "position");
    auto group = m_content.request<Component::Group>(notification->entity(), "group");
    if (back && at && group)
      L.notices.push_back({notification_number(notification->entity()), back.get(), at.get(), group.get()});
  }
  std::sort(L.notices.begin(), L.notices.end(),
            [](const Layout::Notice& a, const Layout::Notice& b) { return a.number < b.number; });
  if (L.notice_moves.size() < L.notices.size())
    L.notice_moves.resize(L.notices.size(), {-1, Vector(Point::invalid())});
  // Stacked from their corner, each the interface's margin past the one
  // before; down (in a cutscene up) or aside where a face, a line of talk
  // or a button is in the way.
  double next = cutscene ? screen_height - screen_margin : screen_margin;
  const Ways ways{.up = cutscene, .down = !cutscene, .left = false, .right = true};
  for (std::size_t n = 0; n < L.notices.size(); ++n)
  {
    const Image& back = *L.notices[n].back;
    const double height = back.height() * back.scale();
    const Point home(screen_margin, cutscene ? next - height : next);
    const Box home_box = drawn_box(back, home, back.scale());
    // Where this notification was left, not another that stood there.
    auto& [number, left] = L.notice_moves[n];
    const std::span<const Box> box(&home_box, 1);
    const Vector previous = number == L.notices[n].number ? left : Vector(Point::invalid());
    Vector move = L.settle(box, ways, previous);
    // Where the stack's ways hold no place clear of the texts and the faces
    // (a band of choices across the top, faces below it, a notice of many
    // lines), the nearest place anywhere that is; then the nearest clear of
    // the texts alone: a notice is there to be read, and a face covered for
    // a few seconds hides less than a notice that never shows.
    for (const std::size_t tiers : {most_tiers, std::size_t(1)})
      if (!L.clear(box, move, tiers))
        if (const auto free = L.free_place(home_box, tiers))
        {
          move = *free;
          break;
        }
    // Without a place clear of every text it waits unseen (the next ones
    // stack as if it were there) until it has one.
    const bool hidden = !L.clear(box, move, 1);
    if (L.notices[n].back->on() == hidden)
      L.notices[n].group->apply([hidden](const std::shared_ptr<Image>& image) { image->on() = !hidden; });
    number = L.notices[n].number;
    left = move;
    const Point target = home + move;
    if (L.notices[n].at->value() != target)
      L.notices[n].at->set(target);
    const Box placed = moved(home_box, move);
    if (!hidden)
      L.of(K::notices).push_back(placed);
    next = cutscene ? placed.ymin - screen_margin : placed.ymax + screen_margin;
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
