#pragma once

#include <Tavlin/Third_party/SDL_file.hpp>

#include <cstdlib>

namespace Tavlin::Bench
{
// Benchmarks run headless: dummy video with the software renderer and dummy
// audio, so that no vertical sync is waited for. Set before main, so before
// anything starts SDL; a driver chosen in the environment is kept. A dummy
// window never has the focus, and SDL drops a controller's events without
// it: a benchmark played by gamepad would otherwise stay in mouse mode.
inline const bool headless = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
  return true;
}();

using Third_party::SDL_file::Fresh_per_user_folder;
} // namespace Tavlin::Bench
