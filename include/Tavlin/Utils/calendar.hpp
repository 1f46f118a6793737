#pragma once

#include <cstdint>
#include <functional>

namespace Tavlin
{

// The calendar time that dates the save games: seconds since the Unix
// epoch, in 64 bits so that dates after 2038 stay in order.
std::int64_t calendar_now();

// Test seam: while a source is set, calendar_now() returns its values. An
// empty function restores the system's calendar.
void set_calendar_source(std::function<std::int64_t()> source);

} // namespace Tavlin
