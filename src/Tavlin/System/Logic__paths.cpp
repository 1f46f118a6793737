#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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

// A character's body as drawn, seen from the floor: where its feet are, its
// scale, and the width and height of its picture's cell, unscaled. Its hit
// box is half the cell wide.
struct Body
{
  Point feet;
  double scale;
  double width;
  double height;

  double half_box(double at_scale) const { return 0.25 * width * at_scale; }
  double half_box() const { return half_box(scale); }
  // Whether this body, were it standing at the point with the scale, would
  // come nearer another than the sum of their hit boxes' half widths times
  // the share, on a level where their pictures overlap.
  bool touches(const Body& other, const Point& at, double at_scale, double share) const
  {
    const bool level = at.y() - height * at_scale < other.feet.y()
                       && other.feet.y() - other.height * other.scale < at.y();
    return level && std::abs(at.x() - other.feet.x()) < share * (half_box(at_scale) + other.half_box());
  }
};

std::optional<Body> body_of(const Content& content, const std::string& character)
{
  auto image = content.request<Component::Image>(character + "_body", "image");
  auto position = content.request<Component::Position>(character + "_body", "position");
  if (!image || !position || !image->on())
    return std::nullopt;
  return Body{position->value(), image->scale(), double(image->width()), double(image->height())};
}

// Every character drawn in the room but the follower, the player among them.
std::vector<Body> bodies_but(const Content& content, const std::string& follower)
{
  std::vector<Body> bodies;
  for (const auto& group : content.snapshot("group"))
    if (group->entity() != follower)
      if (auto body = body_of(content, group->entity()))
        bodies.push_back(*body);
  return bodies;
}

// Bodies standing side by side keep half as much again as their hit boxes
// apart, which leaves room for arms and a little air. A body standing still
// is on another only well within that, so that one just placed beside
// another is never moved again for a pixel of rounding.
constexpr double side_by_side = 1.5;
constexpr double on_top = 1.25;

// The nearest place beside the leader where the follower, at the leader's
// depth, stands clear of every body: looked for on each side of her, from
// her own body outwards past anyone in the way, on the ground. The side the
// follower is on wins a tie. None when neither side has ground there.
std::optional<Point> place_beside(const Component::Ground_map* map, const Body& leader,
                                  const Body& follower, const std::vector<Body>& bodies, int own_side)
{
  std::optional<Point> best;
  for (const int side : {own_side, -own_side})
  {
    Point spot = leader.feet;
    const Body* in_the_way = &leader;
    // Each step passes one body for good (a pixel more than needed, past
    // rounding), so there are at most as many steps as bodies.
    for (std::size_t passed = 0; in_the_way && passed <= bodies.size(); ++passed)
    {
      const double apart = side_by_side * (in_the_way->half_box() + follower.half_box(leader.scale)) + 1;
      spot = Point(in_the_way->feet.x() + side * apart, leader.feet.y());
      const auto found = std::find_if(bodies.begin(), bodies.end(), [&](const Body& other) {
        return follower.touches(other, spot, leader.scale, side_by_side);
      });
      in_the_way = found == bodies.end() ? nullptr : &*found;
    }
    if (in_the_way || (map && !map->is_ground_point(spot)))
      continue;
    if (!best || std::abs(spot.x() - leader.feet.x()) < std::abs(best->x() - leader.feet.x()))
      best = spot;
  }
  return best;
}

} // namespace

bool Logic::compute_path_from_target(const std::shared_ptr<Component::Position>& target, std::string c)
{
  bool following = false;
  if (c.empty())
    c = player_name();
  else if (auto follower = m_content.request<Text>("Follower", "name"))
    following = c == follower->value() && target->entity() == player_name();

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
  const std::string player = player_name();
  auto map = ground_map_of(m_content, player);
  if (!map)
    return false;
  if (!m_content.request<Component::Path>(player, "path"))
    m_content.set<Seconds>("Player", Store_name::move_start_time, m_time);

  const Point origin = player_body()->value();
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
      const std::string player = player_name();
      remove("Player", Store_name::move_start_time, true);
      remove(player, "path", true);
      emit(player, "stop_walking");
    }
  }
}

void Logic::follow(const std::string& f)
{
  const std::string player = player_name();
  const Point p = player_body()->value();
  const Point q = m_content.get<Component::Position>(f + "_body", "position")->value();
  const bool walking = m_content.get<Component::Boolean>(f, "walking")->value();
  const double z = m_content.get<Component::Image>(player + "_body", "image")->z();

  const int margin = walking ? 0 : int(z * 20 / 1500);
  const int dx_max = int(z * 250 / 1500) + margin;
  const int dy_max = int(z * 100 / 1500) + margin;
  const bool far = std::abs(p.x() - q.x()) > dx_max || std::abs(p.y() - q.y()) > dy_max;

  // Near enough, the follower stays where it is unless it stands on someone.
  const auto own = body_of(m_content, f);
  const auto bodies = bodies_but(m_content, f);
  const bool on_someone = own && std::any_of(bodies.begin(), bodies.end(), [&](const Body& other) {
    return own->touches(other, own->feet, own->scale, on_top);
  });
  if (!far && !on_someone)
  {
    remove(f, "path", true);
    emit(f, "stop_walking");
    return;
  }

  // It walks to a place beside the player, or to her feet when there is none.
  std::shared_ptr<Component::Position> goal = player_body();
  const auto leader = body_of(m_content, player);
  const int own_side = q.x() < p.x() ? -1 : 1;
  if (own && leader)
    if (auto spot = place_beside(ground_map_of(m_content, f).get(), *leader, *own, bodies, own_side))
      goal = std::make_shared<Component::Absolute_position>(player, "beside", *spot, false);
  compute_path_from_target(goal, f);
}

void Logic::update_follower()
{
  auto name = m_content.request<Text>("Follower", "name");
  // A room that does not have the follower plays without it: the follower
  // stays where it last stood and walks after the player again in the next
  // room that has it.
  if (!name || present(name->value(), "nofollow") || !present(name->value(), "walking"))
    return;
  auto stamp = m_content.request<Seconds>(Store_name::following, Store_name::latest_recomputation);
  if (!stamp)
    stamp = m_content.set<Seconds>(Store_name::following, Store_name::latest_recomputation, m_time);
  if (m_time - stamp->value() > 1.0)
  {
    follow(name->value());
    stamp->set(m_time);
  }
}

} // namespace Tavlin::System
