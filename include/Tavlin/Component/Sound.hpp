#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>

namespace Tavlin::Component
{

// A sound effect decoded into memory; the component owns the chunk alone.
class Sound : public Base
{
public:
  Sound(const std::string& entity, const std::string& component, const std::string& file_name);
  ~Sound() override;
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  std::string str_name() const override { return "Sound"; }

  Third_party::SDL_mixer_ext::Sound core() const { return m_core; }

private:
  Third_party::SDL_mixer_ext::Sound m_core;
};

} // namespace Tavlin::Component
