/*
 * Measures time in whole milliseconds from a replaceable source and reports it in seconds since a
 * movable start. A Clock keeps the source it was built with, so set_time_source changes only the
 * clocks built later. update() takes the new reading that set() and the frame rate count from,
 * while sleep() refreshes the time alone, so the next update still counts the slept time in its
 * frame.
 */
#include <Tavlin/Utils/clock.hpp>

#include <cerrno>
#include <chrono>
#include <cmath>

namespace Tavlin
{

namespace
{

constexpr std::int64_t nanoseconds_per_millisecond = 1000000;
constexpr std::uint64_t frames_per_measure = 60;
constexpr double ticks_per_second = 12.;

class Steady_time_source : public Time_source
{
public:
  std::int64_t now() override
  {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
  }
  void sleep(std::int64_t nanoseconds) override { sleep_nanoseconds(nanoseconds); }
};

std::shared_ptr<Time_source> current_source;

} // namespace

std::shared_ptr<Time_source> steady_time_source()
{
  static const std::shared_ptr<Time_source> steady = std::make_shared<Steady_time_source>();
  return steady;
}

void set_time_source(std::shared_ptr<Time_source> source)
{
  current_source = std::move(source);
}

void sleep_nanoseconds(std::int64_t nanoseconds, Nanosleep_function nanosleep_function)
{
  timespec request{static_cast<std::time_t>(nanoseconds / 1000000000),
                   static_cast<long>(nanoseconds % 1000000000)};
  timespec remaining{};
  // A signal can cut the sleep short, and the loop then waits for what remains; another error ends
  // the wait.
  while (nanosleep_function(&request, &remaining) != 0 && errno == EINTR)
    request = remaining;
}

Clock::Clock()
  : Clock(current_source ? current_source : steady_time_source())
{
}

// Members are initialised in the order of their declaration: m_source has to come before m_latest,
// which reads it, and m_start after both.
Clock::Clock(std::shared_ptr<Time_source> source)
  : m_source(std::move(source))
  , m_latest(reading())
  , m_start(m_latest)
{
}

std::int64_t Clock::reading() const
{
  return m_source->now() / nanoseconds_per_millisecond;
}

double Clock::get() const
{
  return double(reading());
}

void Clock::set(double seconds)
{
  // With the latest reading at 10000, set(2.5) moves the start to 7500.
  m_start = m_latest - std::llround(1000. * seconds);
}

double Clock::update(bool count_frame)
{
  std::int64_t now = reading();
  if (count_frame)
  {
    m_total += double(now - m_latest);
    if (++m_count == frames_per_measure)
    {
      // 60 frames in 960 ms last 16 ms on average, which gives 62.5 frames a second.
      m_fps = 1000. / (m_total / double(frames_per_measure));
      m_total = 0.;
      m_count = 0;
    }
  }
  // Moves on uncounted frames too, which keeps their duration out of the next counted one.
  m_latest = now;
  m_time = double(now - m_start) / 1000.;
  return m_time;
}

double Clock::sleep(double seconds)
{
  double milliseconds = std::trunc(seconds * 1000.);
  if (milliseconds > 0)
    m_source->sleep(static_cast<std::int64_t>(milliseconds) * nanoseconds_per_millisecond);
  m_time = double(reading() - m_start) / 1000.;
  return m_time;
}

std::uint64_t frame_id(double seconds)
{
  // A negative or undefined time would not fit the unsigned tick number.
  double ticks = ticks_per_second * seconds;
  return ticks > 0 ? static_cast<std::uint64_t>(ticks) : 0;
}

double frame_time(double seconds)
{
  // Rounds down to a tick: 0.3 s is 3.6 ticks, so tick 3, which began at 0.25 s.
  return double(frame_id(seconds)) / ticks_per_second;
}

} // namespace Tavlin
