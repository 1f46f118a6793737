#include <Tavlin/Utils/calendar.hpp>

#include <ctime>
#include <utility>

namespace Tavlin
{

namespace
{
std::function<std::int64_t()>& source()
{
  static std::function<std::int64_t()> replacement;
  return replacement;
}
} // namespace

std::int64_t calendar_now()
{
  if (source())
    return source()();
  return static_cast<std::int64_t>(std::time(nullptr));
}

void set_calendar_source(std::function<std::int64_t()> replacement)
{
  source() = std::move(replacement);
}

} // namespace Tavlin
