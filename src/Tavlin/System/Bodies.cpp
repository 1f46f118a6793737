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
  // Only a character's skin gives it a body, and its walking flag with it:
  // asked first, it spares other groups (labels, notices) the look-up of
  // parts they do not have, under names made for it.
  if (!content.request<Component::Base>(character, "walking"))
    return std::nullopt;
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

std::span<const Body> Room_bodies::all(const Content& content)
{
  content.snapshot("group", m_groups);
  m_count = 0;
  for (const auto& group : m_groups)
    if (auto body = body_of(content, group->entity()))
    {
      if (m_count == m_bodies.size())
        m_bodies.push_back(std::move(*body));
      else
        m_bodies[m_count] = *body;
      ++m_count;
    }
  // The groups are not held past the reading.
  m_groups.clear();
  return {m_bodies.data(), m_count};
}

std::span<const Body> Room_bodies::all_but(const Content& content, const std::string& character)
{
  all(content);
  const auto end = std::remove_if(m_bodies.begin(), m_bodies.begin() + std::ptrdiff_t(m_count),
                                  [&](const Body& body) { return body.character == character; });
  m_count = std::size_t(end - m_bodies.begin());
  return {m_bodies.data(), m_count};
}

std::span<const Component::Ground_map::Obstacle> Room_bodies::obstacles_for(const Content& content,
                                                                            const std::string& walker)
{
  m_obstacles.clear();
  const auto self = body_of(content, walker);
  if (!self)
    return m_obstacles;
  for (const Body& other : all(content))
  {
    if (other.character == walker || other.second_ground != self->second_ground)
      continue;
    const double rx = other.radius() + body_at(content, *self, other.feet).radius() + walk_round_margin;
    m_obstacles.push_back({other.feet, rx, rx / Body::foreshortening});
  }
  return m_obstacles;
}

std::optional<std::string> body_stepped_into(Content& content, const Body& walker, const Point& to)
{
  // Both measured as the ground scales them: a walker's picture, changed
  // for the walk at its first step, is not scaled yet.
  const Body here = body_at(content, walker, walker.feet);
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
    if (gap < 0 && gap < here.gap(other))
      return other.character;
  }
  return std::nullopt;
}

} // namespace Tavlin::System
