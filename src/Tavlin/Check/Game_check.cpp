// The game check's reading: what the engine's own readers tell their
// observer notes what the whole game must be checked against, and a mistake
// noted ends only the part of the game it was found in.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Files/Game_layout.hpp>
#include <Tavlin/Files/Init_reader.hpp>
#include <Tavlin/Screen_measures.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

namespace Tavlin
{

namespace
{
using Node = Third_party::Yaml::Node;

// The documents data/<section>/<name>.yaml of the packages, sorted, as
// section and name.
std::vector<std::pair<std::string, std::string>> documents(const Packaged_asset_manager& packages)
{
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& entry : packages.asset_map())
  {
    const std::string& member = entry.first;
    const std::size_t slash = member.find('/', 5);
    if (!startswith(member, "data/") || slash == std::string::npos || !endswith(member, ".yaml")
        || member.find('/', slash + 1) != std::string::npos)
      continue;
    found.emplace_back(member.substr(5, slash - 5),
                       member.substr(slash + 1, member.size() - slash - 1 - 5));
  }
  std::sort(found.begin(), found.end());
  return found;
}
} // namespace

std::string Game_check::line_of(const std::string& fault, const Game_place& place)
{
  return on_one_line(place.words.empty() ? fault : fault + " (" + place.words + ")");
}

bool Game_check::is_value(const std::string& argument)
{
  return !startswith(argument, "ARG");
}

std::string Game_check::counted(std::size_t count, const std::string& thing)
{
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

void Game_check::store_reading_components(Content& content)
{
  Engine::store_start_components(content);
  content.set<Component::Simple<std::function<void()>>>("Game", "loading_callback",
                                                        std::function<void()>([] {}));
  content.set<Component::Action>("Logic", "action");
  content.set<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode",
                                             Input_mode::mouse);
  content.set<Component::Simple<std::string>>(GAME_CURRENT_LOCALE, "Game", "current_locale", "");
}

Game_check::Game_check(Packaged_asset_manager& packages)
  : m_packages(packages)
  , m_content(std::make_unique<Content>())
  , m_readers(std::make_unique<Files::Game_data>(*m_content, packages, screen_centre(),
                                                 static_cast<Game_observer*>(this)))
{
  store_reading_components(*m_content);
  m_readers->rules().read_data_alone([this](const std::function<void()>& part) { read_part(part); });
}

Game_check::~Game_check()
{
  const No_unwind ending;
  // Pictures and sounds go while the outputs are still open.
  m_content->clear();
}

void Game_check::document_opened(const Third_party::Yaml& document)
{
  m_keys.record(document);
}

void Game_check::read_part(const std::function<void()>& part)
{
  // A part within a part (an entity of a room) keeps the entity of its own.
  const std::string outer = std::exchange(m_entity_in_part, {});
  try
  {
    const Fatal_catch catching;
    part();
  }
  catch (const Fatal_error& mistake)
  {
    note(mistake.fault, mistake.place);
    // The document that the place names, or the one read around it.
    const std::size_t colon = mistake.place.file_line.rfind(':');
    const std::string document
      = colon != std::string::npos ? mistake.place.file_line.substr(0, colon) : mistake.document;
    if (!document.empty())
      m_cut_documents.insert(document);
    // Its own mistake says what is wrong; the names of it are not.
    if (!m_entity_in_part.empty())
      m_entities_cut.insert(m_entity_in_part);
  }
  m_entity_in_part = outer;
}

void Game_check::entity_read(const std::string& section, const std::string& id, const Node& node)
{
  m_entity_in_part = id;
  m_entities_read[section].insert(id);
  record_states(section, id, node);
  if (section == "characters")
    record_skin(id, node);
  if (section == "objects" || section == "characters")
  {
    record_verb_entries(id, node);
    check_offered_verbs(section, id, node);
    record_walk_to(section, id, node);
  }
  check_sheets(section, node);
  if (section == "objects" && !m_room_read.empty())
    record_drawn_boxes(id, node);
  record_signals(section, id, node);
  // The view point where the player stands to use an object of the room.
  if (section == "objects" && !m_room_read.empty() && node.has("view"))
  {
    const Third_party::Yaml::Key_record::Pause pause(m_keys);
    m_views_of_room.emplace_back(id, node["view"].fatal_place());
  }
}

void Game_check::step_read(const Node& node, const Component::Action& action, const Component::Action::Step& step,
                           const Component::Action::Step* function_step)
{
  // The step's place as the engine names it in play: a step that a call
  // gives names the call, then its step in the function.
  Seen_step seen{step.function(), step.args(), {}, step.place() ? *step.place() : node.fatal_place(),
                 &action, std::size_t(&step - &*action.begin()),
                 function_step ? node.fatal_place().words : std::string(), m_room_read, action.entity()};
  // A call checks the values it gives; a function's own steps, the rest.
  for (std::size_t i = 0; i < step.args().size(); ++i)
    seen.checked.push_back(is_value(step.args()[i])
                           && (function_step == nullptr || !is_value(function_step->args()[i])));
  m_steps.push_back(std::move(seen));
}

void Game_check::line_read(const Node& node)
{
  m_values.push_back({node.string(), "line", node.fatal_place(), node.prefix()});
}

void Game_check::name_read(const Node& node, const std::string& kind)
{
  m_values.push_back({node.string(), kind, node.fatal_place(), node.prefix()});
}

void Game_check::record_states(const std::string& section, const std::string& id, const Node& node)
{
  const Third_party::Yaml::Key_record::Pause pause(m_keys);
  // The engine gives a character these when it hands the player to another.
  std::vector<std::string> states = section == "characters" ? std::vector<std::string>{"default", "player"}
                                                            : std::vector<std::string>{};
  if (node.has("states") && node["states"].is_list())
  {
    const Node& list = node["states"];
    for (std::size_t i = 0; i < list.size(); ++i)
    {
      const Node& state = list[i];
      const Node* name = state.is_mapping() ? (state.has("id") ? &state["id"] : nullptr) : &state;
      if (name != nullptr && name->is_scalar())
        states.push_back(name->string());
    }
  }
  // An entity without states takes any: what it is set to is checked no further.
  if (states.empty())
    m_names_of["state"].erase(id);
  else
    m_names_of["state"][id] = std::move(states);
}

void Game_check::record_skin(const std::string& id, const Node& node)
{
  const Third_party::Yaml::Key_record::Pause pause(m_keys);
  if (!node.has("skin") || !node["skin"].is_mapping())
    return;
  const Node& skin = node["skin"];
  if (skin.has("walk"))
    m_names["walker"].insert(id);
  if (!skin.has("idle") || !skin["idle"].is_mapping() || !skin["idle"].has("positions"))
    return;
  const Node& positions = skin["idle"]["positions"];
  std::vector<std::string>& poses = m_names_of["pose"][id];
  poses.clear();
  for (std::size_t i = 0; i < positions.size(); ++i)
    if (positions[i].is_scalar() && std::find(poses.begin(), poses.end(), positions[i].string()) == poses.end())
      poses.push_back(positions[i].string());
}

void Game_check::read(const std::function<void(Files::Game_data&)>& part)
{
  m_readers->rules().guarded([&] { part(*m_readers); });
}

void Game_check::warn(const std::string& fault, const Game_place& place)
{
  const std::string line = line_of(fault, place);
  if (std::find(m_warnings.begin(), m_warnings.end(), line) == m_warnings.end())
    m_warnings.push_back(line);
}

void Game_check::look_over(const std::function<void()>& part)
{
  try
  {
    const Fatal_catch catching;
    part();
  }
  catch (const Fatal_error& mistake)
  {
    if (m_mistakes.empty())
      note(mistake.fault, mistake.place);
  }
}

void Game_check::note(const std::string& fault, const Game_place& place)
{
  // Found again without a place in the data (a member decoded alone), a
  // fault already told at a document that uses it is the same mistake.
  if (!place.file_line.empty())
    m_faults_in_data.insert(fault);
  else if (m_faults_in_data.contains(fault))
    return;
  if (m_faults.insert(fault + "\n" + (place.file_line.empty() ? place.words : place.file_line)).second)
    m_mistakes.push_back(line_of(fault, place));
}

std::string Game_check::read_summary() const
{
  const auto of = [&](const char* section) {
    const auto found = m_entities_read.find(section);
    return found != m_entities_read.end() ? found->second.size() : 0;
  };
  return counted(m_rooms.size(), "room") + ", " + counted(of("objects"), "object") + ", "
         + counted(of("dialogs"), "dialog") + ", " + counted(m_locales.size(), "locale");
}

void Game_check::read_whole_game()
{
  read([&](Files::Game_data&) { m_game_entities = Game_entities::of_packages(m_packages); });
  check_layout();
  // Without its init file a game has nothing to read the rest with: the
  // start stops there, and so does the check.
  if (!m_packages.exists("data/init.yaml"))
    return;
  check_game_id();
  check_init();
  read([](Files::Game_data& io) { io.read_init(); });
  m_locales = m_content->value<Component::Vector>("Game", "available_locales", {});
  look_over([&] { collect_names(); });
  look_over([&] { decode_sounds_read(); });
  const auto listed = documents(m_packages);
  for (const auto& document : listed)
    if (document.first == "rooms")
    {
      m_rooms.push_back(document.second);
      m_room_read = document.second;
      read([&](Files::Game_data& io) {
        io.read_room(document.second);
        m_room_names.push_back(m_content->value<Component::Simple<std::string>>("Game", "current_room_name"));
      });
      if (m_cut_documents.contains("data/rooms/" + document.second + ".yaml"))
        m_rooms_cut = true;
      look_over([&] { check_views_of_room(); });
      look_over([&] { record_room_ground(); });
      look_over([&] { collect_names(); });
      look_over([&] { decode_sounds_read(); });
      // The pictures that only this room held go before the next is read,
      // as they go when a game changes rooms, and so do its documents, but
      // for what the keys of the whole game are checked against.
      Third_party::SDL::clear_managers();
      m_keys.settle();
    }
  m_room_read.clear();
  // Documents that no room lists: inventory objects, phone numbers'
  // actions, what a script triggers. Mistakes found through a room are
  // found again here, and noted once.
  for (const auto& document : listed)
    if (m_readers->reads_section(document.first))
      read([&](Files::Game_data& io) {
        // A document that is no YAML names nothing: the names that only it
        // would give are no mistakes of their own.
        std::string damage;
        if (Third_party::Yaml("data/" + document.first + "/" + document.second + ".yaml").parse(damage)
            == Third_party::Yaml::Parsed::damaged)
          m_entities_cut.insert(document.second);
        io.read_carried(document.first, document.second);
      });
  m_keys.settle();
  m_mistakes_in_reading = m_mistakes.size();
  for (const auto& part : std::initializer_list<std::function<void()>>{
         [&] { collect_names(); }, [&] { decode_sounds_read(); }, [&] { collect_names_of_whole_game(); },
         [&] { check_steps(); }, [&] { check_talk_in_a_row(); }, [&] { check_names(); }, [&] { check_lines(); },
         [&] { check_glyphs(); }, [&] { check_camera_steps(); }, [&] { check_exits(); }, [&] { check_reach(); },
         [&] { check_signals(); }, [&] { check_help_pages(); }, [&] { check_media_members(); }})
    look_over(part);
}

void Game_check::check_layout()
{
  std::vector<std::string> members;
  for (const auto& entry : m_packages.asset_map())
    members.push_back(entry.first);
  for (const Files::Layout_mistake& mistake : Files::layout_mistakes(members))
    note(mistake.fault, {mistake.file_line, mistake.file_line});
}

Game_check::Report Game_check::whole_game(Packaged_asset_manager& packages)
{
  Report report;
  std::vector<std::string> locales;
  std::vector<std::string> rooms;
  {
    Third_party::SDL video;
    int width = Third_party::SDL::logical_width;
    int height = Third_party::SDL::logical_height;
    video.init(width, height, false);
    const Third_party::SDL_mixer_ext mixer;
    Game_check check{packages};
    check.read_whole_game();
    // A key that no reader knows comes with the mistakes of the reading:
    // what the readers missed under it (an item, an exit) makes the names
    // that the later parts find missing.
    const std::size_t before = check.m_mistakes.size();
    for (const auto& unread : check.m_keys.unread())
      if (!check.m_cut_documents.contains(unread.file))
        check.note(unread.fault, {unread.file_line, unread.file_line});
    auto& listed = check.m_mistakes;
    std::rotate(listed.begin() + std::ptrdiff_t(std::min(check.m_mistakes_in_reading, before)),
                listed.begin() + std::ptrdiff_t(before), listed.end());
    report.mistakes = check.mistakes();
    report.warnings = check.warnings();
    report.read = check.read_summary();
    locales = check.m_locales;
    rooms = check.m_room_names;
  }
  // The engine opens the outputs anew.
  if (report.mistakes.empty())
    report.mistakes = trial_start(packages, locales, rooms);
  return report;
}

} // namespace Tavlin
