#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/System/Bodies.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <tuple>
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

// Whether a body, were it standing at the point with the scale, would crowd
// another: on a level where their pictures overlap, keep less than the share
// of half its body clear between their footprints, each half a body on
// either side of the feet.
bool crowds(const Body& body, const Body& other, const Point& at, double at_scale, double share)
{
  const bool level = at.y() - body.height * at_scale < other.feet.y()
                     && other.feet.y() - other.height * other.scale < at.y();
  return level && std::abs(at.x() - other.feet.x()) < (1 + share) * body.radius_at(at_scale) + other.radius();
}

// The follower keeps half its body clear of another's footprint; placed
// beside someone, half as much again, which leaves room for arms, so that
// one just placed is never moved again for a pixel of rounding.
constexpr double side_by_side = 1.5;
constexpr double on_top = 1.0;
// A body a quarter of whose drawn picture a thing drawn in front of it
// covers is hidden behind that thing; pictures are looked at every few
// pixels.
constexpr double hidden_share = 0.25;
constexpr int hidden_sample = 4;
// A follower whose walk a body stopped at once, with nobody moved since,
// waits this long before it is sent again.
constexpr double stuck_follower_wait = 3.0;

// The things standing in the room that a body may stand behind, as drawn:
// a named object's picture, or another character's body (a character's own
// image is only the clear box around it), such as one seated in front.
void things_of(const Content& content, std::vector<Content::Handle>& named, std::vector<Drawn_thing>& things)
{
  things.clear();
  content.snapshot("name", named);
  for (const auto& name : named)
  {
    const std::string entity
      = content.request<Component::Base>(name->entity(), "group") ? name->entity() + "_body" : name->entity();
    auto image = content.request<Component::Image>(entity, "image");
    auto position = content.request<Component::Position>(entity, "position");
    if (!image || !position || position->is_interface() || !image->on() || image->alpha() == 0)
      continue;
    const Point p = position->value();
    const double s = image->scale();
    things.push_back(
      {image.get(), Point(p.x() - image->origin().x() * s, p.y() - image->origin().y() * s), image->z()});
  }
  named.clear();
}

// Whether the body, its feet at the point at the depth and scale the ground
// gives there, would stand hidden behind the things drawn in front of it.
bool hidden(const Component::Image& body, const Point& feet, int z, double scale, std::span<const Drawn_thing> things)
{
  int drawn = 0;
  int covered = 0;
  for (int y = 0; y < body.height(); y += hidden_sample)
    for (int x = 0; x < body.width(); x += hidden_sample)
    {
      if (!body.is_target_inside(x, y))
        continue;
      ++drawn;
      const Point at(feet.x() + (x - body.origin().x()) * scale, feet.y() + (y - body.origin().y()) * scale);
      covered += std::any_of(things.begin(), things.end(), [&](const Drawn_thing& thing) {
        const double s = thing.image->scale();
        return thing.z > z
               && thing.image->is_target_inside(int((at.x() - thing.corner.x()) / s),
                                                int((at.y() - thing.corner.y()) / s));
      });
    }
  return covered > hidden_share * drawn;
}

// Where the follower may stand near the leader: on the ground, clear of
// every body (the leader's among them) by half as much again as their hit
// boxes, and not hidden behind a thing. Looked for beside her at her depth,
// then a body further out each time, then a little in front of her and
// behind: the nearest such place, the follower's side winning a tie. None
// when there is none near her; the follower never takes her place.
std::optional<Point> place_beside(const Component::Ground_map* map, const Body& leader, const Body& follower,
                                  const Component::Image& picture, std::span<const Body> bodies,
                                  std::span<const Drawn_thing> things, int own_side)
{
  const double half = follower.radius_at(leader.scale);
  const double apart = (1 + side_by_side) * half + leader.radius() + 1;
  struct Spot
  {
    Point at;
    double cost;
    // Where it was listed, which orders spots of one cost.
    std::size_t order;
  };
  constexpr int rows_looked = 5;
  constexpr int furthest = 6;
  std::array<Spot, rows_looked * 2 * furthest> spots;
  std::size_t n = 0;
  for (const int rows : {0, 1, -1, 2, -2})
    for (const int side : {own_side, -own_side})
      for (int further = 0; further < furthest; ++further)
      {
        const double dx = side * (apart + further * 2 * half);
        const double dy = rows * half;
        // A step in depth counts twice a step aside; the own side first.
        spots[n] = {Point(leader.feet.x() + dx, leader.feet.y() + dy),
                    std::abs(dx) + 2 * std::abs(dy) + (side == own_side ? 0 : 0.5), n};
        ++n;
      }
  // A stable sort would borrow a buffer for every look.
  std::sort(spots.begin(), spots.end(),
            [](const Spot& a, const Spot& b) { return std::tie(a.cost, a.order) < std::tie(b.cost, b.order); });
  for (const Spot& spot : spots)
  {
    if (map && !map->is_ground_point(spot.at))
      continue;
    if (std::any_of(bodies.begin(), bodies.end(),
                    [&](const Body& other) { return crowds(follower, other, spot.at, leader.scale, side_by_side); }))
      continue;
    const double z = map ? map->z_at_point(spot.at) : Component::Image::full_size_depth;
    if (!hidden(picture, spot.at, int(z), z / Component::Image::full_size_depth, things))
      return spot.at;
  }
  return std::nullopt;
}

} // namespace

void Logic::store_path(const std::string& character, std::vector<Point>& points, const Point& origin)
{
  const std::size_t first = points.front() == origin ? 1 : 0;
  const auto running = m_content.request<Component::Path>(character, "path");
  const auto own = [&](const std::shared_ptr<Component::Path>& walk) { return walk->entity() == character; };
  // A new walk is another object than the running one, which what waits
  // on it tells from the new. An ended walk of the walker's that no step
  // waits on takes it, and the plan its points' room.
  const auto spare = std::find_if(m_walks.begin(), m_walks.end(), [&](const std::shared_ptr<Component::Path>& walk) {
    return own(walk) && walk != running && walk->waiting() == 0;
  });
  if (spare != m_walks.end())
  {
    (*spare)->renew(points, first);
    m_content.set(*spare);
    return;
  }
  // Two kept for each walker: the latest made and the one it followed.
  if (std::count_if(m_walks.begin(), m_walks.end(), own) >= 2)
    m_walks.erase(std::find_if(m_walks.begin(), m_walks.end(), own));
  auto made = m_content.set<Component::Path>(character, "path", points);
  made->current() = first;
  m_walks.push_back(made);
}

bool Logic::compute_path_from_target(const std::shared_ptr<Component::Position>& target, std::string c)
{
  bool following = false;
  if (c.empty())
    c = player_name();
  else if (auto follower = m_content.request<Text>("Follower", "name"))
    following = c == follower->value() && target->entity() == player_name();

  Point goal = target->value();
  if (!following && target->component() != "view" && !contains(target->entity(), "_body"))
    goal = view().to_room(goal);
  return walk_to(c, goal);
}

bool Logic::walk_to(const std::string& c, const Point& goal)
{
  auto map = ground_map_of(m_content, c);
  if (!map)
    return false;
  const Point origin = m_content.get<Component::Position>(c + "_body", "position")->value();
  std::vector<Point>& points = m_plan;
  points.clear();
  map->find_path(origin, goal, points, m_bodies.obstacles_for(m_content, c));
  if (stays(points, origin))
    return false;
  if (auto running = m_content.request<Component::Path>(c, "path"))
    if (running->size() > 0 && distance((*running)[running->size() - 1], points.back()) < same_goal)
      return true;
  store_path(c, points, origin);
  return true;
}

bool Logic::compute_path_from_direction(const Vector& direction)
{
  const std::string player = player_name();
  auto map = ground_map_of(m_content, player);
  if (!map)
    return false;
  if (!m_content.request<Component::Path>(player, "path"))
  {
    if (auto start = m_content.request<Seconds>("Player", Store_name::move_start_time))
      start->set(m_time);
    else
      m_content.set<Seconds>("Player", Store_name::move_start_time, m_time);
  }

  const Point origin = player_body()->value();
  std::vector<Point>& points = m_plan;
  points.clear();
  map->find_path(origin, direction, points, m_bodies.obstacles_for(m_content, player));
  if (stays(points, origin))
    return false;
  store_path(player, points, origin);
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

  // Near enough, the follower stays where it is unless it stands on someone
  // or hidden behind a thing.
  const auto own = body_of(m_content, f);
  const std::span<const Body> bodies = m_bodies.all_but(m_content, f);
  things_of(m_content, m_named, m_things);
  const std::span<const Drawn_thing> things = m_things;
  auto picture = m_content.get<Component::Image>(f + "_body", "image");
  const bool on_someone = own && std::any_of(bodies.begin(), bodies.end(), [&](const Body& other) {
    return crowds(*own, other, own->feet, own->scale, on_top);
  });
  const bool out_of_sight = own && hidden(*picture, own->feet, picture->z(), own->scale, things);
  const auto stay = [&] {
    remove(f, "path", true);
    emit(f, "stop_walking");
  };
  if (!far && !on_someone && !out_of_sight)
    return stay();

  // It walks to a place beside the player; with none near her, it stays
  // where it is.
  const auto leader = body_of(m_content, player);
  const int own_side = q.x() < p.x() ? -1 : 1;
  std::optional<Point> spot;
  if (own && leader)
    spot = place_beside(ground_map_of(m_content, f).get(), *leader, *own, *picture, bodies, things, own_side);
  if (!spot)
    return stay();
  // Its last walk never took a step and nobody has moved since: it waits
  // a little longer rather than plan the same walk again.
  const auto same_place = [&](const Body& body, const Point& before) { return body.feet == before; };
  Follower_walk& last = m_follower_walk;
  if (m_time - last.at < stuck_follower_wait && last.feet == own->feet && !present(f, "path")
      && std::equal(bodies.begin(), bodies.end(), last.others.begin(), last.others.end(), same_place))
    return;
  last.at = m_time;
  last.feet = own->feet;
  last.others.clear();
  for (const Body& body : bodies)
    last.others.push_back(body.feet);
  walk_to(f, *spot);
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
