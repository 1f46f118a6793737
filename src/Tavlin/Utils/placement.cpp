#include <Tavlin/Utils/placement.hpp>

namespace Tavlin
{

Box bounds(std::span<const Box> boxes)
{
  Box all = boxes.front();
  for (const Box& b : boxes)
    all = Box{std::min(all.xmin, b.xmin), std::min(all.ymin, b.ymin), std::max(all.xmax, b.xmax),
              std::max(all.ymax, b.ymax)};
  return all;
}

Vector Placement::inward(std::span<const Box> pieces) const
{
  const Box all = bounds(pieces);
  auto along = [](double low, double high, double area_low, double area_high) {
    if (low < area_low || high - low > area_high - area_low)
      return area_low - low;
    return high > area_high ? area_high - high : 0.0;
  };
  return Vector(along(all.xmin, all.xmax, m_area.xmin, m_area.xmax),
                along(all.ymin, all.ymax, m_area.ymin, m_area.ymax));
}

bool Placement::inside(std::span<const Box> pieces, const Vector& by) const
{
  // A hair of slack: a move measured to an edge lands on it.
  constexpr double slack = 1e-6;
  const Box all = bounds(pieces);
  return all.xmin + by.x() >= m_area.xmin - slack && all.ymin + by.y() >= m_area.ymin - slack
         && all.xmax + by.x() <= m_area.xmax + slack && all.ymax + by.y() <= m_area.ymax + slack;
}

bool Placement::clear(std::span<const Box> pieces, const Vector& by, std::span<const Box> obstacles) const
{
  if (!inside(pieces, by))
    return false;
  for (const Box& p : pieces)
  {
    const Box b = moved(p, by);
    for (const Box& o : obstacles)
      if (b.xmin < o.xmax + m_gap && o.xmin - m_gap < b.xmax && b.ymin < o.ymax + m_gap
          && o.ymin - m_gap < b.ymax)
        return false;
  }
  return true;
}

bool Placement::least_move(std::span<const Box> pieces, std::span<const Box> obstacles, const Ways& ways,
                           const Vector& from, const Vector& previous, Vector& best)
{
  if (clear(pieces, from, obstacles))
  {
    best = from;
    return true;
  }
  if (!previous.is_invalid() && std::abs(previous.x()) <= ways.furthest_x
      && std::abs(previous.y()) <= ways.furthest_y && clear(pieces, previous, obstacles))
  {
    best = previous;
    return true;
  }
  m_moved.clear();
  for (const Box& p : pieces)
    m_moved.push_back(moved(p, from));
  bool found = false;
  double shortest = 0;
  const std::pair<Side, bool> sides[] = {
    {Side::up, ways.up}, {Side::down, ways.down}, {Side::left, ways.left}, {Side::right, ways.right}};
  for (const auto& [side, open] : sides)
  {
    if (!open)
      continue;
    const double d = clearance(m_moved, obstacles, m_gap, side, m_stretches);
    const Vector step = side == Side::up     ? Vector(0, -d)
                        : side == Side::down ? Vector(0, d)
                        : side == Side::left ? Vector(-d, 0)
                                             : Vector(d, 0);
    const Vector move(from.x() + step.x(), from.y() + step.y());
    if (std::abs(move.x()) > ways.furthest_x || std::abs(move.y()) > ways.furthest_y
        || !inside(pieces, move) || (found && d >= shortest))
      continue;
    found = true;
    shortest = d;
    best = move;
  }
  return found;
}

Vector Placement::settle(std::span<const Box> pieces, std::span<const Box> obstacles,
                         std::initializer_list<std::size_t> tiers, const Ways& ways, const Vector& previous)
{
  const Vector into = inward(pieces);
  Vector best = into;
  if (least_move(pieces, obstacles, ways, into, previous, best))
    return best;
  for (auto end = std::rbegin(tiers); end != std::rend(tiers); ++end)
    if (least_move(pieces, obstacles.first(std::min(*end, obstacles.size())), ways, into, previous, best))
      return best;
  return into;
}

} // namespace Tavlin
