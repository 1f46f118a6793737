#pragma once

#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Base.hpp>
#include <Tavlin/Utils/clock.hpp>

namespace Tavlin::System
{

// The game clock: turns the frame clock into the game time of the next
// frame (frozen in the pause, doubled while fast-forward is held) and into
// the world's time (the game time less the time spent in menus), keeps the
// time that does not count as played (menus, room loads, the extra time of
// fast-forward) and paces frames on displays faster than 70 Hz.
class Time : public Base
{
public:
  explicit Time(Content& content);
  void run() override;

  // The next run() belongs to a loading step: it neither paces nor sleeps.
  void set_loading() { m_loading = true; }

private:
  // Fast-forward: the game time g runs at twice the clock time t.
  void run_speedup(double t, double& g);
  // False while paused; the end of a pause sets the clock back to its start.
  bool run_pause(double& t, double& g);
  // Moves the world's time on by what the game time g of the next frame
  // adds, unless a menu is open.
  void run_world(double g);
  void run_menu_interval();
  void set_clock(double seconds);
  // One of the clock components, which the constructor placed in its slot.
  std::shared_ptr<Component::Simple<double>> seconds(Fast_access_component slot) const;

  // Waits for the first room, measures the frame rate for 5 s of clock
  // time, then stretches every frame to 1/60 s when it was above 70 Hz.
  void limit_fps();

  Clock m_clock;
  bool m_loading = false;

  // The pacer lives in the system, so that a new engine measures anew.
  bool m_needs_update = true;
  bool m_game_started = false;
  bool m_needs_limits = false;
  // The clock was moved (end of a pause or a fast-forward): the next pacer
  // step only takes the new time as its reference.
  bool m_clock_moved = false;
  double m_latest_refresh = 0;
  double m_refresh_time = 0;
  int m_nb_refresh = 0;
};

} // namespace Tavlin::System
