/*
 * A condition with a stored truth value that can be set or made true for a while.
 */
#include <Tavlin/Component/Boolean.hpp>

#include <Tavlin/Utils/string.hpp>

namespace Tavlin::Component
{

Boolean::Boolean(const std::string& entity, const std::string& component, const bool& value)
  : Condition(entity, component)
  , m_value(value)
  , m_saved(value)
{
}

std::string Boolean::str_value() const
{
  return to_string(m_value);
}

void Boolean::set(const bool& value)
{
  m_value = value;
  mark_as_altered();
}

void Boolean::begin_temporary_true()
{
  // Saved first; a second call before restoring would save true instead.
  m_saved = m_value;
  m_value = true;
}

} // namespace Tavlin::Component
