#include <Tavlin/Component/Sound.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/check.hpp>

#include <utility>

namespace Tavlin::Component
{

Sound::Sound(const std::string& entity, const std::string& component, const std::string& file_name)
  : Base(entity, component)
  , m_file_name(file_name)
  , m_place(current_place())
{
  check(Packaged_asset_manager::exists(file_name), "Cannot load sound " + file_name);
}

Sound::~Sound()
{
  if (m_core != nullptr)
    Third_party::SDL_mixer_ext::delete_sound(m_core);
}

Third_party::SDL_mixer_ext::Sound Sound::core() const
{
  if (m_core == nullptr)
  {
    const Fixed_place place(m_place);
    m_core = Third_party::SDL_mixer_ext::load_sound(m_file_name);
  }
  return m_core;
}

bool Sound::release() const
{
  if (m_core != nullptr && !Third_party::SDL_mixer_ext::is_playing(m_core))
    Third_party::SDL_mixer_ext::delete_sound(std::exchange(m_core, nullptr));
  return m_core == nullptr;
}

} // namespace Tavlin::Component
