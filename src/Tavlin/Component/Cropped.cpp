/*
 * An unclickable image that shows a window of its picture, at first the whole of it.
 */
#include <Tavlin/Component/Cropped.hpp>

namespace Tavlin::Component
{

using Third_party::SDL;

Cropped::Cropped(const std::string& entity, const std::string& component,
                 const std::string& file_name, int z)
  : Cropped(entity, component, SDL::load_image(file_name, false, false), z)
{
}

Cropped::Cropped(const std::string& entity, const std::string& component, Core core, int z)
  : Image(entity, component, std::move(core), z, Collision_type::UNCLICKABLE)
  , m_xmin(0)
  , m_xmax(SDL::width(this->core()))
  , m_ymin(0)
  , m_ymax(SDL::height(this->core()))
{
}

void Cropped::crop(int xmin, int xmax, int ymin, int ymax)
{
  // Edges count from the full picture, not from the previous window, so each call replaces the
  // last crop.
  m_xmin = xmin;
  m_xmax = xmax;
  m_ymin = ymin;
  m_ymax = ymax;
}

} // namespace Tavlin::Component
