#pragma once

#include <Tavlin/System/Base.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>

namespace Tavlin::System
{

// Plays music and sound effects; owns the audio device while it lives.
class Sound : public Base
{
public:
  explicit Sound(Content& content);
  void run() override;

private:
  Third_party::SDL_mixer_ext m_mixer;
};

} // namespace Tavlin::System
