/*
 * Gives the time in whole seconds from the system, or from a replacement function while one is
 * set; setting an empty function restores the system's time.
 */
#include <Tavlin/Utils/calendar.hpp>

#include <ctime>
#include <utility>

namespace Tavlin
{

namespace
{
std::function<std::int64_t()>& calendar_source()
{
  static std::function<std::int64_t()> replacement;
  return replacement;
}
} // namespace

std::int64_t calendar_now()
{
  if (calendar_source())
    return calendar_source()();
  return static_cast<std::int64_t>(std::time(nullptr));
}

void set_calendar_source(std::function<std::int64_t()> replacement)
{
  calendar_source() = std::move(replacement);
}

} // namespace Tavlin
