// The game check's reading of the support link. A link that names a page
// the game ships rather than a web address opens the page of the language
// in play, which the packages must hold: a page missing in one language
// shows the player only that it could not be opened.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin
{

namespace
{
using Node = Third_party::Yaml::Node;

// The pages that the packages hold.
std::vector<std::string> shipped_pages(const Packaged_asset_manager& packages)
{
  std::vector<std::string> pages;
  for (const auto& entry : packages.asset_map())
    if (endswith(entry.first, ".html") || endswith(entry.first, ".htm"))
      pages.push_back(entry.first);
  std::sort(pages.begin(), pages.end());
  return pages;
}

// The page's name without the languages' ids that it holds, each with the
// separator before it: help/hints.el_GR.html and help/el_GR/hints.html are
// help/hints.html.
std::string without_languages(std::string page, const std::vector<std::string>& locales)
{
  for (const std::string& locale : locales)
    for (std::size_t at = page.find(locale); at != std::string::npos; at = page.find(locale, at))
    {
      const bool separated = at > 0 && contains(".-_/", std::string_view(&page[at - 1], 1));
      page.erase(separated ? at - 1 : at, locale.size() + (separated ? 1 : 0));
    }
  return page;
}

// "; did you mean help/hints.html?": the page the packages hold whose name
// is near the page's, else the same page in another language, the first
// language's first.
std::string nearest_page(const std::string& page, const std::vector<std::string>& shipped,
                         const std::vector<std::string>& locales)
{
  if (std::string near = did_you_mean(page, shipped); !near.empty())
    return near;
  const std::string same = without_languages(page, locales);
  std::vector<std::string> other_languages;
  for (const std::string& other : shipped)
    if (without_languages(other, locales) == same)
      other_languages.push_back(other);
  // The page that names no language is the first language's.
  std::stable_partition(other_languages.begin(), other_languages.end(),
                        [&](const std::string& other) { return other == same; });
  return other_languages.empty() ? "" : "; did you mean " + escaped(other_languages.front()) + "?";
}
} // namespace

void Game_check::check_help_pages()
{
  const auto link = m_content->request<Component::Simple<std::string>>("Support_url", "text");
  if (!link || contains(link->value(), "://") || m_locales.empty())
    return;
  // The page in each language, where the data write it: the first
  // language's in the list of texts, the others' in the locale file.
  struct Page
  {
    std::string locale;
    std::string member;
    Game_place place;
  };
  std::vector<Page> pages;
  const auto written = std::find_if(m_values.begin(), m_values.end(), [&](const Seen_value& seen) {
    return seen.kind == "line" && seen.value == link->value();
  });
  pages.push_back({m_locales.front(), link->value(), written != m_values.end() ? written->place : Game_place{}});
  read([&](Files::Game_data& io) {
    const Third_party::Yaml::Key_record::Pause pause(m_keys);
    const auto file = io.rules().open_document("data/locale.yaml");
    if (!file->has("lines") || !(*file)["lines"].is_list())
      return;
    const Node& lines = (*file)["lines"];
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
      const Node& line = lines[i];
      if (!line.is_mapping() || !line.has(m_locales.front()) || line[m_locales.front()].string() != link->value())
        continue;
      for (std::size_t k = 1; k < m_locales.size(); ++k)
        if (line.has(m_locales[k]) && line[m_locales[k]].is_scalar())
          pages.push_back({m_locales[k], line[m_locales[k]].string(), line[m_locales[k]].fatal_place()});
    }
  });
  for (const Page& page : pages)
    if (!contains(page.member, "://") && !m_packages.exists(page.member))
      note("Support_url: in " + page.locale + " the help page " + escaped(page.member)
             + " is in none of the game's packages: the support link cannot open it"
             + nearest_page(page.member, shipped_pages(m_packages), m_locales),
           page.place);
}

} // namespace Tavlin
