// The section lists that name entities, and the trimming of the store
// between rooms.
#include <Tavlin/Files/Game_data.hpp>

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Game_observer.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/string.hpp>

#include <initializer_list>
#include <unordered_set>
#include <utility>

namespace Tavlin::Files
{

using Int = Component::Simple<int>;
using Text = Component::Simple<std::string>;

// C++ builds members in the order the class declares them, not the order written here, so a reader
// handed to others should stay declared ahead of them. The section readers set up in the body hold
// this object's address or that of m_entities, so they work only while the object stays where it
// was built.
Game_data::Game_data(Content& content, Packaged_asset_manager& packages, const Point& window_place,
                     Game_observer* observer)
  : Store_access(content)
  , m_packages(packages)
  , m_rules(content, observer)
  , m_scripts(content, m_rules)
  , m_objects(content, m_rules, m_scripts)
  , m_pictures(content, packages)
  , m_entities(content, m_rules, m_scripts, m_objects, m_pictures, window_place)
  , m_init(content, m_rules, m_scripts, m_pictures)
{
  m_section_readers["objects"] = [this](const std::string& id, const Third_party::Yaml::Node& node) {
    m_objects.read_object(id, node);
  };
  m_section_readers["actions"] = [this](const std::string& id, const Third_party::Yaml::Node& node) {
    m_objects.read_action(id, node);
  };
  using Reader = void (Entity_readers::*)(const std::string&, const Third_party::Yaml::Node&);
  // Sections whose entries differ only in the method called. The lambda copies the member pointer
  // out of the entry, as both the entry and the list are gone once the loop ends. A section
  // without a reader in this table or above is refused by section_reader.
  for (const auto& entry : std::initializer_list<std::pair<const char*, Reader>>{
         {"animations", &Entity_readers::read_animation},
         {"characters", &Entity_readers::read_character},
         {"codes", &Entity_readers::read_code},
         {"dialogs", &Entity_readers::read_dialog},
         {"integers", &Entity_readers::read_integer},
         {"musics", &Entity_readers::read_music},
         {"scenery", &Entity_readers::read_scenery},
         {"sounds", &Entity_readers::read_sound},
         {"texts", &Entity_readers::read_text},
         {"windows", &Entity_readers::read_window}})
    m_section_readers[entry.first] = [entities = &m_entities, reader = entry.second](
                                       const std::string& id, const Third_party::Yaml::Node& node) {
      (entities->*reader)(id, node);
    };
}

std::string Game_data::entity_kind(const std::string& section)
{
  // The last letter is dropped, so "characters" gives "character" and "musics" gives "music";
  // "scenery" has no plural ending to lose. The result only labels what is being read, while paths
  // keep the section's full name.
  return section == "scenery" ? section : section.substr(0, section.size() - 1);
}

// The reference points into m_section_readers, so a caller can look the reader up once and use it
// for a whole list.
const Game_data::Section_reader& Game_data::section_reader(const std::string& section) const
{
  auto found = m_section_readers.find(section);
  check(found != m_section_readers.end(), "No reader for the section " + section);
  return found->second;
}

// The last step shared by listed, inline, carried and global entities. The observer is told before
// the reader runs, so it hears even of an entity whose reading then fails.
void Game_data::read_entity(const std::string& section, const Section_reader& reader, const std::string& id,
                          const Third_party::Yaml::Node& node)
{
  if (m_rules.observer() != nullptr)
    m_rules.observer()->entity_read(section, id, node);
  reader(id, node);
}

void Game_data::read_section(const std::string& section, const Third_party::Yaml::Node& list,
                           bool progress)
{
  const Section_reader& reader = section_reader(section);
  const Third_party::Yaml::Node& elements = listed_entities(list);
  for (std::size_t i = 0; i < elements.size(); ++i)
  {
    // Each element has a guarded call of its own, while the section's reader and the list's length
    // are settled before the first one.
    m_rules.guarded([&] { read_section_element(section, elements[i], reader); });
    if (progress)
      m_rules.loading_progress();
  }
}

// A list of exactly max_listed_entities passes. One more fails at the list's own node, before a
// single element is read.
const Third_party::Yaml::Node& Game_data::listed_entities(const Third_party::Yaml::Node& list)
{
  const Third_party::Yaml::Node& elements = list.list();
  if (elements.size() > max_listed_entities)
    list.fail(list.prefix() + "lists " + std::to_string(elements.size()) + " entities, more than the "
              + std::to_string(max_listed_entities) + " one list may hold");
  return elements;
}

void Game_data::read_section_element(const std::string& section,
                                   const Third_party::Yaml::Node& element,
                                   const Section_reader& reader)
{
  // A scalar names a document; a mapping is an inline entity named by its
  // "id", and so is an empty element, which then fails for want of it.
  const std::string name = element.is_mapping() ? "" : element.string();
  // In "objects", the plain element door leads to data/objects/door.yaml, while a mapping with the
  // id door is read where it stands.
  if (!name.empty())
  {
    read_document_entity(section, name, element, reader);
    return;
  }
  const std::string id = element["id"].string();
  // The label needs the id, so that is read first. The object is named so that it lives until
  // read_entity has returned.
  Third_party::Yaml::Reading reading(entity_kind(section) + " " + id, element, true);
  read_entity(section, reader, id, element);
}

void Game_data::read_document_entity(const std::string& section, const std::string& name,
                                   const Third_party::Yaml::Node& listed,
                                   const Section_reader& reader)
{
  const std::string what = entity_kind(section) + " " + name;
  // A missing document is a fault of the list that names it.
  const auto document = [&] {
    const Third_party::Yaml::Reading listing(what, listed, true);
    return m_rules.open_document("data/" + section + "/" + name + ".yaml");
  }();
  // The reading tied to the list ended with the lambda above; from here on the document's own root
  // is the place being read. For "musics" and theme, both carry the label "music theme". The
  // document is held until the reader returns, since the node belongs to it.
  const Third_party::Yaml::Reading reading(what, document->root(), true);
  read_entity(section, reader, name, document->root());
}

// -- Store clean-up -----------------------------------------------------------

void Game_data::clean_content()
{
  const bool full_reset = receive("Game", "reset");
  auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
  std::unordered_set<std::string> kept_entities;
  if (!full_reset)
  {
    // Known phone numbers keep their actions from room to room.
    if (auto numbers
        = m_content.request<Component::Simple<std::vector<std::string>>>("phone_numbers", "list"))
    {
      kept_entities.insert("phone_numbers");
      // Each number is itself an entity's id, so its action survives the sweep and
      // read_phone_number_actions need not open its file again.
      kept_entities.insert(numbers->value().begin(), numbers->value().end());
    }
  }
  else
    reset_game_state(*inventory);

  // True drops a component and false keeps it, and the first test that answers decides. The reset
  // above has to come first, as it looks up components by entities this sweep may remove.
  m_content.clear([&](const Content::Handle& component) {
    const std::string& entity = component->entity();
    const std::string& name = component->component();
    // Named functions are read once at start-up, whatever their names.
    if (name == "function")
      return false;
    if (!full_reset)
    {
      // What the game remembers of every entity met so far.
      if (kept_entities.contains(entity) || signal(entity, "is_global")
          || contains({"state", "position", "signal", "resume_at"}, name)
          || Component::cast<Int>(component))
        return false;
    }
    // These go even when is_system() holds. On a change of room, though, one that is global or
    // otherwise remembered was already kept by the test above.
    if (startswith(entity, "Finishing_") || startswith(entity, "Comment"))
      return true;
    return !component->is_system();
  });

  if (full_reset)
  {
    remove("Player", "name", true);
    remove("Follower", "name", true);
    auto init = m_rules.open_document("data/init.yaml");
    // A full reset does not spare entities marked is_global, so they are read again from the init
    // file, which marks them anew for the next change of room.
    read_init_global_items(*init);
  }
  emit("Game", "clear_managers");
  emit("Dialog", "clean");
}

// Puts back by hand the state that the sweep in clean_content might leave standing. Values such as
// the camera's are set in place: position (0, 0) and zoom 1.0.
void Game_data::reset_game_state(Component::Inventory& inventory)
{
  auto blackscreen = m_content.get<Component::Image>("Blackscreen", "image");
  blackscreen->on() = true;
  // 255 is full opacity, so the black picture covers what lies beneath it.
  blackscreen->set_alpha(255);
  slot<Component::Absolute_position>(CAMERA_POSITION, "Camera:position")->set(Point(0, 0));
  slot<Component::Simple<double>>(CAMERA_ZOOM, "Camera:zoom")->set(1.0);
  slot<Component::Status>(GAME_STATUS, "Game:status")->reset();
  m_content.get<Component::Action>("Logic", "action")->clear();
  remove("Character", "action", true);
  remove("Character", "triggered_action", true);
  remove("Game", "current_dialog", true);
  // Achievements belong to the game played, as its saves keep them: a new
  // game has earned none, and a loaded one has those of its save.
  if (auto achievements = m_content.request<Component::Vector>("Achievements", "list"))
    for (const std::string& id : achievements->value())
    {
      // Only the marks are removed here; the list being walked is left as it is.
      remove(id, "done", true);
      remove(id, "stored", true);
    }
  // An item may be carried in a state without picture.
  for (const std::string& item : inventory)
    if (auto image = m_content.request<Component::Image>(item, "image"))
      image->on() = false;
  // Emptied last, because the loop above needs the carried names to find the pictures to turn off.
  inventory.clear();
}

} // namespace Tavlin::Files
