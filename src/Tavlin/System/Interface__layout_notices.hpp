#pragma once

// What the notifications' step of the layout keeps from one frame to the
// next.

#include <Tavlin/Utils/geometry.hpp>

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

// Notices stack from the top-left corner (in a cutscene the bottom-left),
// and move aside off what they keep clear of; where their ways hold no
// clear place, to the nearest clear place anywhere on the screen.
struct Notices_layout
{
  // The notifications shown, by number.
  struct Notice
  {
    int number;
    const Component::Image* back;
    Component::Absolute_position* at;
    Component::Group* group;
  };
  std::vector<Notice> shown;
  // Where the layout left each, from home, by its number.
  std::vector<std::pair<int, Vector>> moves;
};

} // namespace Tavlin::System
