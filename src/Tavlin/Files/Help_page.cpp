// The help page that a game ships: the support link of a game that names a
// member of its packages rather than a web address. The player's browser
// cannot read the packages, so the page is written to the per-user folder
// as one of the engine's own files (written whole, under a temporary name,
// then renamed) and opened from there.
#include <Tavlin/Files/Help_page.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace Tavlin::Files
{

namespace
{
using Text = Component::Simple<std::string>;

// What a member or a file holds; nothing when it did not open.
std::optional<std::string> whole(Packaged_asset asset)
{
  if (!asset)
    return std::nullopt;
  std::string text(asset.size(), '\0');
  asset.read(text.data(), text.size());
  return text;
}
} // namespace

Help_page::Help_page(Content& content, Per_user_folder& folder, Folder_clean_up& clean_up)
  : Store_access(content)
  , m_folder(folder)
  , m_clean_up(clean_up)
{
}

void Help_page::write(const std::string& member)
{
  if (!Packaged_asset_manager::exists(member))
  {
    m_content.set<Text>("Link", "failure", member);
    return;
  }
  const std::string page = whole(Packaged_asset_manager::open(member)).value_or("");
  File_failure failure = m_folder.why_nothing_is_written();
  if (failure.empty() && set_aside_unwritten(failure))
  {
    auto file = Packaged_asset_manager::open_pref(file_name, true);
    file.write_bytes(page);
    if (!file.close())
    {
      failure = file.failure();
      std::fprintf(stderr, "Tavlin: the help page was not written: %s\n", failure.text.c_str());
    }
  }
  // The other copy wrote the page this copy would: it serves as it is.
  else if (whole(Packaged_asset_manager::open_pref(file_name, false)) == page)
    failure = {};
  const std::string path = Third_party::SDL_file::pref_path() + file_name;
  const std::string reason = m_folder.reason_text(failure);
  if (failure.empty())
    m_content.set<Text>("Link", "open", path);
  else
    m_content.set<Text>("Link", "failure", reason.empty() ? path : reason);
}

bool Help_page::set_aside_unwritten(File_failure& failure)
{
  // A page the game wrote is a file, which the write replaces; a folder or
  // a link there is nothing the game wrote, and the write would fail on it
  // or write where the link leads.
  std::error_code ignored;
  const auto status
    = std::filesystem::symlink_status(Third_party::SDL_file::pref_path() + file_name, ignored);
  return std::filesystem::is_regular_file(status) || m_clean_up.set_aside(file_name, failure);
}

} // namespace Tavlin::Files
