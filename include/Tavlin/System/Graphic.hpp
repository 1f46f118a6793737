#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/clock.hpp>

namespace Tavlin::System
{

// Draws the frame: the room and the interface, or the loading screen.
class Graphic : public Base
{
public:
  explicit Graphic(Content& content);
  // Opens the window with the configured size and mode.
  void init() override;
  void run() override;
  // One loading screen: the spinner at its place.
  void run_loading();

private:
  void draw_loading_spinner();

  Third_party::SDL m_sdl;
  Clock m_clock;
};

} // namespace Tavlin::System
