#include <Tavlin/Component/Path.hpp>

#include <utility>

namespace Tavlin::Component
{

Path::Path(const std::string& entity, const std::string& component, std::vector<Point>& points)
  : Base(entity, component)
  , m_points(std::move(points))
{
  // A moved-from vector is only promised to be valid; the caller relies on
  // an empty one.
  points.clear();
}

Path::Path(const std::string& entity, const std::string& component, const Point& point)
  : Base(entity, component)
  , m_points{point}
{
}

void Path::reroute(std::vector<Point>& points)
{
  m_points.swap(points);
  points.clear();
  m_current = 0;
}

void Path::renew(std::vector<Point>& points, std::size_t first)
{
  reroute(points);
  m_current = first;
  m_replanned = -std::numeric_limits<double>::infinity();
}

} // namespace Tavlin::Component
