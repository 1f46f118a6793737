#pragma once

#include <Tavlin/System/Base.hpp>

#include <cstdint>

namespace Tavlin::System
{

// Advances animations by ticks of 1/12 s of game time.
class Animation : public Base
{
public:
  explicit Animation(Content& content);
  void run() override;

  // Advances the loading spinner when a new tick has begun; true when it did.
  bool run_loading();

private:
  std::uint64_t current_tick() const;

  // The last tick handled, shared by run() and run_loading(): ticks spent on
  // the spinner are not caught up by the game's animations afterwards.
  std::uint64_t m_frame_id = 0;
};

} // namespace Tavlin::System
