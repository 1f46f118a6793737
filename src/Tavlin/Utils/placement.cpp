/*
 * Finds a small move that brings a group of boxes into an area and clear of obstacles. settle()
 * first limits the allowed reach to moves that keep the group inside, then asks least_move() for a
 * move from the nearest start. When the obstacles cannot all be avoided, it tries again with fewer
 * of them, and at last accepts the start itself. The pieces move together, so one vector describes
 * the result.
 */
#include <Tavlin/Utils/placement.hpp>

#include <algorithm>
#include <cmath>

namespace Tavlin
{

Box bounds(std::span<const Box> boxes)
{
  // Needs at least one box: the front of an empty span is undefined.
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
    // The low edge wins when the pieces are larger than the area. In an area from 0 to 100, pieces
    // from 90 to 110 move by -10, but pieces from -20 to 130 move by 20, and their far end stays
    // outside.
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

bool Placement::meets(std::span<const Box> pieces, const Vector& by, std::span<const Box> obstacles) const
{
  for (const Box& p : pieces)
  {
    const Box b = moved(p, by);
    // The comparisons are strict, so boxes exactly a gap apart do not meet: with a gap of 4, a
    // piece starting at 14 is clear of an obstacle ending at 10.
    for (const Box& o : obstacles)
      if (b.xmin < o.xmax + m_gap && o.xmin - m_gap < b.xmax && b.ymin < o.ymax + m_gap
          && o.ymin - m_gap < b.ymax)
        return true;
  }
  return false;
}

bool Placement::clear(std::span<const Box> pieces, const Vector& by, std::span<const Box> obstacles) const
{
  return inside(pieces, by) && !meets(pieces, by, obstacles);
}

// Tries the start, then the previous move, then one straight step on each open side, and last a
// grid. best is written only when a move is found, so a failed attempt leaves it as it was.
bool Placement::least_move(std::span<const Box> pieces, std::span<const Box> obstacles, const Ways& ways,
                           const Vector& from, const Vector& previous, Vector& best)
{
  if (ways.reaches(from) && clear(pieces, from, obstacles))
  {
    best = from;
    return true;
  }
  const auto near = [&](const Vector& move) {
    return std::hypot(move.x() - from.x(), move.y() - from.y()) <= ways.farthest;
  };
  // A previous move that still fits is kept even where a shorter one exists, so the pieces do not
  // jump between calls.
  if (!previous.is_invalid() && ways.reaches(previous) && near(previous) && clear(pieces, previous, obstacles))
  {
    best = previous;
    return true;
  }
  // A member buffer, refilled on each search: two searches on the same Placement must not run at
  // once.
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
    // y grows downwards, so a step up is negative.
    const Vector step = side == Side::up     ? Vector(0, -d)
                        : side == Side::down ? Vector(0, d)
                        : side == Side::left ? Vector(-d, 0)
                                             : Vector(d, 0);
    const Vector move(from.x() + step.x(), from.y() + step.y());
    // Obstacles are not tested again here: the distance from clearance() has to account for them.
    // On equal distances the earlier side in the list stays.
    if (!ways.reaches(move) || d > ways.farthest || !inside(pieces, move) || (found && d >= shortest))
      continue;
    found = true;
    shortest = d;
    best = move;
  }
  // An infinite bound makes this sum infinite or undefined, and an endless reach has no grid to
  // walk.
  if (found || !std::isfinite(ways.reach.xmin + ways.reach.xmax + ways.reach.ymin + ways.reach.ymax))
    return found;
  // No single way clears them within a bounded reach: the nearest of the
  // moves on a grid over the reach, a way and then another.
  double nearest = 0;
  on_grid(ways.reach, 16, [&](const Vector& move) {
    const Vector way(from, Point(move.x(), move.y()));
    if ((way.y() < 0 && !ways.up) || (way.y() > 0 && !ways.down) || (way.x() < 0 && !ways.left)
        || (way.x() > 0 && !ways.right))
      return;
    const double distance = way.length();
    // The cheap comparisons come first, so that clear() runs only for moves that could beat the
    // nearest so far.
    if (distance > ways.farthest || (found && distance >= nearest) || !clear(pieces, move, obstacles))
      return;
    found = true;
    nearest = distance;
    best = move;
  });
  return found;
}

Vector Placement::settle(std::span<const Box> pieces, std::span<const Box> obstacles,
                         std::span<const std::size_t> tiers, const Ways& ways, const Vector& previous)
{
  // The screen's edges before the reach: where no move within reach keeps
  // the pieces inside the area, the reach along that axis shrinks to the
  // move nearest it that does.
  const Vector into = inward(pieces);
  const Box all = bounds(pieces);
  // Pieces from 10 to 30 in an area from 0 to 100 may move by -10 to 70. A reach of -20 to 50
  // becomes -10 to 50, and a reach of 80 to 90 becomes 70 alone.
  auto fitted = [](double low, double high, double inside_low, double inside_high, double into) {
    // Pieces larger than the area have no move that fits. The axis is fixed to the inward move,
    // and since inside() then fails for every candidate, settle() ends with its start.
    if (inside_low > inside_high)
      return std::pair{into, into};
    if (high < inside_low)
      return std::pair{inside_low, inside_low};
    if (low > inside_high)
      return std::pair{inside_high, inside_high};
    return std::pair{std::max(low, inside_low), std::min(high, inside_high)};
  };
  const auto [xmin, xmax] = fitted(ways.reach.xmin, ways.reach.xmax, m_area.xmin - all.xmin, m_area.xmax - all.xmax,
                                   into.x());
  const auto [ymin, ymax] = fitted(ways.reach.ymin, ways.reach.ymax, m_area.ymin - all.ymin, m_area.ymax - all.ymax,
                                   into.y());
  Ways within = ways;
  within.reach = Box{xmin, ymin, xmax, ymax};
  // The clamp needs each low bound at or below its high one, which fitted() keeps for a reach that
  // is itself in order.
  const Vector from(std::clamp(into.x(), xmin, xmax), std::clamp(into.y(), ymin, ymax));
  Vector best = from;
  if (least_move(pieces, obstacles, within, from, previous, best))
    return best;
  // A tier is a count of leading obstacles, tried from the last: tiers of 2 and 5 drop to the
  // first five, then to the first two. The obstacles that matter most therefore have to come
  // first.
  for (auto end = tiers.rbegin(); end != tiers.rend(); ++end)
    if (least_move(pieces, obstacles.first(std::min(*end, obstacles.size())), within, from, previous, best))
      return best;
  return from;
}

} // namespace Tavlin
