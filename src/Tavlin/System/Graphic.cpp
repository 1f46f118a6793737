#include <Tavlin/System/Graphic.hpp>

#include <Tavlin/Component/Boolean.hpp>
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

void Graphic::draw_loading_spinner() {}

} // namespace Tavlin::System
