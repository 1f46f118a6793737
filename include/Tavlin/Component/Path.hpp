#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <cstddef>
#include <limits>
#include <vector>

namespace Tavlin::Component
{

// The walk a character follows: the corners that path finding gave, without
// the starting point, and the index of the corner it heads for next. An
// index equal to size() means the walk is over.
class Path : public Base
{
public:
  // Takes the points over; the caller's list is left empty.
  Path(const std::string& entity, const std::string& component, std::vector<Point>& points);
  Path(const std::string& entity, const std::string& component, const Point& point);

  std::string str_name() const override { return "Path"; }

  std::size_t size() const { return m_points.size(); }
  // The index must be below size().
  const Point& operator[](std::size_t index) const { return m_points[index]; }
  Point& operator[](std::size_t index) { return m_points[index]; }

  // Another way to the same end, taken over as the constructor takes its
  // points; the walk goes on as the same object, so that what waits on it
  // keeps waiting.
  void reroute(std::vector<Point>& points);
  // A new walk in the same object, its points taken over as reroute()
  // takes them, from the first; its replanning forgotten. Only for a walk
  // nobody waits on: what waits on a walk waits for that walk to end.
  void renew(std::vector<Point>& points, std::size_t first);

  // The steps waiting for this walk to end.
  int waiting() const { return m_waiting; }
  int& waiting() { return m_waiting; }

  std::size_t current() const { return m_current; }
  std::size_t& current() { return m_current; }

  // The world's time when the walk last planned its way round someone
  // standing in it; long ago for a walk that never did.
  double replanned() const { return m_replanned; }
  double& replanned() { return m_replanned; }

private:
  std::vector<Point> m_points;
  std::size_t m_current = 0;
  double m_replanned = -std::numeric_limits<double>::infinity();
  int m_waiting = 0;
};

} // namespace Tavlin::Component
