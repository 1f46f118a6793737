#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/Utils/clock.hpp>

namespace Tavlin::System
{

// The game clock: keeps the clock components of the store up to date.
class Time : public Base
{
public:
  explicit Time(Content& content);
  void run() override;

  // The next run() belongs to a loading step: it skips the frame pacing.
  void set_loading() { m_loading = true; }

private:
  Clock m_clock;
  bool m_loading = false;
};

} // namespace Tavlin::System
