#pragma once

#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <optional>
#include <span>
#include <string>
#include <vector>

// The characters' bodies as they stand on the floor, which walks keep out of
// one another: the game logic plans walks round them, the animation system
// never takes a step into one.

namespace Tavlin::System
{

// A character's body where it stands: its feet, its scale, and the width
// and height of its picture's cell, unscaled.
struct Body
{
  // The floor is seen foreshortened, and a body covers a part of it as deep
  // as the eye takes it to be: a footprint is two thirds as deep as it is
  // wide. Shallower, one body passing just behind another, or stopped
  // there, looks half inside it.
  static constexpr double foreshortening = 1.5;

  std::string character;
  Point feet;
  double scale = 1;
  double width = 0;
  double height = 0;
  // It walks on the room's second ground: bodies of the two grounds never
  // meet.
  bool second_ground = false;

  // Half the body's width on the floor: a quarter of its picture's cell,
  // which holds the figure with room for its arms on each side.
  double radius() const { return radius_at(scale); }
  double radius_at(double at_scale) const { return 0.25 * width * at_scale; }
  // The floor its feet cover: an ellipse about them, as wide as the body
  // and two thirds as deep.
  Component::Ground_map::Obstacle footprint() const
  {
    return {feet, radius(), radius() / foreshortening};
  }
  // The room between two footprints, in pixels across the floor; below 0
  // they overlap.
  double gap(const Body& other) const;
};

// The body of a character drawn in the room; none for one not drawn (hidden,
// or not in the room).
std::optional<Body> body_of(const Content& content, const std::string& character);
// The same body standing at another point of its ground, scaled as the
// ground scales it there.
Body body_at(const Content& content, const Body& body, const Point& feet);
// The bodies of the room read afresh for each plan into lists that keep
// their room from one plan to the next: characters plan again and again as
// they walk, and a plan allocates nothing once the lists have grown. What
// one call answers holds until the next.
class Room_bodies
{
public:
  // Every character drawn in the room, in the store's order of names.
  std::span<const Body> all(const Content& content);
  // The same without one character.
  std::span<const Body> all_but(const Content& content, const std::string& character);

  // What a character's walk goes round: the footprint of every other body
  // on its ground, grown by half its own body at that depth and a few
  // pixels more, so that a walk along the rim of one never brings the two
  // bodies into each other.
  std::span<const Component::Ground_map::Obstacle> obstacles_for(const Content& content, const std::string& walker);

private:
  std::vector<Content::Handle> m_groups;
  // Read bodies stay in place, so that their names keep their room: only
  // the first m_count are this call's.
  std::vector<Body> m_bodies;
  std::size_t m_count = 0;
  std::vector<Component::Ground_map::Obstacle> m_obstacles;
};

// The character into whose body a step of the walker from one point to the
// next takes its own, or further into one it stands in already; none when
// the step is free.
std::optional<std::string> body_stepped_into(Content& content, const Body& walker, const Point& to);

} // namespace Tavlin::System
