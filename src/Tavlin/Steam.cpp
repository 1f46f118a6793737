/*
 * Steam calls that do nothing; setting an achievement always answers false.
 */
#include <Tavlin/Steam.hpp>

namespace Tavlin::Steam
{

void init() {}

void run() {}

void shutdown() {}

bool set_achievement(const std::string&)
{
  return false;
}

} // namespace Tavlin::Steam
