#include <Tavlin/Component/Locale.hpp>

#include <Tavlin/Utils/check.hpp>

namespace Tavlin::Component
{

void Locale::add(const std::string& line, const std::string& translation)
{
  m_lines.emplace(line, translation);
}

const std::string& Locale::get(const std::string& line) const
{
  auto found = m_lines.find(line);
  check(found != m_lines.end(), "Line " + line + " not found in locale " + str());
  return found->second;
}

const std::string* Locale::request(const std::string& line) const
{
  auto found = m_lines.find(line);
  return found == m_lines.end() ? nullptr : &found->second;
}

} // namespace Tavlin::Component
