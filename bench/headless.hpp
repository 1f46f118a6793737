#pragma once

#include <cstdlib>

namespace Tavlin::Bench
{
// Benchmarks run headless: dummy video with the software renderer and dummy
// audio, so that no vertical sync is waited for. Set before main, so before
// anything starts SDL; a driver chosen in the environment is kept.
inline const bool headless = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
} // namespace Tavlin::Bench
