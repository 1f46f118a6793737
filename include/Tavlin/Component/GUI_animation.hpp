#pragma once

#include <Tavlin/Component/Image.hpp>

#include <cstdint>
#include <memory>

namespace Tavlin::Component
{

class GUI_animation : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "GUI_animation"; }
};

class GUI_image_animation : public GUI_animation
{
public:
  GUI_image_animation(const std::string& entity, const std::string& component, double start_time,
                      double end_time, std::shared_ptr<Image> image, double start_scale,
                      double end_scale, std::uint8_t start_opacity, std::uint8_t end_opacity,
                      bool remove)
    : GUI_animation(entity, component)
    , m_start_time(start_time)
    , m_end_time(end_time)
    , m_image(std::move(image))
    , m_start_scale(start_scale)
    , m_end_scale(end_scale)
    , m_start_opacity(start_opacity)
    , m_end_opacity(end_opacity)
    , m_remove(remove)
  {
  }
  std::string str_name() const override { return "GUI_image_animation"; }

private:
  double m_start_time;
  double m_end_time;
  std::shared_ptr<Image> m_image;
  double m_start_scale;
  double m_end_scale;
  std::uint8_t m_start_opacity;
  std::uint8_t m_end_opacity;
  bool m_remove;
};

class GUI_position_animation : public GUI_animation
{
public:
  using GUI_animation::GUI_animation;
  std::string str_name() const override { return "GUI_position_animation"; }
};

} // namespace Tavlin::Component
