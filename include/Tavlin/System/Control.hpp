#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/types.hpp>

namespace Tavlin::System
{

// Turns the player's choices into actions, by game status and input mode.
class Control : public Base
{
public:
  explicit Control(Content& content);
  void init() override;
  void run() override;

private:
  Input_mode m_mode = Input_mode::mouse;
  Tavlin::Status m_status = Tavlin::Status::locked;
};

} // namespace Tavlin::System
