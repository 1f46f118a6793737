/*
 * Refuses a sound whose file the packages lack as soon as it is built, and checks the sound itself
 * later, on request.
 */
#include <Tavlin/Component/Sound.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/check.hpp>

namespace Tavlin::Component
{

Sound::Sound(const std::string& entity, const std::string& component, const std::string& file_name)
  : Base(entity, component)
  , m_place(current_place())
  , m_core(file_name)
{
  const Packaged_asset_manager& packages = Packaged_asset_manager::served();
  check(packages.exists(file_name), "Cannot load sound " + file_name + packages.near_member(file_name));
}

void Sound::check_member() const
{
  // Must live until the check returns, so that a fault is told at the place recorded at
  // construction.
  const Fixed_place place(m_place);
  Third_party::SDL_mixer_ext::check_sound(file_name());
}

} // namespace Tavlin::Component
