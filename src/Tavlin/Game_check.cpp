#include <Tavlin/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/System/Logic.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/clock.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace Tavlin
{

namespace
{
using Node = Third_party::Yaml::Node;
using Reading = Third_party::Yaml::Reading;
using Text = Component::Simple<std::string>;

// A mistake of the game: the fatal check throws it while the game check
// reads, so that the reading goes on with the next part. It names the
// document whose reading it cut short.
struct Mistake : std::runtime_error
{
  Mistake(const std::string& message, std::string document)
    : std::runtime_error(message)
    , file(std::move(document))
  {
  }
  std::string file;
};

[[noreturn]] void throw_mistake(const char*, int, const std::string& message)
{
  throw Mistake(message, Reading::file_in_focus());
}

// The documents data/<section>/<name>.yaml of the packages, sorted, as
// section and name.
std::vector<std::pair<std::string, std::string>> documents()
{
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& entry : Packaged_asset_manager::asset_map())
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

// A fault found twice, by two readings that describe their place each in
// their own words, is one fault: its message and its file and line.
std::string fault_of(const std::string& mistake)
{
  const std::size_t open = mistake.rfind(" (");
  if (open == std::string::npos || mistake.back() != ')')
    return mistake;
  const std::string place = mistake.substr(open + 2, mistake.size() - open - 3);
  return mistake.substr(0, open) + "\n" + place.substr(0, place.find(", "));
}

// A decimal number as the steps write them: an optional sign, digits and
// an optional fraction.
bool is_number(const std::string& text)
{
  std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i)
    if (text[i] >= '0' && text[i] <= '9')
      digits = true;
    else if (text[i] == '.' && !point)
      point = true;
    else
      return false;
  return digits;
}

// The components stored under the name; the store keeps the rarer names
// together in one map, which a snapshot gives whole.
std::vector<Content::Handle> stored_as(const Content& content, const std::string& name)
{
  std::vector<Content::Handle> found = content.snapshot(name);
  std::erase_if(found, [&](const Content::Handle& stored) { return stored->component() != name; });
  return found;
}

std::string counted(std::size_t count, const std::string& thing)
{
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string joined(const std::vector<std::string>& words)
{
  std::string text;
  for (const std::string& word : words)
    text += (text.empty() ? "" : ", ") + word;
  return text;
}

bool is_scalar(const Node& node)
{
  return !node.is_list() && !node.is_mapping();
}

// Whether a step's argument is a value, not a placeholder "ARG<n>" of a
// named function that its calls fill in.
bool is_value(const std::string& argument)
{
  return !startswith(argument, "ARG");
}

// The kinds whose names depend on the step's first argument.
bool depends_on_first(const std::string& kind)
{
  return kind == "state" || kind == "source" || kind == "origin";
}

// What a trigger may name besides dialogs and actions: the menus a script
// may open.
const std::set<std::string>& script_menus()
{
  static const std::set<std::string> menus = [] {
    std::set<std::string> names(Config::exit_menu_items.begin(), Config::exit_menu_items.end());
    names.insert({"Exit", "End", "Message", "Saved", "Wanna_save", "Wanna_load", "Save_failed"});
    return names;
  }();
  return menus;
}

// The words of a form of a function's arguments.
std::vector<std::string> words_of(std::string_view form)
{
  return form.empty() ? std::vector<std::string>{} : split(std::string(form), ' ');
}

} // namespace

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

Game_check::Game_check()
  : m_previous_handler(set_fatal_handler(throw_mistake))
  , m_content(std::make_unique<Content>())
  , m_file_io(std::make_unique<System::File_IO>(*m_content))
{
  store_reading_components(*m_content);
  m_file_io->guard = [this](const std::function<void()>& read) {
    try
    {
      read();
    }
    catch (const Mistake& mistake)
    {
      note(mistake.what());
      if (!mistake.file.empty())
        m_cut_files.insert(mistake.file);
    }
  };
  install_hooks();
}

void Game_check::install_hooks()
{
  using Step = Component::Action::Step;
  // Every entity read, with the states it declares.
  for (auto& [section, reader] : m_file_io->section_readers)
    reader = [this, section = section, read = reader](const std::string& id, const Node& node) {
      m_sections[section].insert(id);
      record_states(section, id, node);
      try
      {
        read(id, node);
      }
      catch (const Mistake&)
      {
        // Its own mistake says what is wrong; the names of it are not.
        m_broken.insert(id);
        throw;
      }
    };
  m_file_io->step_seen = [this](const Node& node, const Step& step, const Step* written) {
    Seen_step seen{step.function(), step.args(), {}, node.located("")};
    // A call checks the values it gives; a function's own steps, the rest.
    for (std::size_t i = 0; i < step.args().size(); ++i)
      seen.written.push_back(is_value(step.args()[i])
                             && (written == nullptr || !is_value(written->args()[i])));
    m_steps.push_back(std::move(seen));
  };
  m_file_io->line_seen = [this](const Node& node) {
    m_values.push_back({node.string(), "line", node.located(""), node.prefix()});
  };
  m_file_io->name_seen = [this](const Node& node, const std::string& kind) {
    m_values.push_back({node.string(), kind, node.located(""), node.prefix()});
  };
}

void Game_check::record_states(const std::string& section, const std::string& id, const Node& node)
{
  const Third_party::Yaml::Key_record::Pause pause;
  std::vector<std::string>& states = m_states[id];
  // The engine gives a character these when it hands the player to another.
  states = section == "characters" ? std::vector<std::string>{"default", "player"}
                                   : std::vector<std::string>{};
  if (!node.has("states") || !node["states"].is_list())
    return;
  const Node& list = node["states"];
  for (std::size_t i = 0; i < list.size(); ++i)
  {
    const Node& state = list[i];
    const Node* name = state.is_mapping() ? (state.has("id") ? &state["id"] : nullptr) : &state;
    if (name != nullptr && is_scalar(*name))
      states.push_back(name->string());
  }
}

Game_check::~Game_check()
{
  // Pictures and sounds go while the outputs are still open.
  m_content->clear();
  set_fatal_handler(m_previous_handler);
}

void Game_check::read(const std::function<void(System::File_IO&)>& part)
{
  m_file_io->guarded([&] { part(*m_file_io); });
}

void Game_check::note(const std::string& mistake)
{
  if (m_faults.insert(fault_of(mistake)).second)
    m_mistakes.push_back(mistake);
}

// -- The init file ------------------------------------------------------------

void Game_check::check_init()
{
  read([&](System::File_IO& io) {
    const auto init = io.open_document("data/init.yaml");
    const Node& root = init->root();
    // Asked for, so that every key the engine reads is a known key.
    for (const Init_key& key : init_keys())
      root.has(std::string(key.key));
    for (const Init_key& key : init_keys())
    {
      const std::string name(key.key);
      if (key.required && !root.has(name))
        read([&](System::File_IO&) {
          const Reading reading("init", root);
          root[name];
        });
      if (key.pictures.empty() || !root.has(name))
        continue;
      const Node& value = root[name];
      const Third_party::Yaml::Key_record::Pause pause;
      for (std::size_t i = 0; i < (value.is_list() ? value.size() : 1); ++i)
      {
        const Node& picture = value.is_list() ? value[i] : value;
        if (!is_scalar(picture) || is_number(picture.string()))
          continue;
        // As the reader finds it missing, with the same message.
        read([&](System::File_IO&) {
          const Reading reading("init", root);
          Packaged_asset_manager::image_info(picture.string(std::string(key.pictures), "png"));
        });
      }
    }
    // The first room's load, checked as a load step of a script.
    const Third_party::Yaml::Key_record::Pause pause;
    if (root.has("load") && root["load"].is_list() && root["load"].size() == 2
        && is_scalar(root["load"][0]) && is_scalar(root["load"][1]))
    {
      const Reading reading("init", root);
      const Node& load = root["load"];
      m_steps.push_back({"load", {load[0].string(), load[1].string()}, {true, true}, load.located("")});
    }
    check_interface_texts(root);
  });
}

void Game_check::check_interface_texts(const Node& root)
{
  if (!root.has("text") || !root["text"].is_list())
    return;
  const Third_party::Yaml::Key_record::Pause pause;
  const Node& texts = root["text"];
  std::set<std::string> ids;
  std::set<std::string> icons;
  for (std::size_t i = 0; i < texts.size(); ++i)
  {
    const Node& entry = texts[i];
    if (!entry.is_mapping() || !entry.has("id") || !is_scalar(entry["id"]))
      continue;
    std::string id = entry["id"].string();
    capitalize(id);
    ids.insert(id);
    if (!entry.has("icon"))
      continue;
    icons.insert(id);
    read([&](System::File_IO&) {
      const Reading reading("init", root);
      Packaged_asset_manager::image_info(entry["icon"].string("images/interface", "png"));
    });
  }
  std::vector<std::string> missing;
  std::vector<std::string> without_icon;
  const auto& optional = optional_interface_text_ids();
  for (const std::string_view id : interface_text_ids())
    if (!ids.contains(std::string(id)) && std::find(optional.begin(), optional.end(), id) == optional.end())
      missing.emplace_back(id);
  for (const std::string_view id : interface_icon_ids())
    if (ids.contains(std::string(id)) && !icons.contains(std::string(id)))
      without_icon.emplace_back(id);
  const Reading reading("init", root);
  if (!missing.empty())
    note(texts.located("text: the engine shows the texts " + joined(missing)
                       + ", which the list gives no value: add {id: ..., value: ...} for each"));
  if (!without_icon.empty())
    note(texts.located("text: the menus show the texts " + joined(without_icon)
                       + " with an icon, which the list gives none: add icon: <picture> to each"));
}

// -- Names --------------------------------------------------------------------

void Game_check::collect_names()
{
  for (const auto& [component, kind] : std::initializer_list<std::pair<const char*, const char*>>{
         {"action", "action"}, {"dialog", "dialog"}, {"sound", "sound"}, {"color", "character"},
         {"image", "shown"}, {"group", "shown"}, {"position", "thing"}, {"view", "viewed"},
         {"state", "stateful"}, {"text", "text"}})
    for (const auto& stored : stored_as(*m_content, component))
      m_names[kind].insert(stored->entity());
  for (const auto& stored : stored_as(*m_content, "value"))
    if (Component::cast<Component::Simple<int>>(stored))
      m_names["integer"].insert(stored->entity());
  for (const auto& stored : stored_as(*m_content, "music"))
    if (auto music = Component::cast<Component::Music>(stored))
    {
      m_names["music"].insert(stored->entity());
      for (const auto& source : music->sources())
        m_sources[stored->entity()].insert(source.first);
    }
  // The narrator, whom the engine gives every game.
  m_names["character"].insert("Hinter");
  if (auto achievements = m_content->request<Component::Vector>("Achievements", "list"))
    m_names["achievement"].insert(achievements->value().begin(), achievements->value().end());
  // A room cut short holds only some of its actions.
  if (!m_cut_files.contains("data/rooms/" + m_room + ".yaml"))
    for (const auto& stored : stored_as(*m_content, "action"))
      m_room_actions[m_room].insert(stored->entity());
}

std::optional<std::string> Game_check::fault_of_kind(const std::string& kind,
                                                     const std::vector<std::string>& args,
                                                     std::size_t index) const
{
  const std::string& value = args[index];
  if (kind == "any" || kind == "line")
    return std::nullopt;
  if (kind[0] == '=')
    return value == kind.substr(1) ? std::nullopt : std::optional(value + " is not " + kind.substr(1));
  if (kind == "number")
    return is_number(value) ? std::nullopt : std::optional(value + " is no number");
  if (kind == "truth")
    return value == "true" || value == "false" ? std::nullopt
                                               : std::optional(value + " is neither true nor false");
  if (m_broken.contains(value))
    return std::nullopt;
  const std::set<std::string> none;
  const auto names = [&](const std::string& of) -> const std::set<std::string>& {
    const auto found = m_names.find(of);
    return found != m_names.end() ? found->second : none;
  };
  std::set<std::string> known;
  std::string noun;
  if (kind == "state")
  {
    const std::string& entity = args[0];
    if (names("integer").contains(entity))
      return is_number(value) ? std::nullopt : std::optional(value + " is no number");
    const auto states = m_states.find(entity);
    if (states == m_states.end() || states->second.empty()
        || std::find(states->second.begin(), states->second.end(), value) != states->second.end())
      return std::nullopt;
    std::string fault = entity + " has no state " + value + "; its states are " + joined(states->second);
    if (const std::string near = nearest_word(value, states->second); !near.empty())
      fault += "; did you mean " + near + "?";
    return fault;
  }
  if (kind == "source")
  {
    const auto found = m_sources.find(args[0]);
    if (found == m_sources.end())
      return std::nullopt;
    known = found->second;
    noun = "source of the music " + args[0];
  }
  else if (kind == "origin")
  {
    const auto found = m_room_actions.find(args[0]);
    if (found == m_room_actions.end())
      return std::nullopt;
    known = found->second;
    noun = "action read with the room " + args[0];
  }
  else if (kind == "room")
  {
    known.insert(m_rooms.begin(), m_rooms.end());
    noun = "room of the game (no data/rooms/" + value + ".yaml)";
  }
  else if (kind == "target")
  {
    known = names("action");
    known.insert(names("dialog").begin(), names("dialog").end());
    known.insert(script_menus().begin(), script_menus().end());
    noun = "dialog, action or menu of the game";
  }
  else if (kind == "animation" || kind == "object")
  {
    for (const char* section : {"animations", "objects"})
      if (kind == "animation" || std::string(section) == "objects")
        if (const auto found = m_sections.find(section); found != m_sections.end())
          known.insert(found->second.begin(), found->second.end());
    noun = kind + " of the game";
  }
  else if (kind == "stateful")
  {
    known = names("stateful");
    known.insert(names("integer").begin(), names("integer").end());
    noun = "thing of the game with states or a value";
  }
  else if (kind == "timer")
  {
    for (const Seen_step& step : m_steps)
      if (step.function == "timer" && !step.args.empty())
        known.insert(step.args[0]);
    noun = "timer that a timer step starts";
  }
  else
  {
    known = names(kind);
    const std::map<std::string, std::string> nouns = {
      {"shown", "picture of the game"}, {"thing", "thing placed in a room"},
      {"viewed", "thing with a view point"}};
    const auto found = nouns.find(kind);
    noun = found != nouns.end() ? found->second : kind + " of the game";
  }
  if (known.contains(value))
    return std::nullopt;
  std::string fault = value + " is no " + noun;
  if (const std::string near = nearest_word(value, {known.begin(), known.end()}); !near.empty())
    fault += "; did you mean " + near + "?";
  return fault;
}

void Game_check::check_steps()
{
  const auto& table = System::Logic::function_table();
  for (const Seen_step& step : m_steps)
  {
    const auto entry = table.find(step.function);
    if (entry == table.end())
      continue;
    const std::size_t count = step.args.size();
    // The form that fails last, the first such on a tie, names the fault.
    std::optional<std::string> fault;
    std::size_t reached = 0;
    for (const std::string_view form : entry->second.forms)
    {
      std::vector<std::string> words = words_of(form);
      const bool repeated = !words.empty() && endswith(words.back(), "...");
      if (repeated)
        words.back().resize(words.back().size() - 3);
      if (repeated ? count + 1 < words.size() : count != words.size())
        continue;
      std::optional<std::string> found;
      std::size_t i = 0;
      for (; i < count && !found; ++i)
      {
        const std::string& kinds = words[std::min(i, words.size() - 1)];
        const std::vector<std::string> choices = split(kinds, '|');
        // A name that depends on the first argument is checked with it.
        const bool dependent = std::any_of(choices.begin(), choices.end(), depends_on_first);
        if (!(dependent ? is_value(step.args[i]) && is_value(step.args[0])
                            && (step.written[i] || step.written[0])
                        : step.written[i]))
          continue;
        std::optional<std::string> first;
        bool fits = false;
        for (const std::string& kind : choices)
        {
          const auto kind_fault = fault_of_kind(kind, step.args, i);
          fits = fits || !kind_fault;
          if (!first)
            first = kind_fault;
        }
        if (!fits)
          found = first;
      }
      if (!found)
      {
        // The lines the step shows, for the locale check.
        for (std::size_t k = 0; k < count; ++k)
          if (words[std::min(k, words.size() - 1)] == "line" && step.written[k])
            m_values.push_back({step.args[k], "line", step.place, step.function + ": "});
        fault.reset();
        break;
      }
      if (!fault || i > reached)
      {
        fault = found;
        reached = i;
      }
    }
    if (fault)
      note(step.function + ": " + *fault + step.place);
  }
}

void Game_check::check_names()
{
  for (const Seen_value& seen : m_values)
    if (seen.kind != "line")
      if (const auto fault = fault_of_kind(seen.kind, {seen.value}, 0))
        note(seen.key + *fault + seen.place);
}

// -- Lines --------------------------------------------------------------------

void Game_check::check_lines()
{
  if (m_locales.size() < 2)
    return;
  std::set<std::string> sources;
  read([&](System::File_IO& io) {
    const Third_party::Yaml::Key_record::Pause pause;
    const auto file = io.open_document("data/locale.yaml");
    const Node& lines = (*file)["lines"];
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].is_mapping() && lines[i].has(m_locales.front()))
        sources.insert(lines[i][m_locales.front()].string());
  });
  std::set<std::string> reported;
  for (const Seen_value& seen : m_values)
    if (seen.kind == "line" && !seen.value.empty() && !sources.contains(seen.value)
        && reported.insert(seen.value).second)
      note(Component::Locale::missing(seen.value, m_locales[1]) + seen.place);
}

// -- The whole game -----------------------------------------------------------

std::string Game_check::read_summary() const
{
  const auto of = [&](const char* section) {
    const auto found = m_sections.find(section);
    return found != m_sections.end() ? found->second.size() : 0;
  };
  return counted(m_rooms.size(), "room") + ", " + counted(of("objects"), "object") + ", "
         + counted(of("dialogs"), "dialog") + ", " + counted(m_locales.size(), "locale");
}

void Game_check::read_whole_game()
{
  check_game_id();
  check_init();
  read([](System::File_IO& io) { io.read_init(); });
  m_locales = m_content->value<Component::Vector>("Game", "available_locales", {});
  collect_names();
  const auto listed = documents();
  for (const auto& document : listed)
    if (document.first == "rooms")
    {
      m_rooms.push_back(document.second);
      m_room = document.second;
      read([&](System::File_IO& io) { io.read_room(document.second); });
      collect_names();
    }
  m_room.clear();
  // Documents that no room lists: inventory objects, phone numbers'
  // actions, what a script triggers. Mistakes found through a room are
  // found again here, and noted once.
  for (const auto& document : listed)
    if (m_file_io->section_readers.contains(document.first))
      read([&](System::File_IO& io) { io.read_carried(document.first, document.second); });
  collect_names();
  check_steps();
  check_names();
  check_lines();
  check_media_members();
}

Game_check::Report Game_check::whole_game()
{
  Report report;
  std::vector<std::string> locales;
  {
    Third_party::SDL video;
    int width = Third_party::SDL::logical_width;
    int height = Third_party::SDL::logical_height;
    video.init(width, height, false);
    const Third_party::SDL_mixer_ext mixer;
    const Third_party::Yaml::Key_record keys;
    Game_check check;
    check.read_whole_game();
    for (const auto& unread : keys.unread())
      if (!check.m_cut_files.contains(unread.file))
        check.note(unread.message);
    report.mistakes = check.mistakes();
    report.read = check.read_summary();
    locales = check.m_locales;
  }
  // The engine opens the outputs anew.
  if (report.mistakes.empty())
    report.mistakes = trial_start(locales);
  return report;
}

// -- The start of a new game --------------------------------------------------

namespace
{
// The trial's clock: it moves when the trial says so, and a sleep passes at once.
class Trial_clock : public Time_source
{
public:
  std::int64_t now() override { return m_now; }
  void sleep(std::int64_t nanoseconds) override { m_now += nanoseconds; }
  void advance(double seconds) { m_now += std::int64_t(seconds * 1e9); }

private:
  std::int64_t m_now = 1000000000000;
};

// How long the trial waits for the player's control, and how far one frame
// moves its clock: three ticks of the animations, so that the minute takes
// at most 240 frames; walks, which take a step a frame, take more game time
// than they would in play.
constexpr double trial_seconds = 60;
constexpr double trial_frame = 1.0 / 4;

bool player_has_control(const Content& content)
{
  const auto status = content.get<Component::Status>(GAME_STATUS);
  return content.request<Text>("Player", "name") && status && status->is(Status::idle);
}

// Whether the characters of a game stand in the store, other than the
// narrator that the engine gives every game: a game without characters
// needs no player.
bool has_characters(const Content& content)
{
  for (const auto& stored : stored_as(content, "color"))
    if (stored->entity() != "Hinter")
      return true;
  return false;
}

// Whether a message ends with the place in the game's data it is about.
bool has_place(const std::string& message)
{
  const std::string fault = fault_of(message);
  return fault.find('\n') != std::string::npos && fault.find(".yaml:") != std::string::npos;
}

// The action that starts a new game, where the data write it.
std::string start_place(const Content& content)
{
  const std::string room = content.value<Text>("Game", "init_new_room", "");
  const std::string origin = content.value<Text>("Game", "init_new_room_origin", "");
  const auto action = content.request<Component::Action>(origin, "action");
  const bool written = action && action->size() > 0 && action->first_step().place();
  return (written ? *action->first_step().place() : "data/rooms/" + room + ".yaml") + ", action "
         + origin;
}

// The start in one locale; what went wrong, if anything, with its place.
std::optional<std::string> start_in(const std::string& locale, Trial_clock& clock)
{
  static char program[] = "tavlin";
  static char option[] = "--locale";
  std::string language = locale;
  char* argv[] = {program, option, language.data(), nullptr};
  Engine engine(3, argv);
  Content& content = engine.content();
  // The fault most starts meet, in words that say what to write.
  const std::string no_player = "Cannot find Player:name";
  const std::string control = "no character is the player yet: a step control: [<character>] must come first";
  std::optional<std::string> fault;
  try
  {
    engine.open_game();
    for (double played = 0; played < trial_seconds && !player_has_control(content);
         played += trial_frame)
    {
      clock.advance(trial_frame);
      if (!engine.run())
        break;
    }
    if (!content.request<Text>("Player", "name") && has_characters(content))
      fault = control;
  }
  catch (const Mistake& mistake)
  {
    fault = mistake.what();
    if (startswith(*fault, no_player))
      fault = control + fault->substr(no_player.size());
  }
  // A system that is no script names no place: the start does.
  if (fault && !has_place(*fault))
    *fault += " (" + start_place(content) + ")";
  // The engine's own shutdown order, after a fault too: the sound output
  // closes before the musics that it plays go.
  try
  {
    engine.stop();
  }
  catch (const Mistake&)
  {
    // What the start got wrong is told already; the rest goes with the engine.
  }
  if (!fault)
    return std::nullopt;
  return "Starting a new game in " + locale + ": " + *fault;
}
} // namespace

std::vector<std::string> Game_check::trial_start(const std::vector<std::string>& locales)
{
  std::vector<std::string> found;
  const Fatal_handler previous = set_fatal_handler(throw_mistake);
  for (const std::string& locale : locales)
  {
    // The player's configuration and saves are neither read nor written.
    std::optional<std::string> fault;
    {
      const Third_party::SDL_file::Fresh_per_user_folder folder;
      auto clock = std::make_shared<Trial_clock>();
      set_time_source(clock);
      fault = start_in(locale, *clock);
      set_time_source(nullptr);
    }
    Third_party::SDL_file::use_game_folder("");
    if (fault)
      found.push_back(*fault);
  }
  set_fatal_handler(previous);
  return found;
}

int Game_check::run(const std::string& folder)
{
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Fatal_handler previous = set_fatal_handler(throw_mistake);
  try
  {
    if (!Packaged_asset_manager::init(folder, false))
    {
      std::fprintf(stderr, "Tavlin: no game in %s: general.data is missing\n", folder.c_str());
      return 1;
    }
  }
  catch (const Mistake& mistake)
  {
    // A damaged or missing package.
    std::printf("%s\n", mistake.what());
    return 1;
  }
  set_fatal_handler(previous);
  const Report report = whole_game();
  for (const std::string& mistake : report.mistakes)
    std::printf("%s\n", mistake.c_str());
  std::printf("checked %s: %s\n", report.read.c_str(),
              report.mistakes.empty() ? "no mistakes" : counted(report.mistakes.size(), "mistake").c_str());
  return report.mistakes.empty() ? 0 : 1;
}

} // namespace Tavlin
