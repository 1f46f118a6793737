#pragma once

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/System/Base.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin
{

class Game_observer;

namespace System
{
class Animation;
class Control;
class File_IO;
class Graphic;
class Interface;
class Menu;
class Time;
} // namespace System

// Owns the store and the ten systems: start-up, the frame loop and shutdown.
// The engine does no game work itself; it only fixes the order in which the
// systems are created, initialised, run and released.
class Engine
{
public:
  // The game is read from the packages, which the engine serves while it
  // lives. The observer, if any, watches the game's reading and its menus
  // (see Game_observer). Their owners keep both for as long as the engine
  // lives.
  Engine(Packaged_asset_manager& packages, int argc, char** argv, Game_observer* observer = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Stores Cmdline:locale from "--locale" or "-l" and its value; other
  // arguments are ignored.
  void handle_cmdline_args(int argc, char** argv);

  // The whole game on a data folder (ending with a separator); false when the
  // folder holds no game.
  bool run(const std::string& folder);
  // One frame; false when the game asked to exit during it.
  bool run();
  // The parts of run(folder), for a caller that drives the frames itself:
  // start() opens the game and initialises the systems (false when the
  // folder holds no game); stop() writes the configuration and a pending
  // save (write_player_files()), then releases the systems in order. stop()
  // does nothing twice.
  bool start(const std::string& folder);
  // start() on the packages already open.
  void open_game();
  void stop();
  // The configuration and a pending save, written as the game ends, once
  // (see System::File_IO::write_for_exit); false when a write failed.
  bool write_player_files();
  // How a game played ends the program: the files written, then the
  // program ends at once, with the status 1 when a write failed, else 0.
  // What the engine holds besides (the sound device, the window, the
  // controllers, the memory) the system takes back at once as the process
  // ends, where releasing it piece by piece waits on each in turn (the
  // sound device drains its buffers, the windowing system answers every
  // step), which can keep a black window up for seconds after Quit.
  [[noreturn]] void end_program();
  // The end of a game whose display went away (its connection broke), from
  // wherever the frame stands: as when the window is closed.
  [[noreturn]] void end_as_closed();

  Content& content() { return m_content; }

  // Test seam: told, in order, of every creation, init() and frame run of a
  // system, of its destruction at shutdown and of the store being emptied
  // ("create Graphic", "init Menu", "run Time", "destroy Sound", "clear store").
  using Trace = std::function<void(const std::string& event)>;
  static void set_trace(Trace trace);

  // What a new game's store holds before any system is created: the status
  // stack, the camera, the inventory, the visited rooms, Game:just_launched
  // and Unlocked:condition.
  static void store_start_components(Content& content);

private:
  template <typename T, typename... Arguments>
  std::shared_ptr<T> create(const char* name, Arguments&&... arguments);

  // A system in the frame order, with the name the trace gives it. The
  // interface takes two turns: its run, and its layout ("Layout") once the
  // world has moved.
  struct Running_system
  {
    std::string name;
    std::shared_ptr<System::Base> system;
    bool layout = false;
  };

  Packaged_asset_manager& m_packages;
  const Packaged_asset_manager::Serving m_serving;
  Content m_content;
  Game_observer* m_observer;
  std::vector<Running_system> m_systems;
  // Shares kept beside the frame order from start() to stop(), which
  // releases them in the order that shutdown needs.
  std::shared_ptr<System::File_IO> m_file_io;
  std::shared_ptr<System::Graphic> m_graphic;
  std::shared_ptr<System::Control> m_control;
  std::shared_ptr<System::Menu> m_menu;
  std::shared_ptr<System::Time> m_time;
  std::shared_ptr<System::Animation> m_animation;
  std::shared_ptr<System::Interface> m_interface;
};

} // namespace Tavlin
