#include <Tavlin/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace Tavlin
{

namespace
{
// A mistake of the game: the fatal check throws it while the game check
// reads, so that the reading goes on with the next part.
struct Mistake : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

[[noreturn]] void throw_mistake(const char*, int, const std::string& message)
{
  throw Mistake(message);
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
    }
  };
  // Whether a trigger's name is a dialog, an action or a menu is known only
  // when it runs; the driver's own modes make it a dialog trigger. A room
  // holds only its own dialogs, so the check waits for the whole game.
  using Third_party::Yaml;
  auto& read_dialog = m_file_io->section_readers.at("dialogs");
  read_dialog = [this, read = read_dialog](const std::string& id, const Yaml::Node& node) {
    m_dialogs.insert(id);
    read(id, node);
  };
  m_file_io->step_seen = [this](const Yaml::Node& node, const Component::Action::Step& step) {
    const auto& args = step.args();
    if (step.function() != "trigger" || args.size() < 2
        || (args[1] != "continue" && args[1] != "no_next_continue"))
      return;
    // A named function's own steps hold placeholders, not names.
    if (startswith(args[0], "ARG"))
      return;
    const std::string& name = args[0];
    m_dialog_triggers.emplace_back(name, node.located("Dialog " + name + " not found: trigger "
                                                      + name + " " + args[1]
                                                      + " goes on with a dialog"));
  };
}

void Game_check::note_lost_dialogs()
{
  for (const auto& [dialog, mistake] : m_dialog_triggers)
    if (!m_dialogs.contains(dialog))
      note(mistake);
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
  if (std::find(m_mistakes.begin(), m_mistakes.end(), mistake) == m_mistakes.end())
    m_mistakes.push_back(mistake);
}

std::vector<std::string> Game_check::whole_game()
{
  Game_check check;
  check.check_game_id();
  check.read([](System::File_IO& io) { io.read_init(); });
  // A new game starts there; the engine only finds it missing then.
  check.read([](System::File_IO& io) {
    const auto init = io.open_document("data/init.yaml");
    const Third_party::Yaml::Reading reading("init", init->root());
    const Third_party::Yaml::Node& room = (*init)["load"][0];
    const std::string member = "data/rooms/" + room.string() + ".yaml";
    if (!Packaged_asset_manager::exists(member))
      room.fail("Can't open " + member);
  });
  const auto listed = documents();
  for (const auto& document : listed)
    if (document.first == "rooms")
      check.read([&](System::File_IO& io) { io.read_room(document.second); });
  // Documents that no room lists: inventory objects, phone numbers'
  // actions, what a script triggers. Mistakes found through a room are
  // found again here, and noted once.
  for (const auto& document : listed)
    if (check.m_file_io->section_readers.contains(document.first))
      check.read([&](System::File_IO& io) { io.read_carried(document.first, document.second); });
  check.note_lost_dialogs();
  check.check_media_members();
  return check.mistakes();
}

int Game_check::run(const std::string& folder)
{
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> found;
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
  // Never destroyed: the video wrapper's caches are static members, which
  // may be gone before it at the program's exit. Held by a static, so that
  // a leak checker sees it still reachable.
  static auto* const video = new Third_party::SDL();
  int width = Third_party::SDL::logical_width;
  int height = Third_party::SDL::logical_height;
  video->init(width, height, false);
  {
    const Third_party::SDL_mixer_ext mixer;
    found = whole_game();
  }
  for (const std::string& mistake : found)
    std::printf("%s\n", mistake.c_str());
  return found.empty() ? 0 : 1;
}

} // namespace Tavlin
