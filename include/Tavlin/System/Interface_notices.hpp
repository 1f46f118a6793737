#pragma once

// Notifications and achievements the logic gives: each drawn whole on a
// back of the game's caps, stacked from the top-left corner (in a cutscene
// the bottom-left), moved aside off what they keep clear of; where their ways
// hold no clear place, to the nearest clear place anywhere on the screen.

#include <Tavlin/System/Interface_part.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Tavlin::Component
{
class Absolute_position;
class Group;
class Image;
} // namespace Tavlin::Component

namespace Tavlin::System
{

struct Label_names;

class Notices final : public Interface_part
{
public:
  using Interface_part::Interface_part;
  // Each notification made, made anew (a new language, another room beside
  // a menu's panel) or taken away as the logic asks.
  void update(bool relaid) override;
  void place(Layout_pass& pass) override;

private:
  // A notification appearing, or made anew where it stands.
  void build(const Label_names& notice, bool achievement, bool appear);
  // The widest a notification may be drawn now: clear of a menu panel shown
  // where the panel leaves it room.
  double widest_beside_panel() const;
  // The width a line of talk is written at the interface's size, at most
  // three quarters of the screen.
  double line_limit() const;
  // The width a notice wraps at: beside a menu's panel the room left of
  // it, in play a line of talk's at the interface's size.
  double room() const;

  // The notifications shown, by number.
  struct Notice
  {
    int number;
    const Component::Image* back;
    Component::Absolute_position* at;
    Component::Group* group;
  };
  std::vector<Notice> m_shown;
  // Where the layout left each, from home, by its number.
  std::vector<std::pair<int, Vector>> m_moves;
  // The notifications that are hints, by entity: one line each, at the
  // screen's edge.
  std::vector<std::string> m_hints;
};

} // namespace Tavlin::System
