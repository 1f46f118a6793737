#pragma once

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Files/Document_rules.hpp>
#include <Tavlin/Files/Script_reader.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/types.hpp>

#include <memory>
#include <string>
#include <utility>

namespace Tavlin::Files
{

// The readers of the objects and the actions of the game, and of the verbs
// that objects and characters answer.
class Object_readers : public Store_access
{
public:
  Object_readers(Content& content, Document_rules& rules, const Script_reader& scripts);

  void read_object(const std::string& id, const Third_party::Yaml::Node& node);
  // The label and the action of one verb entry of an entity; either may be
  // null. Conditionals, "right" and the global signals are stored here.
  std::pair<std::shared_ptr<Component::Base>, std::shared_ptr<Component::Base>>
  read_object_action(const std::string& id, const std::string& verb, const Third_party::Yaml::Node& entry);
  void read_action(const std::string& id, const Third_party::Yaml::Node& node);

private:
  Document_rules& m_rules;
  const Script_reader& m_scripts;

  // The image of one state of an object; null for a state without picture.
  std::shared_ptr<Component::Image> read_object_state_image(const std::string& id, const std::string& state,
                                                            const Third_party::Yaml::Node& node, int z,
                                                            Collision_type collision);
};

} // namespace Tavlin::Files
