#pragma once

#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/check.hpp>

#include <stdlib.h>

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

// A per-user folder (an XDG_DATA_HOME) shared by the runs of one test,
// removed at its end.
struct Per_user_folder
{
  Per_user_folder()
  {
    std::string folder = (std::filesystem::temp_directory_path() / "tavlin-walk-XXXXXX").string();
    check(mkdtemp(folder.data()) != nullptr, "Cannot make a per-user folder");
    path = folder;
  }
  ~Per_user_folder() { std::filesystem::remove_all(path); }
  Per_user_folder(const Per_user_folder&) = delete;
  Per_user_folder& operator=(const Per_user_folder&) = delete;
  std::string path;
};

// The working folder is another while it lives, then the one before again:
// a test of relative paths looks at a folder of its own, not at whatever
// the folder it was started in holds.
class Working_folder
{
public:
  explicit Working_folder(const std::filesystem::path& folder)
    : m_before(std::filesystem::current_path())
  {
    std::filesystem::current_path(folder);
  }
  ~Working_folder() { std::filesystem::current_path(m_before); }
  Working_folder(const Working_folder&) = delete;
  Working_folder& operator=(const Working_folder&) = delete;

private:
  std::filesystem::path m_before;
};

} // namespace Tavlin::Test
