#pragma once

#include <Tavlin/Third_party/SDL_file.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Files in the test program's own per-user folder, written and read whole.
namespace Tavlin::Test
{

inline std::string pref_file(const std::string& name)
{
  return Third_party::SDL_file::pref_path() + name;
}

// The file's bytes; nothing for a file that cannot be read.
inline std::string contents(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void put(const std::filesystem::path& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

} // namespace Tavlin::Test
