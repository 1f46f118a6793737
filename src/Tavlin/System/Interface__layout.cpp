// The interface's layout. Once a frame, after the world has moved (the
// animation system has walked the characters and moved the camera) and
// before the frame is drawn, one pass places every thing of the interface
// that must keep clear of something, in this order, each clear of what was
// placed before it:
//
// 1. notifications, stacked down from the top-left corner (up from the
//    bottom-left in a cutscene);
// 2. lines of talk, off the faces: up, left or right (below stands the
//    speaker);
// 3. the code lock's result, on the lock's own picture, in the room its
//    buttons leave;
// 4. the dialog's choices, in a band below every face, in as many columns
//    as that takes;
// 5. the action selector or a bag item's verbs, around their object's
//    point, no further from it than their own size: off the faces, the
//    lines, the bag's tab and the screen's edges, nothing else; the bag's
//    verbs never down over the bar;
// 6. the labels of the room's objects (up or down, over their object) and
//    of the bag's items (up), off the faces, the lines, the bodies and each
//    other, or unseen until they can be;
// 7. the gamepad's hints, from their corner, off the faces and the lines.
//
// Faces and lines of talk are what nothing may cover; what else a thing
// keeps clear of (the bag's tab, what was placed before) it keeps clear of
// where a move allows it, the least important given up first. Every move follows one
// rule (Placement::settle): a thing stays at home when it is clear there;
// else where it was left, while that is still clear; else it takes the
// least move that clears it, along the ways that keep it beside its object.
// All keep one gap from what they clear, and the screen's margin. Positions
// are set in place, so that what hangs on them follows and a still frame
// stores and allocates nothing.
#include "Interface__layout.hpp"

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Tavlin::System
{

namespace
{

using Image = Component::Image;
using Absolute = Component::Absolute_position;
using Relative = Component::Relative_position;
using Text = Component::Simple<std::string>;

// The dialog's choices keep this far from the screen's edges and the band's
// top, and their columns this far apart.
constexpr double choice_margin = 24;
constexpr double choice_column_gap = 48;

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

// The number at the end of an entity's name (Notification_3), 0 without one.
int trailing_number(std::string_view entity)
{
  const std::size_t at = entity.rfind('_');
  int n = 0;
  if (at != std::string_view::npos)
    std::from_chars(entity.data() + at + 1, entity.data() + entity.size(), n);
  return n;
}

} // namespace

Point notification_corner(int n, bool cutscene, double scale)
{
  // A notification is a label's height tall; they keep the interface's
  // margin from the screen's edges and from each other.
  const double height = label_height * scale;
  return Point(screen_margin, cutscene ? std::trunc(screen_height - (screen_margin + height) * (n + 1))
                                       : std::trunc(screen_margin * (n + 1) + height * n));
}

void Interface::lay_out()
{
  Layout& L = *m_layout;
  const double s = interface_scale();
  const View frame_view = view();
  L.rule.reset(Box{screen_margin, screen_margin, screen_width - screen_margin, screen_height - screen_margin},
               clear_gap * s);

  // The characters drawn in the room: a head and a body each, whether the
  // head is shown or the walking sheet draws it (its place is kept then).
  L.faces.clear();
  L.bodies.clear();
  static thread_local std::string part;
  for (const auto& [id, group] : m_content.handle_map("group"))
  {
    part.assign(id.entity()).append("_body");
    auto body = m_content.request<Image>(part, "image");
    auto body_at = m_content.request<Component::Position>(part, "position");
    if (!body || !body->on() || !body_at)
      continue;
    L.bodies.push_back(drawn_box(*body, *body_at, frame_view));
    part.assign(id.entity()).append("_head");
    auto head = m_content.request<Image>(part, "image");
    auto head_at = m_content.request<Component::Position>(part, "position");
    if (head && head_at)
      L.faces.push_back(drawn_box(*head, *head_at, frame_view));
  }
  L.lines.clear();
  L.placed.clear();
  L.tab = bag_tab(m_content.get<Component::Position>("Inventory", "origin")->value().y());

  place_notifications();
  place_lines_of_talk();
  place_code_result();
  place_dialog_choices();
  if (!selector_is_hints())
    place_selector();
  place_labels();
  if (selector_is_hints())
    place_selector();
}

void Interface::place_notifications()
{
  Layout& L = *m_layout;
  const double s = interface_scale();
  const bool cutscene = status()->is(Status::cutscene);
  static thread_local std::string back_name;
  for (const auto& [id, notification] : components("notification"))
  {
    back_name.assign(notification->entity()).append("_back");
    auto back = m_content.request<Image>(back_name, "image");
    auto at = m_content.request<Absolute>(back_name, "position");
    if (!back || !at)
      continue;
    const Point corner = notification_corner(trailing_number(notification->entity()), cutscene, s);
    if (at->value() != corner)
      at->set(corner);
    L.placed.push_back(drawn_box(*back, at->value(), back->scale()));
  }
}

void Interface::place_lines_of_talk()
{
  Layout& L = *m_layout;
  auto home = m_content.request<Absolute>("Comment", "home");
  auto at = m_content.request<Absolute>("Comment", "position");
  L.pieces.clear();
  static thread_local std::string line;
  for (std::size_t i = 0; home && at; ++i)
  {
    line.assign("Comment_").append(std::to_string(i));
    auto image = m_content.request<Image>(line, "image");
    auto position = m_content.request<Relative>(line, "position");
    if (!image || !position)
      break;
    if (image->on() && image->alpha() != 0)
      L.pieces.push_back(drawn_box(*image, home->value() + position->offset(), image->scale()));
  }
  if (L.pieces.empty())
  {
    L.line_move = Vector(Point::invalid());
    return;
  }
  // Off the faces always; off the notifications where a move allows.
  L.obstacles.assign(L.faces.begin(), L.faces.end());
  L.obstacles.insert(L.obstacles.end(), L.placed.begin(), L.placed.end());
  const Vector move = L.rule.settle(L.pieces, L.obstacles, {L.faces.size()},
                                    Ways{.up = true, .down = false, .left = true, .right = true}, L.line_move);
  L.line_move = move;
  const Point target = home->value() + move;
  if (at->value() != target)
    at->set(target);
  for (const Box& piece : L.pieces)
  {
    L.lines.push_back(moved(piece, move));
    L.placed.push_back(L.lines.back());
  }
}

void Interface::place_code_result()
{
  auto result = m_content.request<Image>("Code_result", "image");
  auto window = m_content.request<Image>("Game", "window");
  auto code = m_content.request<Component::Code>("Game", "code");
  if (!result || !result->on() || !window || !code || code->buttons().empty())
    return;
  auto at = m_content.get<Component::Position>("Code_result", "position");
  const double k = window->scale();
  const Box lock = drawn_box(*window, m_content.get<Component::Position>(window->entity(), "position")->value(), k);
  Box keys{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const auto& b : code->buttons())
    keys = Box{std::min(keys.xmin, lock.xmin + b.x * k), std::min(keys.ymin, lock.ymin + b.y * k),
               std::max(keys.xmax, lock.xmin + (b.x + b.w) * k), std::max(keys.ymax, lock.ymin + (b.y + b.h) * k)};
  // The room beside the keys on the lock's picture, each side's strip; the
  // result stands in the one where it is drawn largest, at most at its own
  // size, and over the middle of the picture when no strip holds it at half.
  const double gap = m_layout->rule.gap();
  const Box strips[] = {{lock.xmin, lock.ymin, lock.xmax, keys.ymin},
                        {lock.xmin, keys.ymax, lock.xmax, lock.ymax},
                        {lock.xmin, lock.ymin, keys.xmin, lock.ymax},
                        {keys.xmax, lock.ymin, lock.xmax, lock.ymax}};
  auto fit = [&](const Box& room) {
    return std::min({1.0, (room.xmax - room.xmin - 2 * gap) / result->width(),
                     (room.ymax - room.ymin - 2 * gap) / result->height()});
  };
  Box best = lock;
  double scale = 0;
  for (const Box& strip : strips)
    if (const double f = fit(strip); f > scale)
    {
      best = strip;
      scale = f;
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
}

void Interface::place_dialog_choices()
{
  Layout& L = *m_layout;
  auto band = m_content.request<Image>("Dialog_choice_background", "image");
  auto choices = m_content.request<Component::Vector>("Dialog", "choices");
  if (!band || !band->on() || !choices || choices->value().empty())
    return;
  const double s = interface_scale();
  // The band keeps below the lowest face on screen.
  double lowest_face = 0;
  for (const Box& face : L.faces)
    if (face.ymax > 0 && face.ymin < screen_height && face.xmax > 0 && face.xmin < screen_width)
      lowest_face = std::max(lowest_face, face.ymax + L.rule.gap());
  const double room = screen_height - lowest_face;

  auto image = [&](std::size_t n, const char* version) {
    return m_content.get<Image>(choice_line(n, version), "image");
  };
  // Each choice as large as it is drawn in one column: a quarter under the
  // interface's size, narrowed to the screen's width.
  const std::size_t count = choices->value().size();
  const double widest = screen_width - 2 * choice_margin;
  auto natural = [&](const Image& text) { return std::min(0.75 * s, widest / text.width()); };
  double line_height = 0;
  for (std::size_t n = 0; n < count; ++n)
  {
    auto text = image(n, "_off");
    line_height = std::max(line_height, text->height() * natural(*text));
  }
  // As few columns as fit the room under the faces, the choices read down
  // each column; when even a row of them all does not fit, they shrink.
  std::size_t columns = 1;
  std::size_t rows = count;
  auto height_of = [&](std::size_t r) { return double(r) * line_height + 2 * choice_margin; };
  while (columns < count && height_of(rows) > room)
  {
    ++columns;
    rows = (count + columns - 1) / columns;
  }
  const double shrink = std::clamp((room - 2 * choice_margin) / (double(rows) * line_height), 0.5, 1.0);
  const double column_width = (widest - double(columns - 1) * choice_column_gap) / double(columns);
  const double row_height = line_height * shrink;
  // Row by row up from the bottom, each line hung by its bottom-left corner
  // on whole pixels; the band reaches the margin above the top row.
  double bottom = screen_height - choice_margin;
  for (std::size_t row = rows; row-- > 0;)
  {
    for (std::size_t column = 0; column < columns; ++column)
    {
      const std::size_t n = column * rows + row;
      if (n >= count)
        continue;
      const Point at(choice_margin + double(column) * (column_width + choice_column_gap), bottom);
      for (const char* version : {"_off", "_on"})
      {
        auto text = image(n, version);
        text->set_scale(std::min(natural(*text) * shrink, column_width / text->width()));
        place<Absolute>(choice_line(n, version), at, [](const Absolute&) { return true; }, at, true);
      }
    }
    bottom = std::trunc(bottom - row_height);
  }
  const int band_height = int(screen_height - bottom + choice_margin);
  if (band->height() != band_height)
    size_choice_band(band_height);
  L.placed.push_back(Box{0, screen_height - band_height, screen_width, screen_height});
}

bool Interface::selector_is_hints() const
{
  return m_selector_type == Selector_type::GAMEPAD_IDLE || m_selector_type == Selector_type::OK_CANCEL
         || m_selector_type == Selector_type::OK_CONTINUE || m_selector_type == Selector_type::GAMEPAD_INVENTORY;
}

void Interface::place_selector()
{
  Layout& L = *m_layout;
  if (L.selector.empty())
    return;
  const bool hints = selector_is_hints();
  auto anchor = m_content.get<Absolute>(hints ? "Gamepad_hints" : "Action_selector", "position");
  const Point home = hints ? m_content.get<Component::Position>("Gamepad_action_selector", "position")->value()
                           : L.selector_home;
  L.pieces.clear();
  for (const Layout::Selector_piece& piece : L.selector)
    L.pieces.push_back(moved(piece.rest, Vector(home)));

  // Where a pointer chooses from it, a selector stays where it was first
  // placed: a click goes where the button was drawn. The pad's moves off a
  // face that comes under it.
  const bool stays = !hints && L.selector_placed && input_mode() != Input_mode::gamepad;
  Vector move = L.selector_move;
  if (!stays)
  {
    // Off the faces and the lines always, and the edges: nothing else moves a
    // selector away from its object. The selector keeps off the bag's tab
    // too, the hints where a move allows, with everything else placed before.
    L.obstacles.assign(L.faces.begin(), L.faces.end());
    L.obstacles.insert(L.obstacles.end(), L.lines.begin(), L.lines.end());
    if (!hints)
      L.obstacles.push_back(L.tab);
    const std::size_t hard = L.obstacles.size();
    if (hints)
    {
      L.obstacles.push_back(L.tab);
      L.obstacles.insert(L.obstacles.end(), L.placed.begin(), L.placed.end());
    }
    // Around an object, no further from it than its own size; a bag item's
    // verbs above their item, never over the bar. The hints, which belong
    // to no object, as far as they must.
    Ways ways;
    if (!hints)
    {
      const Box all = bounds(L.pieces);
      ways.furthest_x = all.xmax - all.xmin;
      ways.furthest_y = all.ymax - all.ymin;
    }
    if (m_selector_type == Selector_type::INVENTORY_CHOICE)
      ways.down = false;
    move = L.rule.settle(L.pieces, L.obstacles, {hard}, ways,
                         L.selector_placed ? L.selector_move : Vector(Point::invalid()));
  }
  // Buttons gliding out from the centre glide to where it now stands.
  if (const Vector shift(L.selector_move, move); shift != Vector(0, 0))
    for (Layout::Selector_piece& piece : L.selector)
      if (auto glide = piece.glide.lock())
      {
        glide->shift(shift);
        piece.anchor->set(piece.anchor->value() + shift);
      }
  L.selector_move = move;
  L.selector_placed = true;
  const Point target = home + move;
  if (anchor->value() != target)
    anchor->set(target);
  for (const Box& piece : L.pieces)
    L.placed.push_back(moved(piece, move));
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
  // A label's bob (half a wriggle each way) stays inside the gap it keeps.
  for (Layout::Label& label : L.labels)
  {
    label.done = !label.back || !label.back_place || !label.group;
    if (label.done)
      continue;
    const Point home = Layout::home_of(label, m_content);
    label.at_home = home;
    const Point centre = home + label.back_place->offset();
    const double half_width = label.back->width() * label.back->scale() / 2;
    const double half_height = label.back->height() * label.back->scale() / 2;
    label.home_box = Box{centre.x() - half_width, centre.y() - half_height, centre.x() + half_width,
                         centre.y() + half_height};
  }

  // Off the faces and the lines always; off the bodies and the names placed
  // before where a move allows, and off the tab and everything else placed
  // before where a move allows that too. A label on the bag's bar leaves the
  // bodies out: the bar hides the characters' legs under it.
  L.names.clear();
  auto obstacles_for = [&](const Layout::Label& label) {
    L.obstacles.assign(L.faces.begin(), L.faces.end());
    L.obstacles.insert(L.obstacles.end(), L.lines.begin(), L.lines.end());
    const std::size_t hard = L.obstacles.size();
    if (label.home != Label_home::bag_item)
      L.obstacles.insert(L.obstacles.end(), L.bodies.begin(), L.bodies.end());
    L.obstacles.insert(L.obstacles.end(), L.names.begin(), L.names.end());
    const std::size_t names = L.obstacles.size();
    L.obstacles.push_back(L.tab);
    L.obstacles.insert(L.obstacles.end(), L.placed.begin(), L.placed.end());
    return std::pair{hard, names};
  };
  // First the labels that are clear where they stand, in the order they were
  // made; then the others move, each past those placed before it.
  for (int round = 0; round < 2; ++round)
    for (Layout::Label& label : L.labels)
    {
      if (label.done)
        continue;
      const auto [hard, names] = obstacles_for(label);
      const std::span<const Box> box(&label.home_box, 1);
      // What a name must keep clear of to be seen: the faces, the lines, the
      // bodies and the other names.
      const auto kept = std::span<const Box>(L.obstacles).first(names);
      Vector move = L.rule.inward(box);
      if (round == 0 && !L.rule.clear(box, move, L.obstacles))
        continue;
      if (round == 1)
      {
        // Over or under its object; where that leaves it on a body or a
        // name, aside by no more than half its width, its object still
        // under it.
        Ways ways{.up = true, .down = label.home != Label_home::bag_item, .left = false, .right = false};
        move = L.rule.settle(box, L.obstacles, {hard, names}, ways, label.move);
        if (!L.rule.clear(box, move, kept))
        {
          ways.left = ways.right = true;
          ways.furthest_x = (label.home_box.xmax - label.home_box.xmin) / 2;
          if (const Vector aside = L.rule.settle(box, L.obstacles, {hard, names}, ways, label.move);
              L.rule.clear(box, aside, kept))
            move = aside;
        }
      }
      // Without such a place it waits unseen until it has one.
      const bool hidden = !L.rule.clear(box, move, kept);
      if (hidden != label.hidden)
      {
        label.hidden = hidden;
        label.group->apply([hidden](const std::shared_ptr<Image>& image) { image->on() = !hidden; });
      }
      label.move = move;
      label.done = true;
      const Point target = label.at_home + move;
      if (label.placed->value() != target)
        label.placed->set(target);
      if (!hidden)
        L.names.push_back(moved(label.home_box, move));
    }
  L.placed.insert(L.placed.end(), L.names.begin(), L.names.end());
}

} // namespace Tavlin::System
