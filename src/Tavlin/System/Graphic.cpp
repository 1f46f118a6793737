#include <Tavlin/System/Graphic.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>

namespace Tavlin::System
{

using Int = Component::Simple<int>;

Graphic::Graphic(Content& content)
  : Base(content)
{
  m_content.set<Component::Simple<double>>("CPU", "usage", 0.0);
}

void Graphic::init()
{
  auto width = m_content.get<Int>("Window", "width");
  auto height = m_content.get<Int>("Window", "height");
  int w = width->value();
  int h = height->value();
  m_sdl.init(w, h, m_content.value<Component::Boolean>("Window", "fullscreen"));
  // The next configuration write records the size the window really got.
  width->set(w);
  height->set(h);
}

void Graphic::run()
{
  if (receive("Window", "rescaled"))
    m_sdl.update_view();
  m_sdl.begin();
  if (m_content.request<Component::Base>("Game", "new_room"))
    draw_loading_spinner();
  m_sdl.end();
}

void Graphic::run_loading()
{
  m_sdl.begin();
  draw_loading_spinner();
  m_sdl.end();
}

void Graphic::draw_loading_spinner()
{
  auto spinner = m_content.get<Component::Animation>(LOADING_SPIN_IMAGE);
  if (!spinner)
    return;
  Point position = m_content.value<Component::Position>(LOADING_SPIN_POSITION);
  double scale = spinner->scale();
  Third_party::SDL::draw(spinner->core(), spinner->alpha(), 0, spinner->xmin(), spinner->ymin(),
                         spinner->width(), spinner->height(),
                         position.x() - spinner->origin().x() * scale,
                         position.y() - spinner->origin().y() * scale, spinner->width() * scale,
                         spinner->height() * scale);
}

} // namespace Tavlin::System
