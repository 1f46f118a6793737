#include <Tavlin/System/Time.hpp>

#include <Tavlin/Component/Debug.hpp>

#include <algorithm>
#include <utility>

namespace Tavlin::System
{

namespace
{
using Seconds = Component::Simple<double>;

constexpr double frame_period = 1.0 / 60.0;
constexpr double measure_duration = 5.0;
constexpr double fastest_unpaced_rate = 70.0;
} // namespace

Time::Time(Content& content)
  : Base(content)
{
  m_content.set<Component::Debug>(GAME_DEBUG, "Game", "debug", m_content, m_clock);
  m_content.set<Seconds>(CLOCK_TIME, "Clock", "time", 0.0);
  m_content.set<Seconds>(CLOCK_LATEST_ACTIVE, "Clock", "latest_active", 0.0);
  m_content.set<Seconds>(CLOCK_DISCOUNTED_TIME, "Clock", "discounted_time", 0.0);
  m_content.set<Seconds>(CLOCK_SAVED_TIME, "Clock", "saved_time", 0.0);
  m_content.set<Seconds>(CLOCK_WORLD_TIME, "Clock", "world_time", 0.0);
}

std::shared_ptr<Seconds> Time::seconds(Fast_access_component slot) const
{
  auto component = m_content.get<Seconds>(slot);
  check(component, "Cannot find fast-access component " + std::to_string(std::size_t(slot)));
  return component;
}

void Time::set_clock(double seconds)
{
  m_clock.set(seconds);
  m_clock_moved = true;
}

void Time::run()
{
  m_clock.update(true);
  if (!m_loading)
    limit_fps();
  double t = m_clock.time();
  double g = t;
  const bool loading = std::exchange(m_loading, false);

  if (status()->is(Status::cutscene))
    receive("Time", "speedup");
  run_speedup(t, g);
  if (!run_pause(t, g))
    return;

  // Reading a room takes none of the world's time: what runs in it (a fade
  // that hides the change, a walk) goes on after the load where it was.
  if (!loading)
    run_world(g);
  seconds(CLOCK_TIME)->set(g);
  if (signal("Game", "reset"))
  {
    seconds(CLOCK_DISCOUNTED_TIME)->set(m_clock.time());
    seconds(CLOCK_SAVED_TIME)->set(0.0);
  }
  run_menu_interval();
}

void Time::run_speedup(double t, double& g)
{
  // The pause starts no fast-forward, and entering it ends a running one as
  // its release does: otherwise the end of the pause would set the clock
  // back over the fast-forward's extra time. The frame that ends the pause
  // starts none either, since it sets the clock back to the pause's start.
  const bool paused = status()->is(Status::pause)
                      || m_content.request<Component::Base>("Time", "begin_pause");
  auto begin = m_content.request<Seconds>("Time", "begin_speedup");
  if (!paused && signal("Time", "speedup"))
  {
    if (!begin)
      begin = m_content.set<Seconds>("Time", "begin_speedup", t);
    g = begin->value() + 2 * (t - begin->value());
  }
  else if (begin)
  {
    g = begin->value() + 2 * (t - begin->value());
    auto discounted = seconds(CLOCK_DISCOUNTED_TIME);
    discounted->set(discounted->value() + g - t);
    set_clock(g);
    remove("Time", "begin_speedup");
  }
}

bool Time::run_pause(double& t, double& g)
{
  auto begin = m_content.request<Seconds>("Time", "begin_pause");
  if (status()->is(Status::pause))
  {
    if (!begin)
      m_content.set<Seconds>("Time", "begin_pause", g);
    return false;
  }
  if (begin)
  {
    // The clock resumes where the pause began: the paused time vanishes
    // from every time base.
    set_clock(begin->value());
    m_clock.update(false);
    remove("Time", "begin_pause");
    g = t = m_clock.time();
  }
  return true;
}

void Time::run_world(double g)
{
  // The world's clock goes on with the game's, fast-forward included, but
  // not under a menu: the world then stands still, and goes on afterwards
  // from where it stood. The pause has no time of its own on either clock.
  const double elapsed = g - seconds(CLOCK_TIME)->value();
  if (elapsed <= 0 || status()->is(Status::in_menu))
    return;
  auto world = seconds(CLOCK_WORLD_TIME);
  world->set(world->value() + elapsed);
}

void Time::run_menu_interval()
{
  const bool excluded = !signal("Game", "save")
                        && (status()->is(Status::in_menu)
                            || m_content.request<Component::Base>("Game", "new_room"));
  auto start = m_content.request<Seconds>("Time", "in_menu_start");
  if (excluded)
  {
    if (!start)
      m_content.set<Seconds>("Time", "in_menu_start", m_clock.time());
    return;
  }
  if (!start)
    return;
  auto discounted = seconds(CLOCK_DISCOUNTED_TIME);
  discounted->set(discounted->value() + m_clock.time() - start->value());
  remove("Time", "in_menu_start");
}

void Time::limit_fps()
{
  const double now = m_clock.time();
  if (m_needs_update && !m_game_started)
  {
    if (signal("Game", "new_room_loaded"))
    {
      m_game_started = true;
      m_refresh_time = 0;
      m_nb_refresh = 0;
      m_latest_refresh = now;
    }
    m_clock_moved = false;
    return;
  }
  // A moved clock says nothing of the frame's length: the step only takes
  // the new time as its reference.
  if (m_clock_moved)
  {
    m_clock_moved = false;
    m_latest_refresh = now;
    return;
  }
  if (m_needs_update)
  {
    if (now == 0.0)
      return;
    m_refresh_time += now - m_latest_refresh;
    ++m_nb_refresh;
    m_latest_refresh = now;
    if (m_refresh_time > measure_duration)
    {
      m_refresh_time /= m_nb_refresh;
      m_needs_limits = 1.0 / m_refresh_time > fastest_unpaced_rate;
      m_needs_update = false;
    }
  }
  if (!m_needs_limits)
    return;
  const double elapsed = now - m_latest_refresh;
  if (elapsed < frame_period)
    m_clock.sleep(std::min(frame_period, frame_period - elapsed));
  m_latest_refresh = m_clock.time();
}

} // namespace Tavlin::System
