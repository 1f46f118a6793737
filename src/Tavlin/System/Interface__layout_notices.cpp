// The notifications' step of the layout.
#include "Interface__layout.hpp"

#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>

#include <algorithm>

namespace Tavlin::System
{

void Interface::place_notifications()
{
  Layout& L = *m_layout;
  Notices_layout& N = L.notices;
  const bool cutscene = status()->is(Status::cutscene);
  // In the order of their numbers.
  N.shown.clear();
  static thread_local std::string back_name;
  for (const auto& [id, notification] : components("notification"))
  {
    back_name.assign(notification->entity()).append("_back");
    auto back = m_content.request<Image>(back_name, "image");
    auto at = m_content.request<Absolute>(back_name, "position");
    auto group = m_content.request<Component::Group>(notification->entity(), "group");
    if (back && at && group)
      N.shown.push_back({notification_number(notification->entity()), back.get(), at.get(), group.get()});
  }
  std::sort(N.shown.begin(), N.shown.end(),
            [](const Notices_layout::Notice& a, const Notices_layout::Notice& b) { return a.number < b.number; });
  if (N.moves.size() < N.shown.size())
    N.moves.resize(N.shown.size(), {-1, Vector(Point::invalid())});
  // Stacked from their corner, each the interface's margin past the one
  // before; down (in a cutscene up) or aside where a face, a line of talk
  // or a button is in the way.
  double next = cutscene ? screen_height - screen_margin : screen_margin;
  const Ways ways{.up = cutscene, .down = !cutscene, .left = false, .right = true};
  for (std::size_t n = 0; n < N.shown.size(); ++n)
  {
    const Image& back = *N.shown[n].back;
    const double height = back.height() * back.scale();
    const Point home(screen_margin, cutscene ? next - height : next);
    const Box home_box = drawn_box(back, home, back.scale());
    // Where this notification was left, not another that stood there.
    auto& [number, left] = N.moves[n];
    const std::span<const Box> box(&home_box, 1);
    const Vector previous = number == N.shown[n].number ? left : Vector(Point::invalid());
    Vector move = L.settle(box, ways, previous);
    // Where the stack's ways hold no place clear of the texts and the faces
    // (a band of choices across the top, faces below it, a notice of many
    // lines), the nearest place anywhere that is; then the nearest clear of
    // the texts alone: a notice is there to be read, and a face covered for
    // a few seconds hides less than a notice that never shows.
    for (std::size_t tiers = most_tiers; tiers > 0; --tiers)
      if (!L.clear(box, move, tiers))
        if (const auto free = L.free_place(home_box, tiers))
        {
          move = *free;
          break;
        }
    // Without a place clear of every text it waits unseen (the next ones
    // stack as if it were there) until it has one.
    const bool hidden = !L.clear(box, move, 1);
    if (N.shown[n].back->on() == hidden)
      N.shown[n].group->apply([hidden](const std::shared_ptr<Image>& image) { image->on() = !hidden; });
    number = N.shown[n].number;
    left = move;
    const Point target = home + move;
    if (N.shown[n].at->value() != target)
      N.shown[n].at->set(target);
    const Box placed = moved(home_box, move);
    if (!hidden)
      L.of(Keep_off::notices).push_back(placed);
    next = cutscene ? placed.ymin - screen_margin : placed.ymax + screen_margin;
  }
}

} // namespace Tavlin::System
