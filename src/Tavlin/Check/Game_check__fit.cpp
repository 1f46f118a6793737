// The game check's reading of the menus' texts: a text too long for its
// place is cut with "…" in play, which the player cannot read whole. The
// trial start makes the menus in each language at the normal interface
// size; each text cut there is a mistake at the place where the data write
// it in that language.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/string.hpp>

#include <cmath>
#include <set>

namespace Tavlin
{

namespace
{
using Node = Third_party::Yaml::Node;

// The first scalar of the tree whose text is the text, under the key when
// one is given; null when none is.
const Node* find_text(const Node& node, const std::string& text, const std::string& key)
{
  if (node.is_mapping())
    for (const std::string& name : node.keys())
    {
      const Node& child = node[name];
      if (child.is_scalar() && child.string() == text && (key.empty() || name == key))
        return &child;
      if (const Node* found = find_text(child, text, key))
        return found;
    }
  if (node.is_list())
    for (std::size_t i = 0; i < node.size(); ++i)
      if (const Node* found = find_text(node[i], text, key))
        return found;
  return nullptr;
}

// "data/locale.yaml:40": where the data write the text in the locale: its
// line in the locale file, else where else the locale or init file holds
// it; empty when neither does.
std::string place_of_text(const std::string& text, const std::string& locale)
{
  const Third_party::Yaml::Key_record::Pause pause;
  for (const std::string& key : {locale, std::string()})
    for (const char* member : {"data/locale.yaml", "data/init.yaml"})
    {
      Third_party::Yaml document(member);
      std::string damage;
      if (document.parse(damage) != Third_party::Yaml::Parsed::read)
        continue;
      if (const Node* found = find_text(document.root(), text, key))
        return found->place();
    }
  return {};
}
} // namespace

std::vector<std::string> Game_check::cut_texts(const std::string& locale, const Cuts& cuts)
{
  std::vector<std::string> mistakes;
  std::set<std::string> told;
  for (const auto& [text, lacking] : cuts)
  {
    if (!told.insert(text).second)
      continue;
    const std::string place = place_of_text(text, locale);
    mistakes.push_back(line_of("In " + locale + " the menus cut \"" + escaped(text) + "\" with \"\u2026\": it is "
                                 + counted(std::size_t(std::ceil(lacking)), "pixel")
                                 + " too wide for its place at the normal interface size; shorten it",
                               {place, place}));
  }
  return mistakes;
}

} // namespace Tavlin
