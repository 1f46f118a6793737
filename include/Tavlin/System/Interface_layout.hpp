#pragma once

// The interface's layout. Once a frame, after the world has moved (the
// animation system has walked the characters and moved the camera) and
// before the frame is drawn, one pass places every thing of the interface
// that must keep clear of something: the parts that place things take their
// turns in the interface's list, each keeping clear of what its row names,
// in tiers, and every thing placed is kept clear of by those placed after it.
//
// Faces and lines of talk are what nothing may cover; what else a thing
// keeps clear of it keeps clear of where a move allows it, the least
// important given up first. Every move follows one rule (Placement::settle):
// a thing stays at home when it is clear there; else where it was left,
// while that is still clear; else it takes the least move that clears it,
// along the ways and within the reach that keep it beside what it belongs
// to. All keep one gap from what they clear, and the screen's margin.
// Positions are set in place, so that what hangs on them follows and a
// still frame stores and allocates nothing.

#include <Tavlin/System/Interface_part.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/Utils/placement.hpp>
#include <Tavlin/Utils/view.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tavlin
{
class Content;
}

namespace Tavlin::Component
{
class Image;
class Position;
} // namespace Tavlin::Component

namespace Tavlin::System
{

// Where the image is drawn on the screen, at the point and this scale; at
// its position, seen through the camera unless it is the interface's.
Box drawn_box(const Component::Image& image, const Point& p, double scale);
Box drawn_box(const Component::Image& image, const Component::Position& position, const View& view);
// The drawn box of what a name or a selector belongs to: an object's
// picture, a character's body and head as seen through the camera; a bag
// item's picture where it rests once the bar is open. None when nothing of
// it is drawn.
std::optional<Box> object_box(const Content& content, const View& view, const std::string& id, bool in_bag);
// The moves that keep a box of pieces meeting another box.
Box meeting(const Box& pieces, const Box& other);

// One frame's layout: what the things placed so far keep clear of, by what
// they are, and the rule that places them. Its lists keep their room from
// one frame to the next, so that a frame's layout allocates nothing.
class Layout_pass
{
public:
  // A frame's pass: the screen inside its margin and the gap at the
  // interface's scale; the faces and bodies of the characters drawn (as far
  // as the bag's bar, drawn over the room, leaves them in sight, its top at
  // bar_top), the room's named things drawn, the menu's panel and buttons
  // shown (a code lock's lit key and readout among the buttons), the mouse
  // pointer's pictures; no text placed yet.
  void begin(const Content& content, const View& view, double scale, double bar_top);
  // A part's turn, placed as its row says.
  void turn(const Placing& placing);
  // The thing of the room the part's next piece names, by its drawn box:
  // the named things that hold it (itself, the box it lies in) are not kept
  // off. None: it names nothing of the room (a bag item), and keeps off none.
  void names(const std::optional<Box>& own) { m_own = own; }

  // The interface's scale of the frame laid out, and the rule.
  double scale() const { return m_scale; }
  const Placement& rule() const { return m_rule; }

  // The least move of the pieces from home that clears what the part keeps
  // off, by the one rule; whether the pieces moved so clear its first tiers.
  Vector settle(std::span<const Box> pieces, const Ways& ways, const Vector& previous);
  bool clear(std::span<const Box> pieces, const Vector& move, std::size_t tiers);
  // The least move of a box from home to a place anywhere on the screen
  // (or with moves within reach) clear of the part's first tiers, if there
  // is one.
  std::optional<Vector> free_place(const Box& home, std::size_t tiers, const Box& reach = Ways{}.reach);
  // What the layout keeps off of this kind so far (the faces: all there are).
  std::span<const Box> kept(Keep_off k) const { return m_kept[std::size_t(k)]; }
  // A text placed: the parts after this one keep off it.
  void keep(const Box& box) { of(Keep_off::texts).push_back(box); }
  // Whether the box keeps its gap from every text placed so far.
  bool clear_of_texts(const Box& box);

private:
  std::vector<Box>& of(Keep_off k) { return m_kept[std::size_t(k)]; }
  // The obstacles of a tier set, the first tiers of the part placed, each
  // tier's end in them.
  void gather(std::span<const Tier> tiers);
  // The ways a thing of the part placed may move, bounded by its farthest.
  Ways bounded(const Ways& ways) const;

  std::array<std::vector<Box>, keep_off_kinds> m_kept;
  Placing m_placing;
  std::optional<Box> m_own;
  Placement m_rule;
  double m_scale = 1;
  // Scratch, kept for its room.
  std::vector<Box> m_obstacles;
  std::array<std::size_t, most_tiers> m_tier_ends{};
  std::size_t m_tier_count = 0;
  std::vector<double> m_xs;
  std::vector<double> m_ys;
};

} // namespace Tavlin::System
