#include <Tavlin/Engine.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Condition.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Steam.hpp>
#include <Tavlin/Third_party/Process_end.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/System/Animation.hpp>
#include <Tavlin/System/Control.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/System/Graphic.hpp>
#include <Tavlin/System/Input.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/System/Logic.hpp>
#include <Tavlin/System/Menu.hpp>
#include <Tavlin/System/Sound.hpp>
#include <Tavlin/System/Time.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/random.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace Tavlin
{

namespace
{
Engine::Trace trace;

// The event's text is only built while a trace listens: frames pass here.
void note(const char* what, const std::string& name)
{
  if (!trace)
    return;
  // A copy, so that the trace may replace itself while it runs.
  Engine::Trace current = trace;
  current(std::string(what) + name);
}

// Drops one share of a system; the trace tells when that destroys it.
template <typename T>
void release(const std::string& name, std::shared_ptr<T>& system)
{
  if (system.use_count() == 1)
    note("destroy ", name);
  system.reset();
}
} // namespace

void Engine::set_trace(Trace new_trace)
{
  trace = std::move(new_trace);
}

Engine::Engine(Packaged_asset_manager& packages, int argc, char** argv, Game_observer* observer)
  : m_packages(packages)
  , m_serving(packages)
  , m_observer(observer)
{
  seed_random(static_cast<unsigned int>(std::time(nullptr)));
  handle_cmdline_args(argc, argv);
  Steam::init();
}

Engine::~Engine()
{
  // Its components' destructors may meet a fatal check: the program ends
  // there, even under a Fatal_catch.
  const No_unwind destroying;
  m_content.clear();
  Steam::shutdown();
  m_systems.clear();
}

void Engine::handle_cmdline_args(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i)
  {
    std::string argument = argv[i];
    if (argument != "--locale" && argument != "-l")
      continue;
    if (i + 1 >= argc)
      return;
    m_content.set<Component::Simple<std::string>>("Cmdline", "locale", std::string(argv[++i]));
  }
}

template <typename T, typename... Arguments>
std::shared_ptr<T> Engine::create(const char* name, Arguments&&... arguments)
{
  note("create ", name);
  return std::make_shared<T>(m_content, std::forward<Arguments>(arguments)...);
}

void Engine::store_start_components(Content& content)
{
  auto status = content.set<Component::Status>(GAME_STATUS, "Game", "status");
  content.set<Component::Absolute_position>(CAMERA_POSITION, "Camera", "position", Point(0, 0), true);
  content.set<Component::Simple<double>>(CAMERA_ZOOM, "Camera", "zoom", 1.0);
  content.set<Component::Inventory>("Game", "inventory");
  content.set<Component::Set>("Game", "visited_rooms", std::unordered_set<std::string>{});
  content.emit("Game", "just_launched");
  // Unlocked while the game is neither paused nor in a cutscene.
  content.set<Component::And>(
    "Unlocked", "condition",
    Component::make_not(Component::make_value_condition<Status>(status, Status::pause)),
    Component::make_not(Component::make_value_condition<Status>(status, Status::cutscene)));
}

bool Engine::run(const std::string& folder)
{
  if (!start(folder))
    return false;
  while (run())
  {
  }
  stop();
  return true;
}

bool Engine::start(const std::string& folder)
{
  if (!m_packages.init(folder, false))
    return false;
  open_game();
  return true;
}

void Engine::open_game()
{
  store_start_components(m_content);

  m_file_io = create<System::File_IO>("File_IO", m_packages, m_observer);
  m_graphic = create<System::Graphic>("Graphic");
  m_control = create<System::Control>("Control");
  m_interface = create<System::Interface>("Interface");
  m_menu = create<System::Menu>("Menu", m_observer);
  m_time = create<System::Time>("Time");
  m_animation = create<System::Animation>("Animation");
  auto input = create<System::Input>("Input");
  auto logic = create<System::Logic>("Logic", m_packages);
  auto sound = create<System::Sound>("Sound");
  m_systems = {{"File_IO", m_file_io},     {"Input", input},         {"Control", m_control},
               {"Interface", m_interface}, {"Menu", m_menu},         {"Logic", logic},
               {"Animation", m_animation}, {"Layout", m_interface, true}, {"Sound", sound},
               {"Graphic", m_graphic},     {"Time", m_time}};

  m_file_io->choose_per_user_folder();
  m_file_io->claim_per_user_folder();
  m_file_io->remove_stale_temporary_files();
  m_file_io->read_config();
  note("init ", "Graphic");
  m_graphic->init();
  m_content.emit("Window", "rescaled");
  m_graphic->run();

  // The systems outlive the callback: the store is emptied before they go.
  System::Time* time_system = m_time.get();
  System::Animation* animation_system = m_animation.get();
  System::Graphic* graphic_system = m_graphic.get();
  m_content.set<Component::Simple<std::function<void()>>>(
    "Game", "loading_callback", std::function<void()>([=] {
      // No frame reads the events while the start reads the game: a window
      // closed meanwhile ends it, as a signal does.
      if (Third_party::Process_end::starting() && Third_party::SDL::closed_meanwhile())
        Third_party::Process_end::end_start();
      time_system->set_loading();
      time_system->run();
      if (animation_system->run_loading())
        graphic_system->run_loading();
    }));

  m_file_io->read_init();
  for (const auto& [name, system] : {std::pair<const char*, System::Base*>{"Control", m_control.get()},
                                      {"Interface", m_interface.get()},
                                      {"Menu", m_menu.get()}})
  {
    note("init ", name);
    system->init();
  }
}

bool Engine::write_player_files()
{
  return !m_file_io || m_file_io->write_for_exit();
}

void Engine::end_program()
{
  const bool written = write_player_files();
  std::fflush(nullptr);
  std::_Exit(written ? 0 : 1);
}

void Engine::end_as_closed()
{
  m_content.emit("Game", "closed");
  end_program();
}

void Engine::stop()
{
  if (!m_file_io)
    return;
  write_player_files();

  // Input, logic and sound go first (the audio device closes), then the
  // interface; the store's images and fonts go before the graphic system
  // closes the renderer, the window and the font library.
  for (auto& [name, system, layout] : m_systems)
    release(name, system);
  m_systems.clear();
  release("Interface", m_interface);
  note("clear store", "");
  m_content.clear();
  release("Animation", m_animation);
  release("Time", m_time);
  release("Menu", m_menu);
  release("Control", m_control);
  release("Graphic", m_graphic);
  release("File_IO", m_file_io);
}

bool Engine::run()
{
  for (const auto& [name, system, layout] : m_systems)
  {
    note("run ", name);
    if (layout)
      m_interface->lay_out();
    else
      system->run();
  }
  Steam::run();
  return !m_content.receive("Game", "exit");
}

} // namespace Tavlin
