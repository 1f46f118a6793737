#pragma once

#include <Tavlin/Files/Document_rules.hpp>
#include <Tavlin/Files/Localised_pictures.hpp>
#include <Tavlin/Files/Object_readers.hpp>
#include <Tavlin/Files/Script_reader.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <memory>
#include <string>

namespace Tavlin::Component
{
class Image;
}

namespace Tavlin::Files
{

// The readers of the entities a room and the init file list, beside objects
// and actions: characters, animations, scenery, windows, sounds, musics,
// dialogs, code locks, texts and integers. Each reads by the common rules of
// the game data.
class Entity_readers : public Store_access
{
public:
  // Windows and code locks stand centred on window_place.
  Entity_readers(Content& content, Document_rules& rules, const Script_reader& scripts,
                 Object_readers& objects, Localised_pictures& pictures, const Point& window_place);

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
  // The character's clickable box, over its idle body and its head on the
  // side it faces (the gaps of its head read already); stores where the
  // character's position lies in it on either side.
  std::shared_ptr<Component::Image> make_hit_box(const std::string& id, const Component::Image& idle,
                                                 const Component::Image& head, bool looking_right);

  Document_rules& m_rules;
  const Script_reader& m_scripts;
  Object_readers& m_objects;
  Localised_pictures& m_pictures;
  Point m_window_place;
};

} // namespace Tavlin::Files
