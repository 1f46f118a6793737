/*
 * Gives components their identity, an entity and a component name with a hash computed once, and
 * the text form used to print them. str() puts together the pieces that derived classes override,
 * and component_str() adds indentation for nested ones. The entity methods read meaning out of
 * naming conventions.
 */
#include <Tavlin/Component/Base.hpp>

#include <functional>

namespace Tavlin::Component
{

std::uint64_t id_hash(std::string_view entity, std::string_view component)
{
  // The xor ignores order, and two equal names give 0, so equal hashes do not prove equal ids.
  return std::hash<std::string_view>{}(entity) ^ std::hash<std::string_view>{}(component);
}

Id::Id(const std::string& entity, const std::string& component)
  : m_entity(entity)
  , m_component(component)
  , m_hash(id_hash(entity, component))
{
}

Base::Base(const std::string& entity, const std::string& component)
  : m_id(entity, component)
{
}

std::string Base::str_name() const
{
  return "Base";
}

std::string Base::str_value() const
{
  return "";
}

std::string Base::str_sub(const std::size_t&) const
{
  return "";
}

bool Base::is_system() const
{
  const std::string& name = entity();
  return !name.empty() && name[0] >= 'A' && name[0] <= 'Z';
}

std::string Base::character_entity() const
{
  const std::string& name = entity();
  // The suffix is found anywhere in the name, and all after it is dropped: "tom_body_2" gives
  // "tom".
  for (const char* suffix : {"_body", "_head", "_mouth"})
  {
    std::size_t pos = name.find(suffix);
    if (pos != std::string::npos)
      return name.substr(0, pos);
  }
  return name;
}

std::string Base::target_entity() const
{
  const std::string& name = entity();
  // Looked for first, since the last underscore alone would turn "door_inventory_key" into
  // "door_inventory" instead of "door".
  std::size_t pos = name.find("_inventory_");
  if (pos != std::string::npos)
    return name.substr(0, pos);
  pos = name.rfind('_');
  if (pos != std::string::npos)
    return name.substr(0, pos);
  return "";
}

std::string Base::str() const
{
  std::string out = str_name() + "(" + entity() + ":" + component() + ")";
  std::string value = str_value();
  if (!value.empty())
    out += " = " + value;
  std::string sub = str_sub(0);
  if (!sub.empty())
    out += "\n" + sub;
  return out;
}

std::string component_str(const std::shared_ptr<Base>& component, const std::size_t& indent,
                          const std::string& prefix)
{
  std::string out(2 * indent, '-');
  out += prefix;
  if (!component)
    return out + "nullptr\n";
  return out + component->str() + "\n" + component->str_sub(indent);
}

} // namespace Tavlin::Component
