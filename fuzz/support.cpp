#include "support.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/check.hpp>

#include <cstdlib>
#include <filesystem>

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

std::vector<std::uint8_t> package(const std::vector<std::pair<std::string, std::string>>& members)
{
  std::vector<std::uint8_t> bytes;
  for (const auto& [name, text] : members)
  {
    bytes.push_back(static_cast<std::uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(text.size() >> shift));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  bytes.push_back(0);
  return bytes;
}

void use_temporary_per_user_folder()
{
  if (std::getenv("XDG_DATA_HOME") != nullptr)
    return;
  std::string folder = (std::filesystem::temp_directory_path() / "tavlin-fuzz-XXXXXX").string();
  if (mkdtemp(folder.data()) != nullptr)
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

} // namespace Tavlin::Fuzz
