#pragma once

#include <Tavlin/Component/Boolean.hpp>

namespace Tavlin
{
class Content;
class Clock;
} // namespace Tavlin

namespace Tavlin::Component
{

// The switch of the debug overlay (false at creation) and the meter behind
// it: the share of each frame period that the engine spends working, and the
// text that the overlay shows.
class Debug : public Boolean
{
public:
  // Loads are averaged over windows of this many loops.
  static constexpr int window = 60;

  Debug(const std::string& entity, const std::string& component, Content& content,
        const Clock& clock);
  std::string str_name() const override { return "Debug"; }

  // Bracket the work of one frame, leaving out the wait for the display.
  void start_loop();
  void end_loop();

  // The played time as hh:mm:ss.
  std::string in_game_time() const;
  std::string debug_str() const;

  // Load of the last full window, 0 to 1.
  double cpu() const { return m_cpu; }

private:
  std::string player_lines() const;

  Content& m_content;
  const Clock& m_clock;
  double m_start = 0;
  double m_accumulated = 0;
  int m_count = 0;
  double m_cpu = 0;
};

} // namespace Tavlin::Component
