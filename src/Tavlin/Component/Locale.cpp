/*
 * Maps lines of text to their translations for one locale id. A line without translation is an
 * error for get, whose message suggests the nearest known line, while request reports it as null
 * and leaves the decision to the caller.
 */
#include <Tavlin/Component/Locale.hpp>

#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin::Component
{

Locale::Locale(const std::string& entity, const std::string& component, std::string id)
  : Base(entity, component)
  , m_id(std::move(id))
{
}

std::string Locale::missing(const std::string& line, const std::string& id, const std::vector<std::string>& known)
{
  // An empty result means no line is near enough, and the suggestion is then left out.
  const std::string near = nearest_word(line, known);
  return "Line \"" + escaped(line) + "\" has no " + id + " translation in data/locale.yaml"
         + (near.empty() ? "" : "; did you mean \"" + escaped(near) + "\"?");
}

std::vector<std::string> Locale::lines() const
{
  std::vector<std::string> known;
  for (const auto& entry : m_lines)
    known.push_back(entry.first);
  // The table's order is the hash's: the nearest line must not depend on it.
  std::sort(known.begin(), known.end());
  return known;
}

void Locale::add(const std::string& line, const std::string& translation)
{
  // A line added twice keeps its first translation, since emplace does not overwrite.
  m_lines.emplace(line, translation);
}

const std::string& Locale::get(const std::string& line) const
{
  auto found = m_lines.find(line);
  check(found != m_lines.end(), missing(line, m_id, lines()));
  return found->second;
}

const std::string* Locale::request(const std::string& line) const
{
  auto found = m_lines.find(line);
  // The pointer refers to the stored translation, not to a copy.
  return found == m_lines.end() ? nullptr : &found->second;
}

} // namespace Tavlin::Component
