// The game check's reading of the menus' texts: a text too long for its
// place is cut with "…" in play, which the player cannot read whole. The
// trial start makes every menu in each language at the interface size a
// new game begins with; each text cut there is a mistake at the place where
// the data write it, or the part of it they write, in that language.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Config.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/string.hpp>

#include <cmath>
#include <set>

namespace Tavlin
{

namespace
{
using Node = Third_party::Yaml::Node;

// Of two scalars found for the text, the text itself, else the longer part
// of it, else the first.
const Node* better(const Node* first, const Node* second, const std::string& text)
{
  if (first == nullptr || (second != nullptr && first->string() != text
                           && (second->string() == text || second->string().size() > first->string().size())))
    return second;
  return first;
}

// The scalar of the tree, under the key when one is given, whose text is
// the text, else the longest that the text holds (a room's name in a save
// slot's title, the end's message above the time played); null when none is.
const Node* find_text(const Node& node, const std::string& text, const std::string& key)
{
  const Node* found = nullptr;
  if (node.is_mapping())
    for (const std::string& name : node.keys())
    {
      const Node& child = node[name];
      if (child.is_scalar() && !child.string().empty() && contains(text, child.string())
          && (key.empty() || name == key))
        found = better(found, &child, text);
      found = better(found, find_text(child, text, key), text);
    }
  if (node.is_list())
    for (std::size_t i = 0; i < node.size(); ++i)
      found = better(found, find_text(node[i], text, key), text);
  return found;
}

// "data/locale.yaml:40": where the data write the text in the locale: its
// line in the locale file, else where else the locale or init file holds
// it, or the longest part of it; empty when neither does.
std::string place_of_text(const std::string& text, const std::string& locale)
{
  std::string place;
  std::size_t longest = 0;
  for (const std::string& key : {locale, std::string()})
    for (const char* member : {"data/locale.yaml", "data/init.yaml"})
    {
      Third_party::Yaml document(member);
      std::string damage;
      if (document.parse(damage) != Third_party::Yaml::Parsed::read)
        continue;
      const Node* found = find_text(document.root(), text, key);
      if (found == nullptr)
        continue;
      if (found->string() == text)
        return found->place();
      if (found->string().size() > longest)
      {
        place = found->place();
        longest = found->string().size();
      }
    }
  return place;
}
} // namespace

std::vector<std::string> Game_check::cut_texts(const std::string& locale, const Cuts& cuts)
{
  std::vector<std::string> mistakes;
  // Each text once, and each line of the data once: a room's name cut in
  // every slot of a save list is one mistake.
  std::set<std::string> told;
  for (const auto& [text, lacking] : cuts)
  {
    if (!told.insert(text).second)
      continue;
    const std::string place = place_of_text(text, locale);
    if (!place.empty() && !told.insert(place).second)
      continue;
    mistakes.push_back(line_of("In " + locale + " the menus cut \"" + escaped(text) + "\" with \"\u2026\": it is "
                                 + counted(std::size_t(std::ceil(lacking)), "pixel")
                                 + " too wide for its place at the interface size "
                                 + Config::normal_interface.text
                                 + ", with which a new game begins; shorten it",
                               {place, place}));
  }
  return mistakes;
}

} // namespace Tavlin
