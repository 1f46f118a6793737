// The locale file, the choice of the language in use, and the pictures and
// texts that exist once per declared language.
#include <Tavlin/Files/Init_reader.hpp>
#include <Tavlin/Files/Localised_pictures.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/locales.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <optional>
#include <utility>

namespace Tavlin::Files
{

using Text = Component::Simple<std::string>;
using Text_conditional = Component::Simple_conditional<std::string>;

namespace
{
const std::string locale_file = "data/locale.yaml";
// The language a game falls back on when the system's preferences match none.
const std::string fallback_locale = "en_US";

// The first declared id that matches a preference, preferences in order of
// preference and ids in file order; empty when none does.
template <typename Match>
std::string first_match(const std::vector<std::string>& preferences,
                        const std::vector<std::string>& declared, Match match)
{
  for (const auto& preference : preferences)
    for (const auto& id : declared)
      if (match(preference, id))
        return id;
  return "";
}

// The declared id that the first preference names: the same id, else one
// of the same language (fr or fr_CA for fr_FR); empty when none does.
std::string declared_match(const std::vector<std::string>& preferences, const std::vector<std::string>& declared)
{
  std::string chosen
    = first_match(preferences, declared, [](const auto& preference, const auto& id) { return id == preference; });
  if (chosen.empty())
    chosen = first_match(preferences, declared, [](const auto& preference, const auto& id) {
      return id.compare(0, 2, preference) == 0;
    });
  if (chosen.empty())
    chosen = first_match(preferences, declared, [](const auto& preference, const auto& id) {
      return id.compare(0, 2, preference, 0, 2) == 0;
    });
  return chosen;
}

} // namespace

void Init_reader::read_locale()
{
  const auto document = m_rules.open_document(locale_file);
  const Third_party::Yaml& file = *document;
  Third_party::Yaml::Reading reading("locale", file.root());
  auto current = current_locale(m_content);
  auto tables = m_content.set<Text_conditional>(GAME_LOCALE, "Game", "locale", current);

  const auto& locales = file["locales"].list();
  // The builders of localised pictures and texts stand on a first locale.
  check(locales.size() > 0, "No locale declared in the list locales of " + locale_file);
  std::vector<std::string> declared;
  std::vector<std::pair<std::string, std::shared_ptr<Component::Locale>>> translations;
  for (std::size_t i = 0; i < locales.size(); ++i)
  {
    const std::string id = locales[i]["id"].string();
    const std::string description = locales[i]["description"].string();
    declared.push_back(id);
    // The game's own texts are written in the first locale: no table.
    if (i == 0)
      tables->add(id, nullptr);
    else
    {
      auto table = std::make_shared<Component::Locale>("Game", "locale", id);
      translations.emplace_back(id, table);
      tables->add(id, table);
    }
    m_content.set<Text>("Locale_" + id, "description", description);
  }
  m_content.set<Component::Vector>("Game", "available_locales", declared);

  const auto& lines = file["lines"].list();
  for (std::size_t i = 0; i < lines.size(); ++i)
    m_rules.guarded([&] {
      const std::string source = lines[i][declared.front()].string();
      for (const auto& [id, table] : translations)
      {
        // Named by its text: an author finds the line by what it says.
        if (!lines[i].has(id))
          lines[i].fail(id + ": the line \"" + escaped(source) + "\" has no " + id + " translation; add " + id
                        + ": \"...\" beside its " + declared.front());
        table->add(source, lines[i][id].string());
      }
    });

  // A configured language stands only while the game still declares it.
  if (!contains(declared, current->value()))
    choose_locale(declared);
  // The command line chooses for its own run, a declared language as the
  // system's preferences do (fr plays fr_FR): the configuration keeps the
  // setting it had, which locale_setting gives its writer.
  const auto command_line = m_content.request<Text>("Cmdline", "locale");
  if (command_line)
    if (const std::string asked = declared_match({command_line->value()}, declared); !asked.empty())
    {
      command_line->set(asked);
      if (asked != current->value())
      {
        m_content.set<Text>("Cmdline", "kept_locale", current->value());
        current->set(asked);
      }
    }
}

void Init_reader::choose_locale(const std::vector<std::string>& declared)
{
  std::string chosen = declared_match(get_locales(), declared);
  // A language in use that the game does not declare would leave every
  // localised picture empty and the language setting without a name.
  if (chosen.empty())
    chosen = contains(declared, fallback_locale) ? fallback_locale : declared.front();
  current_locale(m_content)->set(chosen);
}

} // namespace Tavlin::Files
