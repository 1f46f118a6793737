/*
 * Builds a drawable picture from a file, a text, a plain rectangle or another image, and answers
 * size and hit queries on it. The file and text constructors obtain a core from SDL and hand it to
 * the constructor that takes one. Size limits and the hit mask are read from that core, while
 * origin, z, scale and the rest are kept beside it, so replacing the core leaves them alone.
 */
#include <Tavlin/Component/Image.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Depth.hpp>

namespace Tavlin::Component
{

using Third_party::SDL;

// Takes over the picture and display state but not the names, which stay those given here.
// look_like copies the same fields, so a new field belongs in both.
Image::Image(const std::string& entity, const std::string& component, const Image& image)
  : Base(entity, component)
  , m_core(image.m_core)
  , m_origin(image.m_origin)
  , m_z(image.m_z)
  , m_on(image.m_on)
  , m_collision(image.m_collision)
  , m_scale(image.m_scale)
  , m_highlight(image.m_highlight)
  , m_alpha(image.m_alpha)
{
}

void Image::look_like(const Image& image)
{
  m_core = image.m_core;
  m_origin = image.m_origin;
  m_z = image.m_z;
  m_on = image.m_on;
  m_collision = image.m_collision;
  m_scale = image.m_scale;
  m_highlight = image.m_highlight;
  m_alpha = image.m_alpha;
}

Image::Image(const std::string& entity, const std::string& component, int w, int h, int r, int g,
             int b, int a, bool full_size)
  : Base(entity, component)
  , m_z(Depth::panel)
  , m_collision(Collision_type::BOX)
{
  // SDL returns the scale together with the core, so both are assigned from one call.
  std::tie(m_core, m_scale) = SDL::create_rectangle(w, h, r, g, b, a, full_size);
}

// The core is loaded with pixel-perfect data only when the collision type asks for it.
Image::Image(const std::string& entity, const std::string& component,
             const std::string& file_name, int z, Collision_type collision, bool with_highlight)
  : Image(entity, component,
          SDL::load_image(file_name, collision == Collision_type::PIXEL_PERFECT, with_highlight),
          z, collision)
{
}

Image::Image(const std::string& entity, const std::string& component, const Font& font,
             const std::string& colour, const std::string& text, bool outlined)
  : Image(entity, component,
          outlined ? SDL::create_outlined_text(font.core(), colour, text)
                   : SDL::create_text(font.core(), colour, text),
          Depth::panel_detail, Collision_type::BOX)
{
}

Image::Image(const std::string& entity, const std::string& component, Core core, int z,
             Collision_type collision)
  : Base(entity, component)
  , m_core(std::move(core))
  , m_z(z)
  , m_collision(collision)
{
}

std::string Image::str_value() const
{
  return std::string(m_on ? "ON" : "OFF") + ", z=" + std::to_string(m_z)
         + ", scale=" + std::to_string(m_scale)
         + ", alpha=" + std::to_string(m_alpha) + ", highlight=" + std::to_string(m_highlight);
}

int Image::xmax() const
{
  return SDL::width(m_core);
}

int Image::ymax() const
{
  return SDL::height(m_core);
}

void Image::set_relative_origin(double fx, double fy)
{
  // The factors are fractions of the current size: with a width of 200, fx = 0.5 puts the origin
  // at x = 100.
  m_origin = Point(width() * fx, height() * fy);
}

void Image::rescale(double value)
{
  // The z is truncated but the scale is not: 7.9 gives z = 7 and a scale of 7.9 / full_size_depth.
  m_z = static_cast<int>(value);
  m_scale = value / full_size_depth;
}

bool Image::is_target_inside(int x, int y) const
{
  // The far edges are exclusive: with a width of 10, x = 9 is inside and x = 10 is not.
  if (x < 0 || y < 0 || x >= width() || y >= height())
    return false;
  const auto& mask = m_core->mask;
  // Without a mask the whole rectangle counts as a hit.
  if (mask.empty())
    return true;
  // A frame or crop may reach past the picture (a cell outside the sheet);
  // nothing is drawn there, so nothing is hit.
  const int px = xmin() + x;
  const int py = ymin() + y;
  if (px < 0 || py < 0 || px >= SDL::width(m_core) || py >= SDL::height(m_core))
    return false;
  return mask(px, py);
}

void Image::compose_with(const Image& other)
{
  m_core = SDL::compose({m_core, other.m_core});
}

} // namespace Tavlin::Component
