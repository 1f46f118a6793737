#include <Tavlin/System/Animation.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Bodies.hpp>
#include <Tavlin/System/Requests.hpp>
#include <Tavlin/Utils/clock.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace Tavlin::System
{

namespace
{

// Pixels a character walks per tick at full size (depth 3240).
constexpr double full_step = 34;

// Seconds a walker that planned its way round someone waits, stopped again
// in the meantime, before it plans again.
constexpr double replan_wait = 1.0;

// Rows of the walk sheet.
constexpr int walk_down = 0;
constexpr int walk_right = 1;
constexpr int walk_left = 2;
constexpr int walk_up = 3;

int walk_row(const Vector& direction)
{
  const int degrees =
    (static_cast<int>(std::atan2(direction.y(), direction.x()) * 180 / std::numbers::pi) + 360)
    % 360;
  if (degrees >= 33 && degrees <= 146)
    return walk_down;
  if (degrees >= 147 && degrees <= 212)
    return walk_left;
  if (degrees >= 213 && degrees <= 326)
    return walk_up;
  return walk_right;
}

} // namespace

bool Animation::handle_moves()
{
  const double tick_start = frame_time(now());
  handle_tick_moves(tick_start);
  handle_tick_rescales(tick_start);

  bool moved = false;
  snapshot("path", m_walks);
  for (const Content::Handle& component : m_walks)
  {
    auto path = Component::cast<Component::Path>(component);
    // The debug overlay draws its own paths; nobody walks them.
    if (!path || component->entity() == "Debug")
      continue;
    if (!compute_movement_from_path(*path))
    {
      m_to_remove.push_back(component);
      continue;
    }
    if (component->entity() == player_name())
    {
      emit("Music", "adjust_mix");
      moved = true;
    }
  }
  // What ended is not held past the tick.
  m_walks.clear();
  return moved;
}

void Animation::handle_tick_moves(double tick_start)
{
  snapshot(Request::move, m_moves);
  for (const Content::Handle& component : m_moves)
  {
    auto request = Component::cast<Request::Move>(component);
    if (!request)
      continue;
    const auto& [from, to, from_z, to_z, start, end] = request->value();
    // Before its start a move extrapolates backward: the logic stamps it
    // with the start of the current tick.
    const double u = start == end ? 1 : (tick_start - start) / (end - start);
    Point p = to;
    int z = to_z;
    if (!(u > 1))
    {
      p = Point((1 - u) * from.x() + u * to.x(), (1 - u) * from.y() + u * to.y());
      z = round(to_z * u + from_z * (1 - u));
    }
    m_content.get<Component::Position>(component->entity(), "position")->set(p);
    m_content.get<Component::Image>(component->entity(), "image")->z() = z;
  }
  m_moves.clear();
}

void Animation::handle_tick_rescales(double tick_start)
{
  snapshot(Request::rescale, m_moves);
  for (const Content::Handle& component : m_moves)
  {
    auto request = Component::cast<Request::Rescale>(component);
    if (!request)
      continue;
    const auto& [from, to, start, end] = request->value();
    const double u = start == end ? 1 : (tick_start - start) / (end - start);
    const double scale = start == end || u > 1 ? to : (1 - u) * from + u * to;
    m_content.get<Component::Image>(component->entity(), "image")->set_scale(scale);
  }
  m_moves.clear();
}

bool Animation::compute_movement_from_path(Component::Path& path)
{
  const std::string& c = path.entity();
  auto walking = m_content.get<Component::Boolean>(c, "walking");
  const bool was_walking = walking->value();
  walking->set(true);
  // Every part must be there before the character takes a step.
  m_content.get<Component::Animation>(c + "_body", "image");
  m_content.get<Component::Animation>(c + "_head", "image");
  m_content.get<Component::Animation>(c + "_mouth", "image");
  auto body_position = m_content.get<Component::Position>(c + "_body", "position");
  m_content.get<Component::Position>(c + "_head", "position");
  m_content.get<Component::Position>(c + "_mouth", "position");
  const Point start = body_position->value();
  Point p = start;

  auto second_map = m_content.request<Component::Boolean>(c, "uses_2nd_map");
  auto map = m_content.request<Component::Ground_map>(
    "background", second_map && second_map->value() ? "2nd_ground_map" : "ground_map");
  // At least a pixel: ground at depth 0 or behind it would hold the walk,
  // and the action waiting on it, for good.
  double s = map ? std::max(1.0, map->z_at_point(p) / Component::Image::full_size_depth * full_step)
                 : full_step;

  bool going;
  // The direction of a step that does not end the walk: shown once the
  // step is known to be free.
  std::optional<Vector> heading;
  std::size_t& index = path.current();
  const std::size_t heading_for = index;
  while (true)
  {
    // A path with nothing left to reach ends the walk as reaching its last
    // point does.
    if (index >= path.size())
    {
      generate_random_idle_animation(c, looks_right(c));
      going = false;
      break;
    }
    const Point q = path[index];
    if (p == q)
    {
      ++index;
      continue;
    }
    Vector d(p, q);
    const double length = d.length();
    if (length > s)
    {
      Vector unit(d.x() / length, d.y() / length);
      p = Point(p.x() + s * unit.x(), p.y() + s * unit.y());
      heading = unit;
      going = true;
      break;
    }
    s -= length;
    p = q;
    if (index + 1 == path.size())
    {
      generate_random_idle_animation(c, d.x() > 0);
      going = false;
      break;
    }
    ++index;
  }

  if (p != start)
    if (auto walker = body_of(m_content, c); walker)
      if (const auto in_the_way = body_stepped_into(m_content, *walker, p))
      {
        // Someone on the move, or planned round someone a moment ago and
        // stopped again: it stands and waits for the way to clear rather
        // than plan at every step.
        auto moving = m_content.request<Component::Boolean>(*in_the_way, "walking");
        if ((moving && moving->value()) || now() - path.replanned() < replan_wait)
        {
          index = heading_for;
          if (was_walking)
            generate_random_idle_animation(c, looks_right(c));
          else
            walking->set(false);
          return true;
        }
        return walk_round(path, *walker, map.get(), distance(start, p));
      }
  if (heading)
    set_move_animation(c, *heading);
  body_position->set(p);
  place_and_scale_character(c);
  return going;
}

bool Animation::walk_round(Component::Path& path, const Body& walker, Component::Ground_map* map, double step)
{
  const std::string& c = walker.character;
  // The follower waits where it is: the player goes first, and the next
  // look where to stand takes it round her. Anyone else takes another way
  // to the same end, round whoever stands in the way, when its first step
  // is free; else it stops short there.
  const bool follower = m_content.value<Component::Simple<std::string>>("Follower", "name", "") == c;
  std::vector<Point>& points = m_plan;
  points.clear();
  if (!follower && map && path.size() > 0)
  {
    map->find_path(walker.feet, path[path.size() - 1], points, m_bodies.obstacles_for(m_content, c));
    path.replanned() = now();
  }
  std::erase(points, walker.feet);
  if (points.empty())
  {
    generate_random_idle_animation(c, looks_right(c));
    return false;
  }
  const Vector way(walker.feet, points.front());
  const double share = std::min(1.0, step / way.length());
  const Point next(walker.feet.x() + share * way.x(), walker.feet.y() + share * way.y());
  if (body_stepped_into(m_content, walker, next))
  {
    generate_random_idle_animation(c, looks_right(c));
    return false;
  }
  path.reroute(points);
  set_move_animation(c, Vector(way.x() / way.length(), way.y() / way.length()));
  m_content.get<Component::Position>(c + "_body", "position")->set(next);
  place_and_scale_character(c);
  return true;
}

void Animation::set_move_animation(const std::string& c, const Vector& direction)
{
  auto body = m_content.get<Component::Animation>(c + "_body", "image");
  auto head = m_content.get<Component::Animation>(c + "_head", "image");
  auto mouth = m_content.get<Component::Animation>(c + "_mouth", "image");
  body->on() = !signal(c, "is_hidden");

  // Head and mouth stay off while the character walks; its idle poses
  // bring them back.
  const auto columns = static_cast<std::size_t>(body->width_subdiv());
  if (head->on() || body->current() >= columns)
  {
    body->reset(true, 1);
    head->reset(true, 1);
    head->on() = false;
  }
  if (mouth->on())
  {
    mouth->reset(true, 1);
    mouth->on() = false;
  }

  // The walk cycle of the new row keeps its phase: only columns and row change.
  const int row = walk_row(direction);
  auto& frames = body->frames();
  frames.resize(columns, {0, 0, 0, 0});
  for (std::size_t i = 0; i < frames.size(); ++i)
  {
    frames[i].column = static_cast<int>(i);
    frames[i].row = row;
    frames[i].duration = 1;
  }
}

} // namespace Tavlin::System
