/*
 * Prints the members one indent level deeper than the group itself, and removes a member by
 * pointer identity, ignoring a component that is not in the group.
 */
#include <Tavlin/Component/Group.hpp>

#include <algorithm>

namespace Tavlin::Component
{

std::string Group::str_sub(const std::size_t& indent) const
{
  std::string out;
  for (const auto& member : m_members)
    out += component_str(member, indent + 1, "Item = ");
  return out;
}

void Group::remove(const std::shared_ptr<Base>& component)
{
  auto found = std::find(m_members.begin(), m_members.end(), component);
  if (found != m_members.end())
    m_members.erase(found);
}

} // namespace Tavlin::Component
