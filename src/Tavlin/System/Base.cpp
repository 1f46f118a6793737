#include <Tavlin/System/Base.hpp>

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
