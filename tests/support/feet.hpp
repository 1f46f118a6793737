#pragma once

#include <Tavlin/Content.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <set>
#include <string>
#include <vector>

namespace Tavlin::Test
{

// The feet of a walking character inside a thing that stands on the room's
// ground: a named object, or a character that does not walk, whose
// picture's foot lies on the ground map's floor.
struct Feet_in_thing
{
  std::string walker;
  std::string thing;
  Point feet;
  // The floor the thing covers, in room pixels, widened by half the
  // walker's body on each side and in front.
  Box footprint;
  // The walker stands behind the thing, hidden, rather than in it.
  bool behind = false;

  // "<walker> in <thing>", "<walker> behind <thing>".
  std::string key() const { return walker + (behind ? " behind " : " in ") + thing; }
  // The same with the feet and the footprint.
  std::string described() const;
};

// The floor a thing's picture covers, in room pixels: as wide as the
// picture's lowest rows where they are drawn (its legs, its foot, its base;
// for a character, the middle half of its cell, which holds its figure),
// and as deep, in front of its foot to behind it, as a third of that width
// (at least 20 pixels, at most 100).
Box footprint(const Content& content, const std::string& thing);

// Each of the walkers (characters of the room) whose feet stand in a thing
// of the room's first ground, or closer to its sides or its front than half
// the walker's body (a quarter of its picture's width); none when every walk
// keeps clear of what stands on the floor.
std::vector<Feet_in_thing> feet_in_things(const Content& content, const std::set<std::string>& walkers);

// The follower where it stopped beside the player (neither walks), out of
// place: its footprint (half its body on each side of its feet) nearer the
// player's than half its body, on any side (the player's footprint so
// widened is the one given), or a quarter of its picture hidden behind a
// thing drawn in front of it (then the thing's footprint). None when it
// keeps its distance in plain sight, or when either walks.
std::vector<Feet_in_thing> follower_out_of_place(const Content& content);

// Each of the walkers (characters of the room on its first ground) drawn
// behind one of the things where the two figures cross: a walker seen
// through the thing, or the thing through the walker, for things every walk
// passes in front of (a bench and the one seated on it, whose figure shows
// at the walker's feet). A character's figure is the middle half of its
// picture's cell; an object's, its drawn pixels. The footprint is the
// thing's.
std::vector<Feet_in_thing> walkers_drawn_behind(const Content& content, const std::set<std::string>& walkers,
                                                const std::set<std::string>& things);

// Each two characters drawn on one ground whose bodies stand in each other
// as a player sees them: their figures, each half as wide as its picture's
// cell, overlap side by side while their feet are nearer in depth than two
// thirds of the room the two take side by side; the feet of one standing
// just behind the other, or half in front of it, are in it. The walker is
// the first of the two in the store's order of names, the footprint the
// ellipse about the other's feet that the first's must keep out of. None
// when everybody keeps clear.
std::vector<Feet_in_thing> bodies_in_bodies(const Content& content);

} // namespace Tavlin::Test
