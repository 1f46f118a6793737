// The game check's reading of the reactions a click may find: a verb used on
// something without a reaction of its own for it takes the game's default
// one, and a verb without either does nothing in play, which the player
// cannot tell from a game that stopped listening. A verb's icon is opened
// only when the selector shows it, so the check looks for it here.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

namespace Tavlin
{

namespace
{
using Node = Third_party::Yaml::Node;

// The words of the mistake of a default reaction that has no effect, and
// of what uses it.
std::string without_effect(const std::string& verb, const std::string& used_by)
{
  return verb + ": the default reaction has no effect, so " + used_by
         + " does nothing; add effect: [talk: [\"...\"]]";
}
} // namespace

void Game_check::check_default_reactions(const Node& root)
{
  const Third_party::Yaml::Key_record::Pause pause(m_keys);
  if (!root.has("default") || !root["default"].is_mapping())
    return;
  const Node& defaults = root["default"];
  for (const std::string& verb : Config::possible_actions)
  {
    if (defaults.has(verb) && defaults[verb].is_mapping() && defaults[verb].has("icon"))
    {
      const Third_party::Yaml::Reading reading("init", root);
      check_verb_icon(defaults[verb]["icon"]);
    }
    if (!defaults.has(verb) || !defaults[verb].is_mapping() || defaults[verb].has("effect"))
      continue;
    // An exit whose entry gives no effect is the only user of the default
    // goto; every object and every item may use the others.
    if (verb == "goto")
      m_default_goto = defaults[verb].fatal_place();
    else
      note(without_effect(verb, verb + " on anything without a " + verb + " of its own"),
           defaults[verb].fatal_place());
  }
}

void Game_check::record_verb_entries(const std::string& id, const Node& node)
{
  const Third_party::Yaml::Key_record::Pause pause(m_keys);
  for (const std::string& verb : Config::possible_actions)
  {
    if (!node.has(verb))
      continue;
    const Node& entry = node[verb];
    for (std::size_t i = 0; i < (entry.is_list() ? entry.size() : 1); ++i)
    {
      const Node& one = entry.is_list() ? entry[i] : entry;
      if (!one.is_mapping())
        continue;
      if (verb == "goto" && one.has("right") && !one.has("effect"))
        m_exits_without_effect.push_back(one.fatal_place());
      if (one.has("icon"))
        check_verb_icon(one["icon"]);
      if (one.has("state") && one["state"].is_scalar())
        m_values.push_back({one["state"].string(), "state", one["state"].fatal_place(), verb + ": ", id});
    }
  }
}

void Game_check::check_verb_icon(const Node& icon)
{
  // The selector opens the picture only when it shows the verb: a missing
  // one would stop play at the first click on the thing.
  if (icon.is_scalar())
    read([&](Files::Game_data&) {
      const Third_party::Yaml::At at(icon);
      m_packages.image_info(icon.string("images/interface", "png"));
    });
}

void Game_check::check_exits()
{
  if (!m_default_goto)
    return;
  for (const Game_place& exit : m_exits_without_effect)
    note("goto: this exit has no effect of its own and the default goto none, so a click on it does nothing; "
           "give it an effect, or the default goto one",
         exit);
}

} // namespace Tavlin
