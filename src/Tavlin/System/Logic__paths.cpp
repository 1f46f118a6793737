#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Utils/string.hpp>

#include <cmath>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;
using Seconds = Component::Simple<double>;

namespace
{

// A walk whose goal moved less than this keeps its running path object.
constexpr double same_goal = 5.0;

std::shared_ptr<Component::Ground_map> ground_map_of(const Content& content, const std::string& character)
{
  auto second = content.request<Component::Boolean>(character, "uses_2nd_map");
  const bool uses_second = second && second->value();
  return content.request<Component::Ground_map>("background", uses_second ? "2nd_ground_map" : "ground_map");
}

// No walk, or a walk that ends where it starts.
bool stays(const std::vector<Point>& points, const Point& origin)
{
  return points.empty() || (points.size() == 1 && points.front() == origin);
}

void store_path(Content& content, const std::string& character, std::vector<Point>& points,
                const Point& origin)
{
  const bool starts_at_origin = points.front() == origin;
  auto path = content.set<Component::Path>(character, "path", points);
  if (starts_at_origin)
    path->current() = 1;
}

} // namespace

bool Logic::compute_path_from_target(const std::shared_ptr<Component::Position>& target, std::string c)
{
  bool following = false;
  if (c.empty())
    c = m_content.value<Text>("Player", "name");
  else if (auto follower = m_content.request<Text>("Follower", "name"))
    following = c == follower->value() && target->entity() == m_content.value<Text>("Player", "name");

  auto map = ground_map_of(m_content, c);
  if (!map)
    return false;
  const Point origin = m_content.get<Component::Position>(c + "_body", "position")->value();
  Point goal = target->value();
  if (!following && target->component() != "view" && !contains(target->entity(), "_body"))
    goal = view().to_room(goal);

  std::vector<Point> points;
  map->find_path(origin, goal, points);
  if (stays(points, origin))
    return false;
  if (auto running = m_content.request<Component::Path>(c, "path"))
    if (running->size() > 0 && distance((*running)[running->size() - 1], points.back()) < same_goal)
      return true;
  store_path(m_content, c, points, origin);
  return true;
}

bool Logic::compute_path_from_direction(const Vector& direction)
{
  const std::string player = m_content.value<Text>("Player", "name");
  auto map = ground_map_of(m_content, player);
  if (!map)
    return false;
  if (!m_content.request<Component::Path>(player, "path"))
    m_content.set<Seconds>("Player", "move_start_time", m_content.value<Seconds>(CLOCK_TIME));

  const Point origin = m_content.get<Component::Position>(player + "_body", "position")->value();
  std::vector<Point> points;
  map->find_path(origin, direction, points);
  if (stays(points, origin))
    return false;
  store_path(m_content, player, points, origin);
  return true;
}

void Logic::update_character_path()
{
  if (receive("Cursor", "clicked"))
    compute_path_from_target(slot<Component::Position>(CURSOR_POSITION), "");
  if (receive("Stick", "moved"))
  {
    const Vector d = m_content.value<Component::Simple<Vector>>(STICK_DIRECTION);
    if (d.x() != 0 || d.y() != 0)
      compute_path_from_direction(Vector(d.x() * 1.22, d.y() / 1.41));
    else
    {
      const std::string player = m_content.value<Text>("Player", "name");
      remove("Player", "move_start_time", true);
      remove(player, "path", true);
      emit(player, "stop_walking");
    }
  }
}

void Logic::follow(const std::string& f)
{
  const std::string player = m_content.value<Text>("Player", "name");
  const Point p = m_content.get<Component::Position>(player + "_body", "position")->value();
  const Point q = m_content.get<Component::Position>(f + "_body", "position")->value();
  const bool walking = m_content.get<Component::Boolean>(f, "walking")->value();
  const double z = m_content.get<Component::Image>(player + "_body", "image")->z();

  const int margin = walking ? 0 : int(z * 20 / 1500);
  const int dx_max = int(z * 250 / 1500) + margin;
  const int dy_max = int(z * 100 / 1500) + margin;
  if (std::abs(p.x() - q.x()) > dx_max || std::abs(p.y() - q.y()) > dy_max)
    compute_path_from_target(m_content.get<Component::Position>(player + "_body", "position"), f);
  else
  {
    remove(f, "path", true);
    emit(f, "stop_walking");
  }
}

void Logic::update_follower()
{
  auto name = m_content.request<Text>("Follower", "name");
  if (!name || present(name->value(), "nofollow"))
    return;
  auto stamp = m_content.request<Seconds>("Following", "latest_recompuation");
  if (!stamp)
    stamp = m_content.set<Seconds>("Following", "latest_recompuation", m_time);
  if (m_time - stamp->value() > 1.0)
  {
    follow(name->value());
    stamp->set(m_time);
  }
}

} // namespace Tavlin::System
