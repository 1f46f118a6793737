// What lies in the per-user folder where the game would write: the
// temporaries of writes cut short, freed at the start, and what lies in the
// way of a write, set aside.
#include <Tavlin/Files/Folder_clean_up.hpp>

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Tavlin::Files
{

Folder_clean_up::Folder_clean_up(Content& content, Per_user_folder& folder)
  : Store_access(content)
  , m_folder(folder)
{
}

bool Folder_clean_up::set_aside(const std::string& name, File_failure& failure)
{
  const std::string path = Third_party::SDL_file::pref_path() + name;
  std::error_code ignored;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ignored)))
    return true;
  File_failure refused;
  if (const auto aside = Third_party::SDL_file::set_aside(path, &refused))
  {
    std::fprintf(stderr, "Tavlin: %s is set aside as %s\n", path.c_str(), aside->c_str());
    m_folder.tell_player(set_aside_notice(std::filesystem::path(*aside).filename().string()));
    return true;
  }
  failure = {File_failure::Cause::in_the_way, refused.error, refused.text};
  return false;
}

std::string Folder_clean_up::set_aside_notice(const std::string& aside) const
{
  return optional_text("Kept_as", "The file in the way is kept as") + " " + aside + ".";
}

void Folder_clean_up::remove_stale_temporary_files(const std::vector<std::string>& written)
{
  // The other copy's temporary files may be writes in progress.
  if (!m_folder.why_nothing_is_written().empty())
    return;
  for (const std::string& name : written)
  {
    const std::string path = Packaged_asset::temporary_name(Third_party::SDL_file::pref_path() + name);
    // A folder that holds anything is nobody's to drop: it is set aside,
    // and the player told once the game's texts are read.
    std::error_code ignored;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))
        && !std::filesystem::is_empty(path, ignored))
    {
      const auto aside = Third_party::SDL_file::set_aside(path);
      if (aside)
      {
        std::fprintf(stderr, "Tavlin: %s is set aside as %s\n", path.c_str(), aside->c_str());
        m_set_aside_at_start.push_back(std::filesystem::path(*aside).filename().string());
      }
      else
        std::fprintf(stderr, "Tavlin: %s\n", SDL_GetError());
    }
    // The next write tries again, and says why if it cannot.
    else if (!Third_party::SDL_file::free_name(path))
      std::fprintf(stderr, "Tavlin: %s\n", SDL_GetError());
  }
}

std::vector<std::string> Folder_clean_up::take_start_notices()
{
  std::vector<std::string> notices;
  for (const std::string& aside : std::exchange(m_set_aside_at_start, {}))
    notices.push_back(set_aside_notice(aside));
  return notices;
}

} // namespace Tavlin::Files
