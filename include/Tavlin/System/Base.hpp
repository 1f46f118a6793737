#pragma once

#include <Tavlin/Store_access.hpp>
#include <Tavlin/Utils/view.hpp>
#include <Tavlin/types.hpp>

namespace Tavlin::System
{

// The base of the ten systems, each run once a frame.
class Base : public Store_access
{
public:
  using Store_access::Store_access;
  virtual ~Base() = default;

  virtual void init() {}
  virtual void run() = 0;

protected:
  // The camera and zoom of this frame.
  View view() const;

  // The player's interface size and the scale it draws the interface at, as
  // interface_size(const Content&) and interface_scale(const Content&) read
  // them.
  int interface_size() const;
  double interface_scale() const;

  // The time of this frame on one of the game's two clocks, which the time
  // system keeps.
  double time_of(Timeline timeline) const;
};

} // namespace Tavlin::System
