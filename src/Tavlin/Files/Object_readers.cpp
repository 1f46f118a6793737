// The objects, their verbs and the actions of the game.
#include <Tavlin/Files/Object_readers.hpp>

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/number_range.hpp>
#include <Tavlin/Utils/string.hpp>

#include <optional>

namespace Tavlin::Files
{

using Node = Third_party::Yaml::Node;
using Text = Component::Simple<std::string>;
using State_conditional = Component::Simple_conditional<std::string>;
// While one lives, a fault in loading what a node names is told at that node.
using At = Third_party::Yaml::At;

Object_readers::Object_readers(Content& content, Document_rules& rules, const Script_reader& scripts)
  : Store_access(content)
  , m_rules(rules)
  , m_scripts(scripts)
{
}

// -- Objects ------------------------------------------------------------------

void Object_readers::read_object(const std::string& id, const Node& node)
{
  // Asked for first, because the images below select by this component and read_object_action
  // looks the state of the same id up in the store again.
  auto state = m_rules.entity_state(id);
  const std::string name = m_rules.line(node["name"]);
  const Node& coordinates = node["coordinates"].items(3, "numbers");
  // The place and depth are read and checked against their ranges on each reading, even when a
  // stored position makes x and y unused further down.
  const int x = coordinates[0].integer(Ranges::position);
  const int y = coordinates[1].integer(Ranges::position);
  const int z = coordinates[2].integer(Ranges::room_depth);
  const Collision_type collision
    = node["box_collision"].boolean() ? Collision_type::BOX : Collision_type::PIXEL_PERFECT;

  m_content.set<Text>(id, "name", name);
  m_rules.read_name_in_text(id, node);
  // A position left by an earlier visit or a save game stays where it is.
  if (auto position = m_content.request<Component::Base>(id, "position"))
  {
    // Only the flag is renewed, not the coordinates. A position of another kind gives a null cast
    // and is left as it is.
    if (auto absolute = Component::cast<Component::Absolute_position>(position))
      absolute->is_interface() = false;
  }
  else
    m_content.set<Component::Absolute_position>(id, "position", Point(x, y), false);
  if (node.has("label"))
    m_rules.read_anchored_point(id, "label", node["label"]);
  m_rules.read_anchored_point(id, "view", node["view"]);
  if (node.has("reach_factor"))
    m_content.set<Component::Simple<double>>(id, "reach_factor", node["reach_factor"].floating(Ranges::factor));

  // Until the state changes, save games leave it out.
  std::shared_ptr<State_conditional> images;
  // The first callback makes the conditional and the second fills it, so the first has to run
  // before any state is read: images is null until then.
  m_rules.read_states(
    *state, node["states"], true,
    [&] { images = m_content.set<State_conditional>(id, "image", state); },
    [&](const std::string& state_id, const Node& entry) {
      // The image may be null, for a state that names no picture, mask or size. The state is added
      // all the same, with nothing to show or hit.
      images->add(state_id, read_object_state_image(id, state_id, entry, z, collision));
    });

  // The verbs come from the configured list, not from the keys of the node, so they are read in
  // that list's order.
  for (const std::string& verb : Config::possible_actions)
  {
    if (!node.has(verb))
      continue;
    // Takes the label and action that read_object_action returns. Either may be null when its key
    // is absent, and a null must not reach the store.
    auto store = [&](const auto& read) {
      if (read.first)
        m_content.set(read.first);
      if (read.second)
        m_content.set(read.second);
    };
    Third_party::Yaml::Reading reading(verb, node[verb]);
    if (verb == "inventory")
    {
      // An inventory verb holds a list, usually one entry per object used on this one. Each entry
      // is stored by itself, its action under a key of its own when it names an object.
      const Node& entries = node[verb].list();
      for (std::size_t i = 0; i < entries.size(); ++i)
        store(read_object_action(id, verb, entries[i]));
    }
    else
      store(read_object_action(id, verb, node[verb]));
  }
}

// Builds the picture of one state, or returns null when the entry has no skin, mask or size. With
// frames it is an animation; without a file it is a bare hit zone; otherwise it is a still image.
// Origin and collision are then set alike for all three.
std::shared_ptr<Component::Image> Object_readers::read_object_state_image(const std::string& id,
                                                                   const std::string& state,
                                                                   const Node& node, int z,
                                                                   Collision_type collision)
{
  const bool skin = node.has("skin");
  const bool mask = node.has("mask");
  if (!skin && !mask && !node.has("size"))
    return nullptr;
  // A test of the prefix, so "inventory" and "inventory_lit" both count. It decides the picture
  // folder, the origin and the depth.
  const bool in_inventory = startswith(state, "inventory");
  const Node* named = skin ? &node["skin"] : mask ? &node["mask"] : nullptr;
  std::string file;
  // A picture that cannot be loaded is told at the key that names it.
  std::optional<At> at;
  if (named != nullptr)
  {
    file = named->string("images", skin ? (in_inventory ? "inventory" : "objects") : "masks", "png");
    // Held in an optional so that it exists only when a key names a file, yet lives until the
    // method returns and covers the loading below.
    at.emplace(*named);
  }

  std::shared_ptr<Component::Image> image;
  if (node.has("frames"))
  {
    auto animation = std::make_shared<Component::Animation>(
      id, "conditional_image", file, z, node["frames"].integer(Ranges::frames), 1, true, collision, true);
    animation->reset(true, node["duration"].integer(Ranges::ticks));
    image = animation;
  }
  else if (file.empty())
  {
    // A hit zone of that size, drawn invisible.
    const Node& size = node["size"].items(2, "numbers");
    const int width = size[0].integer(Ranges::extent);
    const int height = size[1].integer(Ranges::extent);
    // A size of 40 by 0 is refused here: a zone without area could never be hit.
    if (width <= 0 || height <= 0)
      size.fail("size: expected a width and a height above 0, found " + size.shown());
    image = std::make_shared<Component::Image>(id, "conditional_image", width, height, 0, 0, 0, 0);
    // The constructor by size takes no depth, unlike the ones that load a file, so it is given
    // here.
    image->z() = z;
  }
  else
  {
    image = std::make_shared<Component::Image>(id, "conditional_image", file, z, collision, true);
    // A mask only says where the object is hit.
    if (mask)
      image->set_alpha(0);
  }
  if (in_inventory)
  {
    // An item is centred on its place in the panel, while an object in a room stands on its
    // position: a picture of 40 by 100 has its origin at 20, 50 here and at 20, 100 in a room. The
    // room depth given above is replaced as well.
    image->set_relative_origin(0.5, 0.5);
    image->z() = Depth::panel_detail;
  }
  else
    image->set_relative_origin(0.5, 1.0);
  // The hit zone has not been given its collision yet; for the pictures with a file this repeats
  // what their constructor received.
  image->set_collision(collision);
  return image;
}

// -- Verbs --------------------------------------------------------------------

std::pair<std::shared_ptr<Component::Base>, std::shared_ptr<Component::Base>>
Object_readers::read_object_action(const std::string& id, const std::string& verb, const Node& entry)
{
  const std::string owner = id + "_" + verb;
  if (entry.size() != 0)
  {
    // Entries by state.
    auto state = m_content.get<Text>(id, "state");
    auto labels = m_content.set<State_conditional>(owner, "label", state);
    auto actions = m_content.set<State_conditional>(owner, "action", state);
    for (std::size_t i = 0; i < entry.size(); ++i)
    {
      const Node& element = entry[i];
      const std::string state_id = element["state"].string();
      auto [label, action] = read_object_action(id, verb, element);
      labels->add(state_id, label);
      actions->add(state_id, action);
    }
    return {labels, actions};
  }

  // With an object named, the action gets its own key while the label stays with the verb: for id
  // "door", verb "inventory" and object "key", the action belongs to door_inventory_key and the
  // label to door_inventory. Actions for several objects therefore do not replace each other.
  const std::string action_owner
    = entry.has("object") ? owner + "_" + m_rules.name(entry["object"], "object") : owner;
  std::shared_ptr<Component::Base> label;
  if (entry.has("label"))
    label = std::make_shared<Text>(owner, "label", m_rules.line(entry["label"]));
  if (entry.has("right"))
  {
    auto right = std::make_shared<Component::Boolean>(owner, "right", entry["right"].boolean());
    // An entry of one state makes an exit of that state alone: in the
    // others the entity is an object like any other, with its verbs.
    if (entry.has("state"))
    {
      // Looked up before it is made, since a fresh conditional would drop the exits that entries
      // of other states have already added.
      auto exits = m_content.request<State_conditional>(owner, "right");
      if (!exits)
        exits = m_content.set<State_conditional>(owner, "right", m_content.get<Text>(id, "state"));
      exits->add(entry["state"].string(), right);
    }
    else
      m_content.set(right);
  }
  // One glyph for the verb on this entity, whatever its state.
  if (entry.has("icon"))
    m_content.set<Text>(owner, "icon", entry["icon"].string("images/interface", "png"));
  std::shared_ptr<Component::Base> action;
  if (entry.has("effect"))
  {
    // Not stored here: it is returned for the caller to store, or put into the conditional below
    // when the entry has a state.
    auto script = std::make_shared<Component::Action>(action_owner, "action");
    m_scripts.read_effect(entry["effect"], *script);
    action = script;
  }
  if (entry.has("state"))
  {
    auto state = m_content.get<Text>(id, "state");
    auto conditional = [&](const std::string& entity, const std::string& component) {
      // Entries that share an owner also share one conditional, so a later state adds to the
      // earlier ones instead of replacing them.
      if (auto found = m_content.request<State_conditional>(entity, component))
        return found;
      return m_content.set<State_conditional>(entity, component, state);
    };
    auto labels = conditional(owner, "label");
    auto actions = conditional(action_owner, "action");
    const std::string state_id = entry["state"].string();
    labels->add(state_id, label);
    actions->add(state_id, action);
    // The conditionals are returned in place of the single values. Otherwise the caller would
    // store the label of this one state under the same key, and it would hold in all states.
    label = labels;
    action = actions;
  }
  // The verbs of a global entity outlive rooms with it.
  if (signal(id, "is_global"))
  {
    // Both keys need the signal, as label and action can have different owners. Without an object
    // in the entry the two are the same.
    emit(action_owner, "is_global");
    emit(owner, "is_global");
  }
  return {label, action};
}

// -- Actions and named functions ----------------------------------------------

void Object_readers::read_action(const std::string& id, const Node& node)
{
  if (node.has("label"))
    m_content.set<Text>(id, "label", m_rules.line(node["label"]));
  if (node.has("states"))
  {
    // States are tried before modes, and a plain effect comes last. The conditional is made here,
    // before the states are read, so read_states gets an empty first callback.
    auto state = m_rules.entity_state(id);
    auto actions = m_content.set<State_conditional>(id, "action", state);
    m_rules.read_states(*state, node["states"], false, {},
                [&](const std::string& state_id, const Node& entry) {
                  // It carries the same id and component as the conditional but is not set in the
                  // store, where it would take the conditional's key.
                  auto action = std::make_shared<Component::Action>(id, "action");
                  m_scripts.read_effect(entry["effect"], *action);
                  actions->add(state_id, action);
                });
  }
  else if (node.has("modes"))
  {
    auto mode = m_content.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
    check(mode, "Cannot find Interface:input_mode");
    // The conditional is given the mode component itself rather than its present value, so the
    // action is chosen by the input mode in use.
    auto actions
      = m_content.set<Component::Simple_conditional<Input_mode>>(id, "action", mode);
    const Node& modes = node["modes"].list();
    for (std::size_t i = 0; i < modes.size(); ++i)
    {
      const std::string mode_id = modes[i]["id"].string();
      // Stands for "Mouse", which therefore needs no branch of its own. The comparison is exact:
      // "mouse" in small letters matches no name and fails at its id.
      Input_mode input_mode = Input_mode::mouse;
      if (mode_id == "Touchscreen")
        input_mode = Input_mode::touchscreen;
      else if (mode_id == "Gamepad")
        input_mode = Input_mode::gamepad;
      else if (mode_id != "Mouse")
        modes[i]["id"].fail("Invalid mode " + mode_id);
      auto action = std::make_shared<Component::Action>(id, "action");
      m_scripts.read_effect(modes[i]["effect"], *action);
      actions->add(input_mode, action);
    }
  }
  else
    m_scripts.read_effect(node["effect"], *m_content.set<Component::Action>(id, "action"));
}

} // namespace Tavlin::Files
