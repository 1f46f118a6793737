#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

namespace Tavlin
{

// Where clocks read the time and how they wait. The engine uses the steady
// clock of the system; tests put in a clock that moves only when told to.
class Time_source
{
public:
  virtual ~Time_source() = default;
  // Nanoseconds of a monotonic clock.
  virtual std::int64_t now() = 0;
  virtual void sleep(std::int64_t nanoseconds) = 0;
};

std::shared_ptr<Time_source> steady_time_source();

// Test seam: clocks built afterwards read this source; null restores the
// steady clock. Clocks already built keep theirs.
void set_time_source(std::shared_ptr<Time_source> source);

// Sleeps the whole duration even when signals interrupt the sleep; the
// system call can be replaced to test the resumption.
using Nanosleep_function = int (*)(const timespec* request, timespec* remaining);
void sleep_nanoseconds(std::int64_t nanoseconds, Nanosleep_function nanosleep_function = ::nanosleep);

// Seconds since a start point that can be moved, in whole milliseconds of a
// monotonic clock, with the frame rate measured over groups of 60 frames.
class Clock
{
public:
  Clock();
  explicit Clock(std::shared_ptr<Time_source> source);

  // Milliseconds of the monotonic clock now; changes nothing.
  double get() const;
  // Moves the start so that the latest reading is the given time; time()
  // changes at the next update.
  void set(double seconds);
  // Reads the clock and, when asked, counts a frame; returns the new time.
  double update(bool count_frame);
  // Sleeps whole milliseconds (a shorter duration does not sleep) and
  // returns the time after it; the latest reading stays.
  double sleep(double seconds);

  // 0 until 60 frames have been counted.
  double fps() const { return m_fps; }
  double time() const { return m_time; }

private:
  std::int64_t reading() const;

  std::shared_ptr<Time_source> m_source;
  std::int64_t m_latest;
  double m_total = 0.;
  std::uint64_t m_count = 0;
  double m_fps = 0.;
  std::int64_t m_start;
  double m_time = 0.;
};

// Animations advance in ticks of 1/12 s: the tick holding a time in seconds,
// and the time at which it starts.
std::uint64_t frame_id(double seconds);
double frame_time(double seconds);

} // namespace Tavlin
