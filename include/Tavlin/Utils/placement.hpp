#pragma once

#include <Tavlin/Utils/geometry.hpp>

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace Tavlin
{

// The ways a thing of the interface may move off what it must not cover,
// and the moves that keep it by what it belongs to: a label over or under
// its object, a selector's centre on its object.
struct Ways
{
  bool up = true;
  bool down = true;
  bool left = true;
  bool right = true;
  // The moves allowed, from the least to the greatest along each axis.
  Box reach{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};

  // The farthest the search may take it from where the screen's edges
  // bring it: a thing belongs near its home, and beyond this it gives up
  // what it keeps clear of, the least important first, rather than go.
  double farthest = std::numeric_limits<double>::infinity();

  bool reaches(const Vector& move) const
  {
    return move.x() >= reach.xmin && move.x() <= reach.xmax && move.y() >= reach.ymin && move.y() <= reach.ymax;
  }
};

// The one rule by which the interface's layout places a thing: its pieces,
// boxes of the screen as they stand at the thing's home, keep inside an area
// and clear of obstacles by a gap.
class Placement
{
public:
  Placement() = default;
  Placement(const Box& area, double gap)
    : m_area(area)
    , m_gap(gap)
  {
  }

  // The move from home: the one that brings the pieces inside the area (and
  // within the ways' reach) when that clears every obstacle; else the move
  // the thing was left with (previous) while that is within reach and still
  // clears them, so that it does not hop from side to side as a character
  // walks by; else, the last step, a search: the least move from there
  // along one of the ways, within reach and no farther than the ways'
  // farthest (where no single way does, the nearest move on a grid over a
  // bounded reach). The obstacles come in tiers, the most important first,
  // each tier ending where `tiers` says (the last at the end of the list):
  // where no move clears them all, the last tier is given up, then the one
  // before, down to the first. Where no way is open even then, the move
  // into the area, within reach. The area comes before the reach: where no
  // move within reach keeps the pieces inside it, the reach gives way along
  // that axis to the nearest move that does.
  Vector settle(std::span<const Box> pieces, std::span<const Box> obstacles, std::span<const std::size_t> tiers,
                const Ways& ways, const Vector& previous);
  Vector settle(std::span<const Box> pieces, std::span<const Box> obstacles, std::initializer_list<std::size_t> tiers,
                const Ways& ways, const Vector& previous)
  {
    return settle(pieces, obstacles, std::span<const std::size_t>(tiers.begin(), tiers.size()), ways, previous);
  }

  // Whether the pieces, moved so, stay inside the area and keep the gap
  // from every obstacle; whether they come within the gap of one.
  bool clear(std::span<const Box> pieces, const Vector& by, std::span<const Box> obstacles) const;
  bool meets(std::span<const Box> pieces, const Vector& by, std::span<const Box> obstacles) const;
  // The move that brings the pieces inside the area: along an axis where they
  // are larger than it, their top or left edge to its own.
  Vector inward(std::span<const Box> pieces) const;

  // Another area and gap, the scratch kept with its room: a frame's layout
  // then allocates nothing.
  void reset(const Box& area, double gap)
  {
    m_area = area;
    m_gap = gap;
  }

  const Box& area() const { return m_area; }
  double gap() const { return m_gap; }

private:
  bool inside(std::span<const Box> pieces, const Vector& by) const;
  // Each move on a grid of steps by steps cells over the reach.
  template <typename Visit>
  static void on_grid(const Box& reach, int steps, Visit visit)
  {
    for (int i = 0; i <= steps; ++i)
      for (int j = 0; j <= steps; ++j)
        visit(Vector(reach.xmin + (reach.xmax - reach.xmin) * i / steps,
                     reach.ymin + (reach.ymax - reach.ymin) * j / steps));
  }
  // The least move from `from`, as settle() says, clearing these obstacles.
  bool least_move(std::span<const Box> pieces, std::span<const Box> obstacles, const Ways& ways,
                  const Vector& from, const Vector& previous, Vector& best);

  Box m_area{0, 0, 0, 0};
  double m_gap = 0;
  // Kept from one call to the next, so that a frame's layout allocates
  // nothing once they have grown.
  std::vector<Box> m_moved;
  std::vector<std::pair<double, double>> m_stretches;
};

// The smallest box holding them all; the pieces must not be empty.
Box bounds(std::span<const Box> boxes);

// The box grown by the margin on every side.
inline Box widened(const Box& box, double margin)
{
  return Box{box.xmin - margin, box.ymin - margin, box.xmax + margin, box.ymax + margin};
}

// Whether the one box holds the other whole.
inline bool holds(const Box& outer, const Box& inner)
{
  return outer.xmin <= inner.xmin && outer.ymin <= inner.ymin && inner.xmax <= outer.xmax && inner.ymax <= outer.ymax;
}

} // namespace Tavlin
