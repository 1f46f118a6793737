#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/Third_party/SDL_events.hpp>

namespace Tavlin::System
{

// Turns platform events into store entries.
class Input : public Base
{
public:
  explicit Input(Content& content);
  void run() override;

private:
  Third_party::SDL_events m_events;
};

} // namespace Tavlin::System
