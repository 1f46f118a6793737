// The game check's reading of the init file: what the engine's reader stops
// at first, the check finds all at once.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Files/Init_reader.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin
{

namespace
{
using Node = Third_party::Yaml::Node;
using Reading = Third_party::Yaml::Reading;
} // namespace

void Game_check::check_game_id()
{
  read([](Files::Game_data& io) { io.init().game_id(); });
}

void Game_check::check_init()
{
  read([&](Files::Game_data& io) {
    const auto init = io.rules().open_document("data/init.yaml");
    const Node& root = init->root();
    // Asked for, so that every key the engine reads is a known key.
    for (const Init_key& key : init_keys())
      root.has(std::string(key.key));
    for (const Init_key& key : init_keys())
    {
      const std::string name(key.key);
      if (key.required && !root.has(name))
        read([&](Files::Game_data&) {
          const Reading reading("init", root);
          root[name];
        });
      if (key.pictures.empty() || !root.has(name))
        continue;
      const Node& value = root[name];
      const Third_party::Yaml::Key_record::Pause pause(m_keys);
      for (std::size_t i = 0; i < (value.is_list() ? value.size() : 1); ++i)
      {
        const Node& picture = value.is_list() ? value[i] : value;
        if (!picture.is_scalar() || is_number(picture.string()))
          continue;
        // As the reader finds it missing, with the same message.
        read([&](Files::Game_data&) {
          const Reading reading("init", root);
          const Third_party::Yaml::At at(picture);
          m_packages.image_info(picture.string(std::string(key.pictures), "png"));
        });
      }
    }
    // The first room's load, checked as a load step of a script.
    const Third_party::Yaml::Key_record::Pause pause(m_keys);
    if (root.has("load") && root["load"].is_list() && root["load"].size() == 2
        && root["load"][0].is_scalar() && root["load"][1].is_scalar())
    {
      const Reading reading("init", root);
      const Node& load = root["load"];
      m_steps.push_back({"load", {load[0].string(), load[1].string()}, {true, true}, load.fatal_place(), nullptr, 0, {}});
    }
    if (root.has("achievements") && root["achievements"].is_list())
      for (std::size_t i = 0; i < root["achievements"].size(); ++i)
        if (const Node& item = root["achievements"][i]; item.is_list() && item.size() > 0 && item[0].is_scalar())
          m_achievements_declared.push_back(
            {item[0].string(), item.size() == 3 ? "timed" : "", item[0].fatal_place(), "achievements: "});
    check_interface_texts(root);
    check_default_reactions(root);
  });
}

void Game_check::check_interface_texts(const Node& root)
{
  if (!root.has("text") || !root["text"].is_list())
    return;
  const Third_party::Yaml::Key_record::Pause pause(m_keys);
  const Reading reading("init", root);
  const Node& texts = root["text"];
  // The ids given, by the name the store gives them, with where each is.
  std::map<std::string, Game_place> ids;
  std::set<std::string> icons;
  for (std::size_t i = 0; i < texts.size(); ++i)
  {
    const Node& entry = texts[i];
    if (!entry.is_mapping() || !entry.has("id") || !entry["id"].is_scalar())
      continue;
    std::string id = entry["id"].string();
    capitalize(id);
    ids.emplace(id, entry["id"].fatal_place());
    if (!entry.has("icon"))
      continue;
    icons.insert(id);
    read([&](Files::Game_data&) {
      const Third_party::Yaml::At at(entry["icon"]);
      m_packages.image_info(entry["icon"].string("images/interface", "png"));
    });
  }
  std::vector<std::string> missing;
  std::vector<std::string> without_icon;
  // The game's own texts, for message steps.
  std::vector<std::string> own;
  for (const auto& entry : ids)
    if (std::none_of(interface_texts().begin(), interface_texts().end(),
                     [&](const Interface_text& text) { return text.id == entry.first; }))
      own.push_back(entry.first);
  std::string misspelt;
  for (const Interface_text& text : interface_texts())
  {
    const std::string id(text.id);
    if (text.icon && ids.contains(id) && !icons.contains(id))
      without_icon.push_back(id);
    if (ids.contains(id))
      continue;
    // A text of the game's own whose id is near one the engine lacks is
    // most likely that one, misspelt.
    const std::string near = nearest_word(id, own);
    if (!text.optional)
      missing.push_back(id);
    if (near.empty())
      continue;
    if (!text.optional)
      misspelt += " (" + near + ": did you mean " + id + "?)";
    else
      warn("text: " + near + " is no text that the engine looks up, and for " + id
             + ", which the list leaves out, it shows its default; did you mean " + id + "?",
           ids.at(near));
  }
  if (!missing.empty())
    note("text: the engine shows the texts " + joined(missing, ", ")
           + ", which the list gives no value: add {id: ..., value: ...} for each" + misspelt,
         texts.fatal_place());
  if (!without_icon.empty())
    note("text: the menus show the texts " + joined(without_icon, ", ")
           + " with an icon, which the list gives none: add icon: <picture> to each",
         texts.fatal_place());
}

} // namespace Tavlin
