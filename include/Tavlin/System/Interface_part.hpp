#pragma once

// The interface is made of parts, one for each kind of thing it shows: the
// bag, the action selector, the dialog choices, lines of talk, notices, the
// names of things, a controller's hints, the cursor. Each part holds its own
// state; in its turn of the frame it makes and takes down what it shows as
// the game asks; where the layout places it, it places its things in its turn
// of the layout, clear of what it keeps off, and the parts after it keep off
// them. The interface's list of parts (Interface::kinds()) gives both turns:
// one row a part. docs/interface.md says how to add one.

#include <Tavlin/Store_access.hpp>
#include <Tavlin/Utils/view.hpp>
#include <Tavlin/types.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Tavlin::System
{

class Interface;
class Interface_part;
class Labels;
class Layout_pass;

// What a placed thing keeps clear of: what the layout finds in the world (the
// faces and bodies of the characters drawn, the room's things that have a
// name, the buttons and the panel of a menu shown and a code lock's lit key
// and readout, the mouse pointer's own pictures) and the texts the parts
// before it placed (the bag's tab among them).
enum class Keep_off : std::uint8_t
{
  faces,
  bodies,
  things,
  buttons,
  panel,
  pointer,
  texts,
};
inline constexpr std::size_t keep_off_kinds = std::size_t(Keep_off::texts) + 1;

// A set of what is kept clear of, given up together: one bit for each.
using Tier = std::uint8_t;
constexpr Tier tier(std::initializer_list<Keep_off> of)
{
  Tier bits = 0;
  for (const Keep_off k : of)
    bits |= Tier(1U << unsigned(k));
  return bits;
}
// Every text the interface draws over the room that was placed before: no
// text is ever placed over another. The menu's buttons are not among them:
// the menu's panel hides the room's texts, which keep their places under it;
// only what is drawn over the menu keeps off its buttons.
inline constexpr Tier texts = tier({Keep_off::texts});
// A kind's tiers at most.
inline constexpr std::size_t most_tiers = 3;

// How the layout places a kind's things: what they keep clear of in tiers,
// the most important first (where no place clears every tier the last is
// given up), and how far the search may move one from where its own
// arrangement and the screen's edges put it, at the normal interface size
// (the interface's scale times this on screen).
struct Placing
{
  std::array<Tier, most_tiers> tiers{};
  double farthest = std::numeric_limits<double>::infinity();
};

// A part's row in the interface's list: what it is (for a placed kind, as
// docs/authoring.md names it in the layout's order), how it is made, and
// how the layout places it (nothing for a part that places nothing).
struct Part_row
{
  std::string_view name;
  std::unique_ptr<Interface_part> (*make)(Interface& ui);
  std::optional<Placing> placed = std::nullopt;
};

// The maker of a row's part.
template <typename P>
std::unique_ptr<Interface_part> make_part(Interface& ui)
{
  return std::make_unique<P>(ui);
}

// One kind of thing the interface shows.
class Interface_part : protected Store_access
{
public:
  explicit Interface_part(Interface& ui);
  virtual ~Interface_part() = default;
  Interface_part(const Interface_part&) = delete;
  Interface_part& operator=(const Interface_part&) = delete;

  // At the start, and again after a new language or interface size: the
  // pictures it always keeps, made anew.
  virtual void init() {}
  // Its turn of the frame: what it shows made, changed or taken down as the
  // game now asks; relaid after a new language or interface size, its texts
  // then made anew.
  virtual void update([[maybe_unused]] bool relaid) {}
  // Its turn of the layout, after the world has moved: its things placed
  // clear of what the pass says it keeps off, and kept by the pass for the
  // parts after it.
  virtual void place([[maybe_unused]] Layout_pass& pass) {}

protected:
  // The camera and zoom of this frame; the interface's size and the scale it
  // draws at; the device the player plays with; the interface's clock.
  View view() const;
  int interface_size() const;
  double interface_scale() const;
  Input_mode input_mode() const;
  double now() const;
  // The labels every part draws with.
  Labels& labels() const;
  // Another part of the same interface (Interface.hpp defines it).
  template <typename P>
  P& part() const;

  // The text of a verb: the object's own wording, a fixed text for an
  // upper-case verb, else the default.
  std::string verb_text(const std::string& id, const std::string& verb) const;
  // Whether the launch minute, which counts as idle for the pad's hints, is
  // under way: it starts when the switcher hint is first wanted after launch
  // (First_idle:time) and lasts launch_minute_seconds; the first frame past
  // it forgets its start.
  bool in_launch_minute();
  // Sets <entity>:position to the value in place when the store holds a
  // position of kind P that fits, so that what hangs on it follows and a
  // steady frame stores nothing new; otherwise stores a new P built from args.
  template <typename P, typename Value, typename Fits, typename... Args>
  void set_position(const std::string& entity, const Value& value, Fits fits, Args&&... args)
  {
    auto position = m_content.request<P>(entity, "position");
    if (position && fits(*position))
      position->set(value);
    else
      m_content.set<P>(entity, "position", std::forward<Args>(args)...);
  }

  Interface& m_ui;
};

} // namespace Tavlin::System
