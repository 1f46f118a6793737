#include <Tavlin/Component/Sound.hpp>

namespace Tavlin::Component
{

Sound::Sound(const std::string& entity, const std::string& component, const std::string& file_name)
  : Base(entity, component)
  , m_core(Third_party::SDL_mixer_ext::load_sound(file_name))
{
}

Sound::~Sound()
{
  Third_party::SDL_mixer_ext::delete_sound(m_core);
}

} // namespace Tavlin::Component
