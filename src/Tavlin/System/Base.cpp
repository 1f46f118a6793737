#include <Tavlin/System/Base.hpp>

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>

namespace Tavlin::System
{

View Base::view() const
{
  return View{m_content.value<Component::Position>(CAMERA_POSITION),
              m_content.value<Component::Simple<double>>(CAMERA_ZOOM)};
}

void Base::head_boxes(const Content& content, std::vector<Box>& heads)
{
  heads.clear();
  // Built in place: a frame's look-ups allocate nothing once it has grown.
  static thread_local std::string part;
  const View view{content.value<Component::Position>(CAMERA_POSITION),
                  content.value<Component::Simple<double>>(CAMERA_ZOOM)};
  for (const auto& [id, group] : content.handle_map("group"))
  {
    part.assign(id.entity()).append("_body");
    auto body = content.request<Component::Image>(part, "image");
    if (!body || !body->on())
      continue;
    part.assign(id.entity()).append("_head");
    auto head = content.request<Component::Image>(part, "image");
    auto position = content.request<Component::Position>(part, "position");
    if (!head || !position)
      continue;
    const Point p = view.to_screen(position->value());
    const double s = head->scale() * view.zoom;
    const double left = p.x() - head->origin().x() * s;
    const double top = p.y() - head->origin().y() * s;
    heads.push_back(Box{left, top, left + head->width() * s, top + head->height() * s});
  }
}

const std::string& Base::locale(const std::string& line) const
{
  auto table = m_content.request<Component::Locale>("Game", "locale");
  if (!table)
    return line;
  return table->get(line);
}

const std::string& Base::locale_or_line(const std::string& line) const
{
  auto table = m_content.request<Component::Locale>("Game", "locale");
  const std::string* translation = table ? table->request(line) : nullptr;
  return translation ? *translation : line;
}

const std::string& Base::locale_get(std::string_view entity, std::string_view component) const
{
  return locale(m_content.value<Component::Simple<std::string>>(entity, component));
}

} // namespace Tavlin::System
