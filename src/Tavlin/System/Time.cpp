#include <Tavlin/System/Time.hpp>

#include <Tavlin/Component/Debug.hpp>
#include <Tavlin/Component/Simple.hpp>

namespace Tavlin::System
{

using Seconds = Component::Simple<double>;

Time::Time(Content& content)
  : Base(content)
{
  m_content.set<Component::Debug>(GAME_DEBUG, "Game", "debug", m_content, m_clock);
  m_content.set<Seconds>(CLOCK_TIME, "Clock", "time", 0.0);
  m_content.set<Seconds>(CLOCK_LATEST_ACTIVE, "Clock", "latest_active", 0.0);
  m_content.set<Seconds>(CLOCK_DISCOUNTED_TIME, "Clock", "discounted_time", 0.0);
  m_content.set<Seconds>(CLOCK_SAVED_TIME, "Clock", "saved_time", 0.0);
}

void Time::run()
{
  // Frames are paced by the display's vertical sync; a loading step only
  // advances the clock.
  m_loading = false;
  m_clock.update(true);
  m_content.get<Seconds>(CLOCK_TIME)->set(m_clock.time());
}

} // namespace Tavlin::System
