#pragma once

#include <Tavlin/Utils/clock.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavlin::Test
{

// A monotonic clock that moves only when a test advances it; sleeping
// advances it by the time slept and records the request.
class Manual_time_source : public Time_source
{
public:
  std::int64_t now() override { return m_now; }
  void sleep(std::int64_t nanoseconds) override
  {
    sleeps.push_back(nanoseconds);
    m_now += nanoseconds;
  }

  void advance_ms(double milliseconds) { m_now += std::int64_t(milliseconds * 1000000.); }

  std::vector<std::int64_t> sleeps;

private:
  // Far from zero, as a real monotonic clock is.
  std::int64_t m_now = 123456789000000;
};

// Makes every clock built during its life read a manual source.
class Manual_time
{
public:
  Manual_time() { set_time_source(source); }
  ~Manual_time() { set_time_source(nullptr); }
  Manual_time(const Manual_time&) = delete;
  Manual_time& operator=(const Manual_time&) = delete;

  std::shared_ptr<Manual_time_source> source = std::make_shared<Manual_time_source>();
};

} // namespace Tavlin::Test
