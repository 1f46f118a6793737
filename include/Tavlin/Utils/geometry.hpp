#pragma once

#include <Tavlin/Utils/check.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Plane geometry in logical pixels. Every comparison here is exact on
// purpose: the walkable ground's path finder relies on the very same tests
// that built its graph, and a tolerance would make the two disagree.

namespace Tavlin
{

// Nearest integer, halfway cases away from zero (2.5 gives 3, -2.5 gives -3).
// A coordinate beyond the range of int (a position from broken data) takes
// the nearest limit, and one that is not a number the lowest, so that such
// a point lies off every mask instead of turning into an arbitrary pixel.
inline int round(double x)
{
  constexpr double lowest = std::numeric_limits<int>::min();
  constexpr double highest = std::numeric_limits<int>::max();
  double nearest = std::round(x);
  if (!(nearest >= lowest))
    return std::numeric_limits<int>::min();
  if (nearest > highest)
    return std::numeric_limits<int>::max();
  return static_cast<int>(nearest);
}

inline double distance(double x1, double y1, double x2, double y2)
{
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// Direction of (x, y) in radians from the positive x axis, in [-pi, pi].
inline double angle(double x, double y)
{
  return std::atan2(y, x);
}

struct Box
{
  double xmin;
  double ymin;
  double xmax;
  double ymax;
};

class Point
{
public:
  Point() = default;
  Point(double x, double y)
    : m_x(x)
    , m_y(y)
  {
  }
  explicit Point(const std::pair<double, double>& coordinates)
    : Point(coordinates.first, coordinates.second)
  {
  }

  double x() const { return m_x; }
  double y() const { return m_y; }
  int X() const { return round(m_x); }
  int Y() const { return round(m_y); }

  // Only x tells: an invalid point is always made by invalid().
  bool is_invalid() const { return std::isnan(m_x); }

  static Point invalid()
  {
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  }
  // Targets far enough to either side to stand for "that way" in a walk.
  static Point right() { return {10000000000., 0.}; }
  static Point left() { return {-10000000000., 0.}; }
  static Point center(const Box& box)
  {
    return {(box.xmin + box.xmax) * 0.5, (box.ymin + box.ymax) * 0.5};
  }

  Box box() const { return {m_x, m_y, m_x, m_y}; }

  bool operator==(const Point& other) const = default;

private:
  double m_x = 0.;
  double m_y = 0.;
};

// Lexicographic, so that points can key sorted maps.
inline bool operator<(const Point& a, const Point& b)
{
  return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
}

class Vector : public Point
{
public:
  Vector() = default;
  Vector(double x, double y)
    : Point(x, y)
  {
  }
  // From a to b.
  Vector(const Point& a, const Point& b)
    : Point(b.x() - a.x(), b.y() - a.y())
  {
  }
  explicit Vector(const Point& p)
    : Point(p)
  {
  }

  double length() const { return std::sqrt(x() * x() + y() * y()); }
  void normalize()
  {
    double norm = length();
    *this = Vector(x() / norm, y() / norm);
  }
  // A quarter turn: (1, 0) gives (0, -1).
  Vector perpendicular() const { return {y(), -x()}; }
};

inline double distance(const Point& a, const Point& b)
{
  return distance(a.x(), a.y(), b.x(), b.y());
}

inline Point operator+(const Point& p, const Vector& v)
{
  return {p.x() + v.x(), p.y() + v.y()};
}
inline Vector operator+(const Vector& a, const Vector& b)
{
  return {a.x() + b.x(), a.y() + b.y()};
}
inline Point operator*(const Point& p, double factor)
{
  return {p.x() * factor, p.y() * factor};
}
inline Vector operator*(const Vector& v, double factor)
{
  return {v.x() * factor, v.y() * factor};
}
inline Point operator-(const Point& p)
{
  return {-p.x(), -p.y()};
}
inline Vector operator-(const Vector& v)
{
  return {-v.x(), -v.y()};
}

inline Vector unit_vector(const Point& from, const Point& to)
{
  Vector out(from, to);
  out.normalize();
  return out;
}

class Line
{
public:
  // Through a towards b; a and b must differ.
  Line(const Point& a, const Point& b)
    : m_origin(a)
    , m_direction(unit_vector(a, b))
  {
  }

  const Point& origin() const { return m_origin; }
  const Vector& direction() const { return m_direction; }

  // Signed distance along the line from the origin to the foot of p.
  double coordinate(const Point& p) const
  {
    return (p.x() - m_origin.x()) * m_direction.x() + (p.y() - m_origin.y()) * m_direction.y();
  }
  Point projection(const Point& p) const { return m_origin + m_direction * coordinate(p); }

private:
  Point m_origin;
  Vector m_direction;
};

class Segment
{
public:
  Segment(const Point& source, const Point& target)
    : m_source(source)
    , m_target(target)
  {
  }

  const Point& source() const { return m_source; }
  const Point& target() const { return m_target; }

  Vector to_vector() const { return {m_source, m_target}; }
  Line to_line() const { return {m_source, m_target}; }
  double length() const { return distance(m_source, m_target); }

  // Distance from the source to the foot of p, whichever side of the
  // source it falls.
  double projected_coordinate(const Point& p) const { return std::abs(to_line().coordinate(p)); }

  // The foot of p on the segment's line, and whether it lies strictly
  // between the two ends: a foot exactly on an end is outside.
  std::pair<Point, bool> projection(const Point& p) const
  {
    Line line = to_line();
    Point foot = line.projection(p);
    const Vector& u = line.direction();
    bool ahead = u.x() * (foot.x() - m_source.x()) + u.y() * (foot.y() - m_source.y()) > 0;
    return {foot, ahead && length() > distance(m_source, foot)};
  }

private:
  Point m_source;
  Point m_target;
};

// The turn from p through q to r: 0 straight on, 1 one way, 2 the other
// (and when the turn cannot be computed).
inline int orientation(const Point& p, const Point& q, const Point& r)
{
  double v = (q.y() - p.y()) * (r.x() - q.x()) - (q.x() - p.x()) * (r.y() - q.y());
  if (v == 0)
    return 0;
  return v > 0 ? 1 : 2;
}

// Collinear segments never intersect by this test; an end lying on the
// other segment counts as a crossing.
inline bool intersect(const Segment& s1, const Segment& s2)
{
  return orientation(s1.source(), s1.target(), s2.source())
           != orientation(s1.source(), s1.target(), s2.target())
         && orientation(s2.source(), s2.target(), s1.source())
              != orientation(s2.source(), s2.target(), s1.target());
}

// Where the lines carrying the two segments cross; test intersect() first.
inline Point intersection(const Segment& s1, const Segment& s2)
{
  double x1 = s1.source().x(), y1 = s1.source().y();
  double x2 = s1.target().x(), y2 = s1.target().y();
  double x3 = s2.source().x(), y3 = s2.source().y();
  double x4 = s2.target().x(), y4 = s2.target().y();
  double d = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
  check(d != 0, "Segments do not intersect");
  double a = x1 * y2 - y1 * x2;
  double b = x3 * y4 - y3 * x4;
  return {(a * (x3 - x4) - b * (x1 - x2)) / d, (a * (y3 - y4) - b * (y1 - y2)) / d};
}

// The box moved by the vector.
inline Box moved(const Box& box, const Vector& by)
{
  return Box{box.xmin + by.x(), box.ymin + by.y(), box.xmax + by.x(), box.ymax + by.y()};
}

// Boxes that only touch intersect.
inline bool intersect(const Box& b1, const Box& b2)
{
  return !(b1.xmax < b2.xmin || b2.xmax < b1.xmin || b1.ymax < b2.ymin || b1.ymin > b2.ymax);
}

// The side towards which a box is moved out of the way of others.
enum class Side
{
  up,
  down,
  left,
  right
};

// How far boxes that move together must all move towards the side for none
// of them to overlap an obstacle, each widened by the gap on all sides: 0
// when none does. Each box and obstacle
// that meet somewhere along the way forbid an open stretch of it; the answer
// is the first distance outside every stretch, found in one pass over them
// in order of their starts. The stretches go into the caller's vector, which
// keeps its room from one call to the next.
inline double clearance(std::span<const Box> boxes, std::span<const Box> obstacles, double gap, Side side,
                        std::vector<std::pair<double, double>>& stretches)
{
  const bool vertical = side == Side::up || side == Side::down;
  const bool backwards = side == Side::up || side == Side::left;
  stretches.clear();
  for (const Box& b : boxes)
    for (const Box& o : obstacles)
    {
      // Across the way they must overlap wherever the boxes stand.
      const bool across = vertical ? b.xmin < o.xmax + gap && o.xmin - gap < b.xmax
                                   : b.ymin < o.ymax + gap && o.ymin - gap < b.ymax;
      if (!across)
        continue;
      const double low = vertical ? b.ymin : b.xmin;
      const double high = vertical ? b.ymax : b.xmax;
      const double o_low = (vertical ? o.ymin : o.xmin) - gap;
      const double o_high = (vertical ? o.ymax : o.xmax) + gap;
      // Moved by d (backwards: by -d), the box overlaps while
      // o_low < high -/+ d and low -/+ d < o_high.
      if (backwards)
        stretches.emplace_back(low - o_high, high - o_low);
      else
        stretches.emplace_back(o_low - high, o_high - low);
    }
  std::sort(stretches.begin(), stretches.end());
  double distance = 0;
  for (const auto& [from, to] : stretches)
  {
    if (from >= distance)
      break;
    distance = std::max(distance, to);
  }
  return distance;
}

inline double clearance(std::span<const Box> boxes, std::span<const Box> obstacles, double gap, Side side)
{
  std::vector<std::pair<double, double>> stretches;
  return clearance(boxes, obstacles, gap, side, stretches);
}

inline std::string to_string(const Point& p)
{
  return "Point(" + std::to_string(p.x()) + ";" + std::to_string(p.y()) + ")";
}
inline std::string to_string(const Vector& v)
{
  return "Vector(" + std::to_string(v.x()) + ";" + std::to_string(v.y()) + ")";
}

} // namespace Tavlin
