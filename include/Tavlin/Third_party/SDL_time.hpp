#pragma once

#include <cstdint>

namespace Tavlin::Third_party
{

// SDL's own millisecond clock. The engine paces its frames with its Clock;
// this serves what must agree with SDL's timestamps.
class SDL_time
{
public:
  // Milliseconds since SDL started.
  static std::uint32_t now();
  static void wait(std::uint32_t milliseconds);
};

} // namespace Tavlin::Third_party
