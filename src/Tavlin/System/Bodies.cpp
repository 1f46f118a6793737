#include <Tavlin/System/Bodies.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>

#include <algorithm>
#include <cmath>

namespace Tavlin::System
{

namespace
{

// How much wider than the two bodies a walk round another keeps: the walker
// is measured at the other's depth, and its scale changes a little across
// the other's footprint.
constexpr double walk_round_margin = 3;

std::shared_ptr<Component::Ground_map> ground_of(const Content& content, const Body& body)
{
  return content.request<Component::Ground_map>("background", body.second_ground ? "2nd_ground_map" : "ground_map");
}

} // namespace

double Body::gap(const Body& other) const
{
  const double dx = feet.x() - other.feet.x();
  const double dy = (feet.y() - other.feet.y()) * foreshortening;
  return std::sqrt(dx * dx + dy * dy) - radius() - other.radius();
}

std::optional<Body> body_of(const Content& content, const std::string& character)
{
  auto image = content.request<Component::Image>(character + "_body", "image");
  auto position = content.request<Component::Position>(character + "_body", "position");
  if (!image || !position || !image->on())
    return std::nullopt;
  auto second = content.request<Component::Boolean>(character, "uses_2nd_map");
  return Body{character,           position->value(),   image->scale(), double(image->width()),
              double(image->height()), second && second->value()};
}

Body body_at(const Content& content, const Body& body, const Point& feet)
{
  Body moved = body;
  moved.feet = feet;
  // A character held at a depth of its own keeps its scale wherever it goes.
  if (content.request<Component::Base>(body.character, "z"))
    return moved;
  if (auto ground = ground_of(content, body))
    moved.scale = ground->z_at_point(feet) / Component::Image::full_size_depth;
  return moved;
}

std::vector<Body> bodies_in_room(const Content& content)
{
  std::vector<Body> bodies;
  for (const auto& group : content.snapshot("group"))
    if (auto body = body_of(content, group->entity()))
      bodies.push_back(std::move(*body));
  return bodies;
}

std::vector<Component::Ground_map::Obstacle> obstacles_for(const Content& content, const std::string& walker)
{
  std::vector<Component::Ground_map::Obstacle> obstacles;
  const auto self = body_of(content, walker);
  if (!self)
    return obstacles;
  for (const Body& other : bodies_in_room(content))
  {
    if (other.character == walker || other.second_ground != self->second_ground)
      continue;
    const double rx = other.radius() + body_at(content, *self, other.feet).radius() + walk_round_margin;
    obstacles.push_back({other.feet, rx, rx / Body::foreshortening});
  }
  return obstacles;
}

bool step_into_body(Content& content, const Body& walker, const Point& to)
{
  const Body there = body_at(content, walker, to);
  // Every walker asks at every step: the groups are walked where they are
  // kept, not copied into a list each time.
  for (const auto& entry : content.components("group"))
  {
    const auto body = body_of(content, entry.second->entity());
    if (!body)
      continue;
    const Body& other = *body;
    if (other.character == walker.character || other.second_ground != walker.second_ground)
      continue;
    const double gap = there.gap(other);
    if (gap < 0 && gap < walker.gap(other))
      return true;
  }
  return false;
}

} // namespace Tavlin::System
