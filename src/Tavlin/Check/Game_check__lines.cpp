// The game check's reading of the lines shown: each one that the data write
// must have its translation in the locale file.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Files/Game_data.hpp>


namespace Tavlin
{

void Game_check::check_lines()
{
  if (m_locales.size() < 2)
    return;
  std::set<std::string> sources;
  read([&](Files::Game_data& io) {
    const Third_party::Yaml::Key_record::Pause pause(m_keys);
    const auto file = io.rules().open_document("data/locale.yaml");
    const Third_party::Yaml::Node& lines = (*file)["lines"];
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].is_mapping() && lines[i].has(m_locales.front()))
        sources.insert(lines[i][m_locales.front()].string());
  });
  std::set<std::string> reported;
  const std::vector<std::string> known(sources.begin(), sources.end());
  for (const Seen_value& seen : m_values)
    if (seen.kind == "line" && !seen.value.empty() && !sources.contains(seen.value)
        && reported.insert(seen.value).second)
      note(Component::Locale::missing(seen.value, m_locales[1], known), seen.place);
}

} // namespace Tavlin
