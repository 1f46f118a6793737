#include "support.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/check.hpp>

namespace Tavlin::Fuzz
{

namespace
{

[[noreturn]] void throw_fatal(const char*, int, const std::string& message)
{
  throw Fatal(message);
}

} // namespace

void prepare()
{
  set_fatal_handler(throw_fatal);
}

void adopt_as_general(std::vector<std::uint8_t> general)
{
  Packaged_asset_manager::Packages packages;
  packages[0] = std::move(general);
  for (std::size_t i = 1; i < packages.size(); ++i)
    packages[i] = {0};
  Packaged_asset_manager::adopt("fuzz/", std::move(packages));
}

} // namespace Tavlin::Fuzz
