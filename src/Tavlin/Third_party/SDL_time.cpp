/*
 * Tells the time and sleeps in milliseconds through SDL.
 */
#include <Tavlin/Third_party/SDL_time.hpp>

#include <SDL.h>

namespace Tavlin::Third_party
{

std::uint32_t SDL_time::now()
{
  // Wraps to zero after about 49 days.
  return SDL_GetTicks();
}

void SDL_time::wait(std::uint32_t milliseconds)
{
  SDL_Delay(milliseconds);
}

} // namespace Tavlin::Third_party
