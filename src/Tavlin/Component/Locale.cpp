#include <Tavlin/Component/Locale.hpp>

#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

namespace Tavlin::Component
{

Locale::Locale(const std::string& entity, const std::string& component, std::string id)
  : Base(entity, component)
  , m_id(std::move(id))
{
}

std::string Locale::missing(const std::string& line, const std::string& id)
{
  return "Line \"" + escaped(line) + "\" has no " + id + " translation in data/locale.yaml";
}

void Locale::add(const std::string& line, const std::string& translation)
{
  m_lines.emplace(line, translation);
}

const std::string& Locale::get(const std::string& line) const
{
  auto found = m_lines.find(line);
  check(found != m_lines.end(), missing(line, m_id));
  return found->second;
}

const std::string* Locale::request(const std::string& line) const
{
  auto found = m_lines.find(line);
  return found == m_lines.end() ? nullptr : &found->second;
}

} // namespace Tavlin::Component
