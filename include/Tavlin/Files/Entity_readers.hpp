#pragma once

#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Files/Init_reader.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

#include <memory>
#include <optional>
#include <string>

namespace Tavlin::Files
{

// The readers of the entities a room and the init file list, beside objects
// and actions: characters, animations, scenery, windows, sounds, musics,
// dialogs, code locks, texts and integers. Each reads by the common rules of
// the game data it is a part of.
class Entity_readers : public Store_access
{
public:
  Entity_readers(Content& content, Game_data& data);

  // A frame of an animation repeats at most this often (more is a typo that
  // would allocate frames until memory runs out); a bound of the author's
  // reference.
  static constexpr long long max_frame_repeat = 65535;

  void read_character(const std::string& id, const Third_party::Yaml::Node& node);
  // The body, head, mouth and hit box of a character, from its node's "skin".
  void read_character_skin(const std::string& id, const Third_party::Yaml::Node& node,
                           const std::string& initial_state);
  void read_animation(const std::string& id, const Third_party::Yaml::Node& node);
  void read_scenery(const std::string& id, const Third_party::Yaml::Node& node);
  void read_window(const std::string& id, const Third_party::Yaml::Node& node);
  void read_sound(const std::string& id, const Third_party::Yaml::Node& node);
  void read_music(const std::string& id, const Third_party::Yaml::Node& node);
  void read_dialog(const std::string& id, const Third_party::Yaml::Node& node);
  void read_code(const std::string& id, const Third_party::Yaml::Node& node);
  void read_text(const std::string& id, const Third_party::Yaml::Node& node);
  void read_integer(const std::string& id, const Third_party::Yaml::Node& node);

private:
  Game_data& m_data;

  // The common rules and the language's pictures, as the game data reads them.
  std::string line(const Third_party::Yaml::Node& node) const { return m_data.line(node); }
  std::string name(const Third_party::Yaml::Node& node, const std::string& kind) const
  {
    return m_data.name(node, kind);
  }
  std::shared_ptr<Component::Simple<std::string>> entity_state(const std::string& entity)
  {
    return m_data.entity_state(entity);
  }
  void read_states(Component::Simple<std::string>& state, const Third_party::Yaml::Node& states,
                   bool unaltered, const std::function<void()>& first, const Game_data::State_reader& each)
  {
    m_data.read_states(state, states, unaltered, first, each);
  }
  void read_effect(const Third_party::Yaml::Node& effect, Component::Action& action) const
  {
    m_data.read_effect(effect, action);
  }
  auto read_object_action(const std::string& id, const std::string& verb, const Third_party::Yaml::Node& entry)
  {
    return m_data.read_object_action(id, verb, entry);
  }
  void create_locale_dependent_text(const std::string& id, std::shared_ptr<Component::Font> font,
                                    const std::string& colour, const std::string& text, int z,
                                    std::optional<Point> at = std::nullopt)
  {
    m_data.init().create_locale_dependent_text(id, std::move(font), colour, text, z, at);
  }
  std::shared_ptr<Component::Base> load_locale_dependent_image(
    const std::string& entity, const std::string& component, const std::string& file,
    const std::function<std::shared_ptr<Component::Image>(const std::string&)>& make, bool store)
  {
    return m_data.init().load_locale_dependent_image(entity, component, file, make, store);
  }
};

} // namespace Tavlin::Files
