#include "Member_check.hpp"

#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/string.hpp>

namespace Tavlin::Pack
{

void check_member(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
  if (endswith(name, ".yaml"))
    Third_party::Yaml::read_data(name, bytes);
}

} // namespace Tavlin::Pack
