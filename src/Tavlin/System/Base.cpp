/*
 * Reads the settings that systems share from the content store: interface size and scale, camera
 * view and the clocks. Nothing is cached, so a change in the store shows at the next call.
 */
#include <Tavlin/System/Base.hpp>

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/Interface_measures.hpp>

namespace Tavlin::System
{

int interface_size(const Content& content)
{
  // The setting, so that a test's own store sets it and no copy outlives it.
  return content.value<Component::Simple<int>>("Interface", "scale", Config::normal_interface_size);
}

double interface_scale(const Content& content)
{
  // The double keeps the fraction: a size one and a half times the normal gives 1.5, where integer
  // division would give 1.
  return interface_size(content) / double(Config::normal_interface_size);
}

int Base::interface_size() const
{
  // Qualified, because the plain name would find this member and hide the free function.
  return System::interface_size(m_content);
}

double Base::interface_scale() const
{
  return System::interface_scale(m_content);
}

View Base::view() const
{
  return View{m_content.value<Component::Position>(CAMERA_POSITION),
              m_content.value<Component::Simple<double>>(CAMERA_ZOOM)};
}

double Base::time_of(Timeline timeline) const
{
  return m_content.value<Component::Simple<double>>(timeline == Timeline::world ? CLOCK_WORLD_TIME
                                                                                 : CLOCK_TIME);
}

} // namespace Tavlin::System
