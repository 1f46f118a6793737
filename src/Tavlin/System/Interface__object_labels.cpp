/*
 * Spreads overlapping labels in a room by small repeated pushes. It gathers the placeable labels
 * with a name and a state, puts each anchor back to its saved place, then alternates between
 * rebuilding the boxes inside the bounds and pushing touching pairs apart. It stops at the first
 * pass in which no pair pushes, or when the passes run out. The results are written straight into
 * the stored anchors.
 */
#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Conditional_base.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tavlin::System
{

namespace
{
using Absolute = Component::Absolute_position;
using Text = Component::Simple<std::string>;

// The spreading gives up after this many passes and keeps the last layout.
constexpr int spreading_passes = 100;

struct Spread_label
{
  std::shared_ptr<Absolute> anchor;
  // The place before any spreading, which the anchor returns to at the start of each run.
  std::shared_ptr<Absolute> backup;
  double width;
  Interface::Label_type shape;
  Box box;
  // Sum of this pass's pushes, applied only once every pair has been measured.
  Vector push;
};

// Anchor and box shift together, so the next edge check in bound() sees the corrected box.
void move(Spread_label& label, const Vector& by)
{
  label.anchor->set(label.anchor->value() + by);
  label.box.xmin += by.x();
  label.box.xmax += by.x();
  label.box.ymin += by.y();
  label.box.ymax += by.y();
}

// The label's box around its anchor, moved inside the room and the screen.
void bound(Spread_label& label, double m, double half_height, double room_width)
{
  const Point p = label.anchor->value();
  Box& b = label.box;
  b = Box{p.x() - m, p.y() - half_height, p.x() + m, p.y() + half_height};
  // With m 10, width 200 and the anchor at x 500, the box spans 290 to 510 for GOTO_RIGHT, 490 to
  // 710 for GOTO_LEFT and 390 to 610 otherwise.
  switch (label.shape)
  {
  case Interface::Label_type::GOTO_RIGHT:
    b.xmin -= label.width;
    break;
  case Interface::Label_type::GOTO_LEFT:
    b.xmax += label.width;
    break;
  default:
    b.xmin -= label.width / 2;
    b.xmax += label.width / 2;
  }
  if (b.xmin < m)
    move(label, Vector(m - b.xmin, 0));
  // Checked after the left edge, so a label too wide for the room ends up aligned to the right.
  if (b.xmax > room_width - m)
    move(label, Vector(room_width - m - b.xmax, 0));
  if (b.ymin < m)
    move(label, Vector(0, m - b.ymin));
  if (b.ymax > screen_height - m)
    move(label, Vector(0, screen_height - m - b.ymax));
}

// Pushes two touching or overlapping labels apart along the line between
// their centres, by the overlap's extent across that line.
bool push_apart(Spread_label& a, Spread_label& b)
{
  // Labels given the very same place are left together.
  if (a.backup->value() == b.backup->value())
    return false;
  const Box& p = a.box;
  const Box& r = b.box;
  if (r.xmin > p.xmax || p.xmin > r.xmax || r.ymin > p.ymax || p.ymin > r.ymax)
    return false;
  const Box overlap{std::max(p.xmin, r.xmin), std::max(p.ymin, r.ymin), std::min(p.xmax, r.xmax),
                    std::min(p.ymax, r.ymax)};
  Vector d(Point::center(p), Point::center(r));
  // Coincident centres give no direction to normalize.
  if (d.length() == 0)
    return false;
  d.normalize();
  // For centres side by side, d is (1, 0), and an overlap 30 wide and 10 high gives a push of (10,
  // 0).
  const Vector f((overlap.ymax - overlap.ymin) * d.x(), (overlap.xmax - overlap.xmin) * d.y());
  a.push = a.push + -f;
  b.push = b.push + f;
  return true;
}
} // namespace

void Interface::update_object_labels()
{
  if (!receive("Game", "new_room_loaded") && !signal("Interface", "force_refresh"))
    return;
  const double s = interface_scale();

  // Sorted by key: the layout never depends on the store's hash order.
  std::vector<Spread_label> labels;
  for (const auto& handle : snapshot("label"))
  {
    auto anchor = Component::cast<Absolute>(handle);
    if (!anchor)
      continue;
    const std::string& e = handle->entity();
    auto name = m_content.request<Text>(e, "name");
    auto state = m_content.request<Text>(e, "state");
    if (!name || !state || state->value().starts_with("inventory"))
      continue;

    // Every spreading starts again from the layout the game data gave.
    auto backup = m_content.request<Absolute>(e, "label_backup");
    // Saved once, before the first push; a later copy would take an already spread layout for the
    // given one.
    if (!backup)
      backup = m_content.set<Absolute>(e, "label_backup", anchor->value(), true);
    anchor->set(backup->value());

    // At scale 1 a name of size 10 is 10 * 16 + 50 = 210 wide, or 260 with an exit's extra 50.
    Spread_label label{anchor, backup, (double(locale(name->value()).size()) * 16 + 50) * s,
                       Label_type::PLAIN, {}, {}};
    if (auto right = m_content.request<Component::Boolean>(e + "_goto", "right"))
    {
      label.width += 50 * s;
      label.shape = right->value() ? Label_type::GOTO_RIGHT : Label_type::GOTO_LEFT;
    }
    labels.push_back(std::move(label));
  }
  if (labels.empty())
    return;

  auto background = m_content.request<Component::Image>("background", "image");
  const double room_width = background ? background->width() : screen_width;
  // Padding around each label and also the margin its box keeps from the edges.
  const double m = std::trunc(clear_gap * s);
  const double half_height = m + label_height / 2 * s;
  for (int left = spreading_passes; left > 0; --left)
  {
    for (Spread_label& label : labels)
      bound(label, m, half_height, room_width);
    bool changed = false;
    for (Spread_label& label : labels)
      label.push = Vector(0, 0);
    // push_apart() stands left of the ||, so an earlier change never skips a pair.
    for (std::size_t i = 0; i + 1 < labels.size(); ++i)
      for (std::size_t j = i + 1; j < labels.size(); ++j)
        changed = push_apart(labels[i], labels[j]) || changed;
    // Only anchors move here; bound() rebuilds the boxes from them next pass. At scale 1 a push of
    // 10 moves a label by 0.5.
    for (Spread_label& label : labels)
      if (label.push != Vector(0, 0))
        label.anchor->set(label.anchor->value() + label.push * (0.05 * s));
    if (!changed)
      break;
  }
}

} // namespace Tavlin::System
