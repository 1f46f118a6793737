// The room loader and the readers of objects, verbs, actions and named
// functions.
#include <Tavlin/Files/Game_data.hpp>

#include <Tavlin/Game_observer.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace Tavlin::Files
{

using Node = Third_party::Yaml::Node;
using Text = Component::Simple<std::string>;
using State_conditional = Component::Simple_conditional<std::string>;

namespace
{

std::string background_picture(const Node& node)
{
  return node.string("images", "backgrounds", "png");
}

// While one lives, a fault in loading what a node names is told at that node.
using At = Third_party::Yaml::At;
} // namespace

// -- Rooms --------------------------------------------------------------------

void Game_data::read_room(const std::string& room)
{
  loading_progress();
  clean_content();
  loading_progress();
  const std::string member = "data/rooms/" + room + ".yaml";
  if (!Packaged_asset_manager::exists(member))
  {
    // Told as a load step tells it, at the load that named the room (the
    // init file's); a save's room has no such place.
    const auto load = m_content.request<Component::Simple<Game_place>>("Game", "new_room_place");
    const Fixed_place place(load ? load->value() : Game_place{});
    check(false, (load ? "load: " : "") + data_mistake("room", {.value = room}) + did_you_mean(room, game_rooms()));
  }
  auto document = open_document(member);
  loading_progress();

  m_content.set<Text>("Game", "current_room", room);
  {
    Third_party::Yaml::Reading reading("room " + room, document->root());
    // Shown as written where the locale file has no line for it: no line
    // the check asks for, though it reads the characters of each of its
    // languages.
    m_content.set<Text>("Game", "current_room_name", name((*document)["name"], "room name"));
    read_room_background(*document);
  }
  loading_progress();
  m_content.set<Component::Absolute_position>("background", "position", Point(0, 0), false);
  loading_progress();

  for (const char* section : entity_sections)
    if (document->has(section))
      guarded([&] {
        Third_party::Yaml::Reading reading("room " + room, document->root());
        read_section(section, (*document)[section], true);
      });
  read_missing_inventory_and_phone();

  emit("Game", "in_new_room");
  emit("Window", "rescaled");
}

void Game_data::read_room_background(const Third_party::Yaml& room)
{
  if (room.has("background"))
  {
    const At at(room["background"]);
    m_content.set<Component::Image>("background", "image", background_picture(room["background"]),
                                    0, Collision_type::BOX, false);
  }
  if (!room.has("ground_map"))
  {
    receive("Player", "not_moved_yet");
    return;
  }
  const int front_z = room["front_z"].integer(Ranges::depth);
  const int back_z = room["back_z"].integer(Ranges::depth);
  const auto progress
    = m_content.value<Component::Simple<std::function<void()>>>("Game", "loading_callback");
  const Node& ground = room["ground_map"];
  auto build = [&](const char* component, const Node& mask) {
    const At at(mask);
    m_content.set<Component::Ground_map>("background", component, background_picture(mask),
                                         front_z, back_z, progress);
  };
  if (ground.size() == 0)
  {
    emit("Player", "not_moved_yet");
    build("ground_map", ground);
    return;
  }
  // A first map of "null": only the second ground, for the characters that use it.
  if (ground[0].string() != "null")
  {
    emit("Player", "not_moved_yet");
    build("ground_map", ground[0]);
  }
  build("2nd_ground_map", ground[1]);
}

void Game_data::read_missing_inventory_and_phone()
{
  // A copy: reading an object must not disturb the walk.
  const auto items = m_content.get<Component::Inventory>("Game", "inventory")->data();
  for (const std::string& item : items)
    if (!m_content.request<Component::Base>(item, "name"))
      read_carried("objects", item);
  read_phone_number_actions();
}

void Game_data::read_phone_number_actions()
{
  auto numbers = m_content.request<Component::Simple<std::vector<std::string>>>("phone_numbers", "list");
  if (!numbers)
    return;
  const std::vector<std::string> list = numbers->value();
  for (const std::string& number : list)
    if (!m_content.request<Component::Action>(number, "action"))
      read_carried("actions", number);
}

void Game_data::read_carried(const std::string& section, const std::string& id)
{
  auto document = open_document("data/" + section + "/" + id + ".yaml");
  Third_party::Yaml::Reading reading(entity_kind(section) + " " + id, document->root(), true);
  read_entity(section, section_reader(section), id, document->root());
}

void Game_data::read_init_global_items(const Third_party::Yaml& init)
{
  for (const char* section : entity_sections)
  {
    if (!init.has(section))
      continue;
    const Node& list = listed_entities(init[section]);
    const Section_reader& reader = section_reader(section);
    for (std::size_t i = 0; i < list.size(); ++i)
    {
      // Every element is a name here.
      guarded([&] {
        read_document_entity(section, list[i].string(), list[i],
                             [&](const std::string& id, const Node& node) {
                               emit(id, "is_global");
                               reader(id, node);
                             });
      });
    }
  }
}

// -- Objects ------------------------------------------------------------------

void Game_data::read_object(const std::string& id, const Node& node)
{
  auto state = entity_state(id);
  const std::string name = line(node["name"]);
  const Node& coordinates = node["coordinates"].items(3, "numbers");
  const int x = coordinates[0].integer(Ranges::position);
  const int y = coordinates[1].integer(Ranges::position);
  const int z = coordinates[2].integer(Ranges::depth);
  const Collision_type collision
    = node["box_collision"].boolean() ? Collision_type::BOX : Collision_type::PIXEL_PERFECT;

  m_content.set<Text>(id, "name", name);
  // A position left by an earlier visit or a save game stays where it is.
  if (auto position = m_content.request<Component::Base>(id, "position"))
  {
    if (auto absolute = Component::cast<Component::Absolute_position>(position))
      absolute->is_interface() = false;
  }
  else
    m_content.set<Component::Absolute_position>(id, "position", Point(x, y), false);
  if (node.has("label"))
    read_anchored_point(id, "label", node["label"]);
  read_anchored_point(id, "view", node["view"]);
  if (node.has("reach_factor"))
    m_content.set<Component::Simple<double>>(id, "reach_factor", node["reach_factor"].floating(Ranges::factor));

  // Until the state changes, save games leave it out.
  std::shared_ptr<State_conditional> images;
  read_states(
    *state, node["states"], true,
    [&] { images = m_content.set<State_conditional>(id, "image", state); },
    [&](const std::string& state_id, const Node& entry) {
      images->add(state_id, read_object_state_image(id, state_id, entry, z, collision));
    });

  for (const std::string& verb : Config::possible_actions)
  {
    if (!node.has(verb))
      continue;
    auto store = [&](const auto& read) {
      if (read.first)
        m_content.set(read.first);
      if (read.second)
        m_content.set(read.second);
    };
    Third_party::Yaml::Reading reading(verb, node[verb]);
    if (verb == "inventory")
    {
      const Node& entries = node[verb].list();
      for (std::size_t i = 0; i < entries.size(); ++i)
        store(read_object_action(id, verb, entries[i]));
    }
    else
      store(read_object_action(id, verb, node[verb]));
  }
}

void Game_data::read_states(Text& state, const Node& states, bool unaltered,
                          const std::function<void()>& first, const State_reader& each)
{
  const Node& list = states.list();
  auto declared = m_content.set<Component::Vector>(state.entity(), "states", std::vector<std::string>{});
  for (std::size_t i = 0; i < list.size(); ++i)
  {
    const Node& entry = list[i];
    const std::string id = entry["id"].string();
    declared->value_in_place().push_back(id);
    Third_party::Yaml::Reading reading("state " + id, entry);
    if (i == 0)
    {
      if (state.value().empty())
      {
        state.set(id);
        if (unaltered)
          state.mark_as_unaltered();
      }
      if (first)
        first();
    }
    each(id, entry);
  }
}

std::shared_ptr<Component::Image> Game_data::read_object_state_image(const std::string& id,
                                                                   const std::string& state,
                                                                   const Node& node, int z,
                                                                   Collision_type collision)
{
  const bool skin = node.has("skin");
  const bool mask = node.has("mask");
  if (!skin && !mask && !node.has("size"))
    return nullptr;
  const bool in_inventory = startswith(state, "inventory");
  const Node* named = skin ? &node["skin"] : mask ? &node["mask"] : nullptr;
  std::string file;
  // A picture that cannot be loaded is told at the key that names it.
  std::optional<At> at;
  if (named != nullptr)
  {
    file = named->string("images", skin ? (in_inventory ? "inventory" : "objects") : "masks", "png");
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
    if (width <= 0 || height <= 0)
      size.fail("size: expected a width and a height above 0, found " + size.shown());
    image = std::make_shared<Component::Image>(id, "conditional_image", width, height, 0, 0, 0, 0);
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
    image->set_relative_origin(0.5, 0.5);
    image->z() = Depth::panel_detail;
  }
  else
    image->set_relative_origin(0.5, 1.0);
  image->set_collision(collision);
  return image;
}

// -- Verbs --------------------------------------------------------------------

std::pair<std::shared_ptr<Component::Base>, std::shared_ptr<Component::Base>>
Game_data::read_object_action(const std::string& id, const std::string& verb, const Node& entry)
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

  const std::string action_owner
    = entry.has("object") ? owner + "_" + name(entry["object"], "object") : owner;
  std::shared_ptr<Component::Base> label;
  if (entry.has("label"))
    label = std::make_shared<Text>(owner, "label", line(entry["label"]));
  if (entry.has("right"))
  {
    auto right = std::make_shared<Component::Boolean>(owner, "right", entry["right"].boolean());
    // An entry of one state makes an exit of that state alone: in the
    // others the entity is an object like any other, with its verbs.
    if (entry.has("state"))
    {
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
    auto script = std::make_shared<Component::Action>(action_owner, "action");
    read_effect(entry["effect"], *script);
    action = script;
  }
  if (entry.has("state"))
  {
    auto state = m_content.get<Text>(id, "state");
    auto conditional = [&](const std::string& entity, const std::string& component) {
      if (auto found = m_content.request<State_conditional>(entity, component))
        return found;
      return m_content.set<State_conditional>(entity, component, state);
    };
    auto labels = conditional(owner, "label");
    auto actions = conditional(action_owner, "action");
    const std::string state_id = entry["state"].string();
    labels->add(state_id, label);
    actions->add(state_id, action);
    label = labels;
    action = actions;
  }
  // The verbs of a global entity outlive rooms with it.
  if (signal(id, "is_global"))
  {
    emit(action_owner, "is_global");
    emit(owner, "is_global");
  }
  return {label, action};
}

// -- Actions and named functions ----------------------------------------------

void Game_data::read_action(const std::string& id, const Node& node)
{
  if (node.has("label"))
    m_content.set<Text>(id, "label", line(node["label"]));
  if (node.has("states"))
  {
    auto state = entity_state(id);
    auto actions = m_content.set<State_conditional>(id, "action", state);
    read_states(*state, node["states"], false, {},
                [&](const std::string& state_id, const Node& entry) {
                  auto action = std::make_shared<Component::Action>(id, "action");
                  read_effect(entry["effect"], *action);
                  actions->add(state_id, action);
                });
  }
  else if (node.has("modes"))
  {
    auto mode = m_content.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
    check(mode, "Cannot find Interface:input_mode");
    auto actions
      = m_content.set<Component::Simple_conditional<Input_mode>>(id, "action", mode);
    const Node& modes = node["modes"].list();
    for (std::size_t i = 0; i < modes.size(); ++i)
    {
      const std::string mode_id = modes[i]["id"].string();
      Input_mode input_mode = Input_mode::mouse;
      if (mode_id == "Touchscreen")
        input_mode = Input_mode::touchscreen;
      else if (mode_id == "Gamepad")
        input_mode = Input_mode::gamepad;
      else if (mode_id != "Mouse")
        modes[i]["id"].fail("Invalid mode " + mode_id);
      auto action = std::make_shared<Component::Action>(id, "action");
      read_effect(modes[i]["effect"], *action);
      actions->add(input_mode, action);
    }
  }
  else
    read_effect(node["effect"], *m_content.set<Component::Action>(id, "action"));
}

void Game_data::read_effect(const Node& effect, Component::Action& action) const
{
  const Node& steps = effect.list();
  for (std::size_t i = 0; i < steps.size(); ++i)
  {
    Third_party::Yaml::Reading reading("step " + std::to_string(i + 1), steps[i]);
    read_step(steps[i], action);
  }
}

void Game_data::read_step(const Node& step, Component::Action& action) const
{
  if (!step.is_mapping() || step.keys().size() != 1)
    step.fail("A step names one function and its arguments, as play: [bell]; found " + step.shown());
  const std::string function = step.nstring();
  const Node& arguments = step[function];
  std::vector<std::string> args = arguments.string_array();
  // Named the way the game check names it, in the fatal messages of play.
  auto place = std::make_shared<const Game_place>(step.fatal_place());
  if (function == "func")
  {
    const auto first = std::ptrdiff_t(action.size());
    const Component::Action& function = parse_function(args, action, place);
    if (m_observer != nullptr)
      for (auto written = function.begin(); written != function.end(); ++written)
        m_observer->step_read(step, action, *(action.begin() + first + (written - function.begin())), &*written);
    return;
  }
  // Found now rather than when the step runs, in the middle of the game.
  std::string fault = script_step_fault(function, args.size());
  if (fault.empty())
    fault = step_range_fault(function, args);
  if (!fault.empty())
    step.fail(fault);
  action.add(function, args, std::move(place));
  if (m_observer != nullptr)
    m_observer->step_read(step, action, action.last_step(), nullptr);
}

namespace
{
// A step of a named function as the call runs it: the call's place, then
// the step's place within the function called, "data/rooms/yard.yaml:42,
// action start, step 4, function Arrive, step 2". The function's own place
// may also name the functions that were read around it.
std::shared_ptr<const Game_place> called_at(const std::shared_ptr<const Game_place>& call,
                                            const std::string& function, const Component::Action::Step& step)
{
  const Game_place* own = step.place().get();
  if (own == nullptr)
    return call;
  // The place names the function by its id as written, the call by the
  // name that the store gives it.
  const std::string mark = ", function ";
  std::size_t within = own->words.find(mark);
  for (; within != std::string::npos; within = own->words.find(mark, within + 1))
  {
    const std::size_t start = within + mark.size();
    std::string id = own->words.substr(start, own->words.find(", ", start) - start);
    capitalize(id);
    if (id == function)
      break;
  }
  if (within == std::string::npos)
    return call;
  return std::make_shared<const Game_place>(Game_place{call->words + own->words.substr(within), call->file_line});
}
} // namespace

const Component::Action& Game_data::parse_function(const std::vector<std::string>& args,
                                                 Component::Action& action,
                                                 const std::shared_ptr<const Game_place>& place) const
{
  check(!args.empty() && !args[0].empty(), "A func step names no function");
  std::string name = args[0];
  capitalize(name);
  auto function = m_content.request<Component::Action>(name, "function");
  check(function, "func: " + args[0] + " is no function of the list functions of data/init.yaml");
  const std::size_t values = args.size() - 1;
  for (const auto& step : *function)
  {
    std::vector<std::string> step_args = step.args();
    for (std::string& arg : step_args)
    {
      if (!startswith(arg, "ARG"))
        continue;
      // "ARG" alone, or followed by no number, is the first value.
      const int n = to_int(arg.substr(3));
      check(n >= 0 && static_cast<std::size_t>(n) < values,
            "Function " + args[0] + " has no value for " + arg);
      arg = args[static_cast<std::size_t>(n) + 1];
    }
    const std::string fault = step_range_fault(step.function(), step_args);
    check(fault.empty(), fault);
    action.add(step.function(), step_args, place ? called_at(place, name, step) : step.place());
  }
  return *function;
}

void Game_data::read_init_functions(const Third_party::Yaml& init)
{
  if (!init.has("functions"))
    return;
  const Node& functions = init["functions"].list();
  // By the name the store gives them, with their ids as written, which
  // the messages show.
  std::map<std::string, std::pair<std::string, const Node*>> written;
  for (std::size_t i = 0; i < functions.size(); ++i)
  {
    std::string id = functions[i]["id"].string();
    capitalize(id);
    written.emplace(id, std::pair{functions[i]["id"].string(), &functions[i]});
  }
  std::set<std::string> done;
  std::vector<std::string> calls;
  // A function is read before any that calls it, so that the caller takes
  // its steps, already expanded.
  std::function<void(const std::string&)> read = [&](const std::string& id) {
    if (done.contains(id))
      return;
    const std::string& as_written = written.at(id).first;
    const Node& node = *written.at(id).second;
    Third_party::Yaml::Reading reading("function " + as_written, node);
    const auto chain = [&] {
      std::string text;
      for (const std::string& call : calls)
        text += written.at(call).first + " -> ";
      return text + as_written;
    };
    if (std::find(calls.begin(), calls.end(), id) != calls.end())
      node.fail("Function " + as_written + " calls itself: " + chain());
    if (calls.size() >= max_function_depth)
      node.fail("Functions call one another more than " + std::to_string(max_function_depth)
                + " deep: " + chain());
    calls.push_back(id);
    auto action = std::make_shared<Component::Action>(id, "function");
    const Node& effect = node["effect"].list();
    for (std::size_t k = 0; k < effect.size(); ++k)
    {
      Third_party::Yaml::Reading step_reading("step " + std::to_string(k + 1), effect[k]);
      const std::string function = effect[k].nstring();
      if (function == "func")
      {
        const std::vector<std::string> args = effect[k][function].string_array();
        std::string callee = args.empty() ? "" : args[0];
        capitalize(callee);
        if (written.contains(callee))
          read(callee);
      }
      read_step(effect[k], *action);
    }
    calls.pop_back();
    m_content.set(action);
    done.insert(id);
  };
  for (const auto& entry : written)
    read(entry.first);
}

} // namespace Tavlin::Files
