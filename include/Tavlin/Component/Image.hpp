#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/types.hpp>

#include <cstdint>
#include <string>

namespace Tavlin::Component
{

class Font;

// A drawable picture of the room or the interface. Its place is a separate
// position component; the pixels stay in the platform image, shared with the
// platform's cache and with every copy of this component.
class Image : public Base
{
public:
  using Core = Third_party::SDL::Image;

  // The rescale value of full size.
  static constexpr double full_size_depth = 3240;

  // A copy under a new key, sharing the picture.
  Image(const std::string& entity, const std::string& component, const Image& image);
  // A plain rectangle; a large one is made smaller and drawn back at full
  // size through the scale, unless full_size keeps every pixel.
  Image(const std::string& entity, const std::string& component, int w, int h, int r, int g,
        int b, int a, bool full_size = false);
  // A packaged picture; its collision mask is loaded only for pixel-precise hits.
  Image(const std::string& entity, const std::string& component, const std::string& file_name,
        int z, Collision_type collision, bool with_highlight);
  // A rendered text.
  Image(const std::string& entity, const std::string& component, const Font& font,
        const std::string& colour, const std::string& text, bool outlined);
  // A picture the caller already has.
  Image(const std::string& entity, const std::string& component, Core core, int z,
        Collision_type collision);

  std::string str_name() const override { return "Image"; }
  std::string str_value() const override;

  // The shown rectangle, in unscaled pixels of the platform image.
  virtual int xmin() const { return 0; }
  virtual int xmax() const;
  virtual int ymin() const { return 0; }
  virtual int ymax() const;

  const Core& core() const { return m_core; }

  // Anchor in unscaled pixels from the top-left of the shown rectangle.
  Point& origin() { return m_origin; }
  const Point& origin() const { return m_origin; }
  // Uses the size shown now; a later frame or crop does not move it.
  void set_relative_origin(double fx, double fy);

  bool& on() { return m_on; }
  bool on() const { return m_on; }
  int& z() { return m_z; }
  int z() const { return m_z; }
  Collision_type collision() const { return m_collision; }
  void set_collision(Collision_type collision) { m_collision = collision; }
  double scale() const { return m_scale; }
  void set_scale(double scale) { m_scale = scale; }
  // Depth and size from one value: the deeper, the later drawn and the larger.
  void rescale(double value);
  std::uint8_t alpha() const { return m_alpha; }
  void set_alpha(std::uint8_t alpha) { m_alpha = alpha; }
  std::uint8_t highlight() const { return m_highlight; }
  void set_highlight(std::uint8_t highlight) { m_highlight = highlight; }

  int width() const { return xmax() - xmin(); }
  int height() const { return ymax() - ymin(); }

  // Pixel hit test at (x, y), unscaled pixels from the top-left of the shown
  // rectangle (so an animation tests the cell it shows). Outside the shown
  // rectangle nothing is hit; a picture without a mask answers as a box.
  bool is_target_inside(int x, int y) const;

  // Takes the other's picture and look (place of origin, depth, whether
  // shown, hits, size, highlight, opacity), keeping its own key: what is
  // copied time and again (a name's fading copy) keeps one image.
  void look_like(const Image& image);
  // Lets the picture go: a copy kept only to be used again holds no pixels
  // meanwhile. Neither drawn nor measured until it looks like another.
  void let_go_of_picture() { m_core.reset(); }

  // Replaces the picture by this one and the other side by side.
  void compose_with(const Image& other);

private:
  Core m_core;
  Point m_origin{0, 0};
  int m_z;
  bool m_on = true;
  Collision_type m_collision;
  double m_scale = 1.0;
  std::uint8_t m_highlight = 0;
  std::uint8_t m_alpha = 255;
};

} // namespace Tavlin::Component
