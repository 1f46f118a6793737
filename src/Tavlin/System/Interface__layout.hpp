#pragma once

// What the interface's layout pass keeps from one frame to the next, and the
// scratch it reuses so that a frame's layout allocates nothing.

#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/Utils/placement.hpp>
#include <Tavlin/Utils/view.hpp>

#include "Interface__layout_choices.hpp"
#include "Interface__layout_names.hpp"
#include "Interface__layout_notices.hpp"
#include "Interface__layout_selector.hpp"
#include "Interface__layout_talk.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Where the object switcher hint's corner stands when nothing is in its way:
// near the bottom-left corner of the screen.
Point switcher_home(double scale);

// What a placed thing keeps clear of: the world the pass finds (the faces
// and bodies of the characters drawn, the bag's tab, the buttons and the
// panel of a menu shown) and the things it placed before.
enum class Keep_off : std::uint8_t
{
  faces,
  bodies,
  tab,
  buttons,
  panel,
  lines,
  result,
  choices,
  selector,
  notices,
  names,
  hints,
};
// Counted from the last of them: a kind added after it must move this.
inline constexpr std::size_t keep_off_kinds = std::size_t(Keep_off::hints) + 1;

// A set of what is kept clear of, given up together: one bit for each.
using Tier = std::uint32_t;
static_assert(keep_off_kinds <= std::numeric_limits<Tier>::digits, "a tier holds one bit for each kind kept off");
constexpr Tier tier(std::initializer_list<Keep_off> of)
{
  Tier bits = 0;
  for (const Keep_off k : of)
    bits |= Tier(1) << unsigned(k);
  return bits;
}

// Every text the interface draws over the room: no text is ever placed over
// another, so every kind's first tier holds them all (those placed after it
// are not there yet when it is placed). The menu's buttons are not among
// them: the menu's panel hides the room's texts, which keep their places
// under it; only what is drawn over the menu keeps off its buttons.
inline constexpr Tier texts = tier({Keep_off::lines, Keep_off::tab, Keep_off::result, Keep_off::choices,
                                    Keep_off::selector, Keep_off::notices, Keep_off::names, Keep_off::hints});
// A kind's tiers at most.
inline constexpr std::size_t most_tiers = 3;

// One kind of thing that the pass places: its name, how it places its
// things (by its own arrangement first: its home, the screen's edges),
// what they keep clear of in tiers, the most important first:
// every text, and what else it must keep clear of; then what it keeps clear
// of where a move allows. Where no place clears every tier the last tier is
// given up; a name is unseen while it cannot clear them all.
struct Placed_kind
{
  std::string_view name;
  void (Interface::*place)();
  std::array<Tier, most_tiers> tiers;
  // How far the layout's search may move a thing of it from where its
  // arrangement and the screen's edges put it, at the normal interface
  // size (the interface's scale times this on screen).
  double farthest = std::numeric_limits<double>::infinity();
};

struct Interface::Layout
{
  // The names of the room's objects and the bag's items.
  Names_layout names;

  // The action selector, and the pad's hints.
  Selector_layout selector;

  // The dialog choices, the lines of talk and the notices, each kind's own.
  Choices_layout choices;
  Talk_layout talk;
  Notices_layout notices;
  // Where the layout left the switcher's hint, from home.
  Vector switcher_move = Vector(Point::invalid());
  // The corner the switcher's hint hangs on.
  std::shared_ptr<Component::Absolute_position> switcher_corner;

  // Where the bag's bar is going: the y of its top once its slide ends.
  double bar_goal = 0;
  // The copies of names and verbs fading out, which may still be drawn.
  std::vector<std::shared_ptr<Component::Image>> fading;
  // Scratch of cut_fades_under_texts: the labels whose copies go, by the
  // names of copies it holds, and those copies.
  std::vector<std::string_view> cut;
  std::vector<std::shared_ptr<Component::Image>> going;

  // What the things placed so far keep clear of, by what they are; and the
  // kind being placed.
  std::array<std::vector<Box>, keep_off_kinds> kept;
  std::vector<Box>& of(Keep_off k) { return kept[std::size_t(k)]; }
  const Placed_kind* kind = nullptr;
  // The obstacles of a tier set, the first tiers of the kind being placed,
  // each tier's end in them.
  void gather(std::span<const Tier> tiers);
  // The least move of the pieces from home that clears the kind's obstacles,
  // by the one rule; and whether the pieces moved so clear its first tiers.
  Vector settle(std::span<const Box> pieces, const Ways& ways, const Vector& previous);
  bool clear(std::span<const Box> pieces, const Vector& move, std::size_t tiers);
  // The least move of a box from home to a place anywhere on the screen
  // (or with moves within reach) clear of the kind's first tiers, if there
  // is one.
  std::optional<Vector> free_place(const Box& home, std::size_t tiers, const Box& reach = Ways{}.reach);

  Placement rule;
  // The interface's scale of the frame laid out.
  double scale = 1;
  // The ways a thing of the kind being placed may move, bounded by the
  // kind's farthest search.
  Ways bounded(const Ways& ways) const;
  // Scratch, kept for its room.
  std::vector<Box> obstacles;
  std::array<std::size_t, most_tiers> tier_ends{};
  std::size_t tier_count = 0;
  std::vector<Box> pieces;
  std::vector<double> xs;
  std::vector<double> ys;
};

} // namespace Tavlin::System
