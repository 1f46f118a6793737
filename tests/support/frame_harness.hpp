#pragma once

#include "support/input_events.hpp"
#include "support/manual_time.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Content.hpp>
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

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tavlin
{
class Engine;
}

namespace Tavlin::Test
{

// The renderer's output as a player sees it: the whole window, bars included,
// read through the logical 1920 x 1080 screen.
struct Screen
{
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;
  // Where the logical screen lies in the window.
  SDL_FRect view{};

  // The pixel under the point (x, y) of the logical screen.
  SDL_Color at(double x, double y) const;
  // The same picture, pixel for pixel.
  bool operator==(const Screen& other) const
  {
    return width == other.width && height == other.height && bytes == other.bytes;
  }
};

// Where a picture is drawn on the logical screen: the top-left corner of its
// rectangle and its scale there. A picture of the room is seen through the
// camera and its zoom.
struct Drawn_place
{
  double left;
  double top;
  double scale;

  Drawn_place(const Content& content, const Component::Image& image, const Component::Position& position);
  // The picture's rectangle there.
  Box rectangle(const Component::Image& image) const;
};

// A text as the next frame draws it: its image's entity, what it says (its
// lines joined by line feeds), the box of its ink on the logical screen and
// the boxes of its lines of ink, top down, each parted from the next by
// clear rows (a picture of lines that touch has fewer of them).
struct Drawn_text
{
  std::string entity;
  std::string text;
  Box ink;
  std::vector<Box> lines;
};

// Sets the player's interface size in the store to this scale (the setting
// is 6 times the scale), as the settings menu would.
void set_interface_scale(Content& content, double scale);

// The real engine on a packed game, driven frame by frame.
struct Whole_engine
{
  // The data folder, ending with a separator.
  std::string folder;
  // Fixes the process-wide random sequence for the whole run.
  unsigned int seed = 1;
  // The per-user folder (configuration, saves), which outlives the run so
  // that a later run finds them; empty: a new one of the harness's own,
  // removed at the end.
  std::string per_user = "";
  // The language asked for on the command line ("--locale"); empty: none.
  std::string locale = "";
};

// The engine's frame, one call at a time: a store with the engine's start
// components, a packed fixture game, the systems a test chooses (run in the
// engine's frame order) and a clock that moves only when the test says so.
class Frame_harness
{
public:
  // Opens the fixture packed at build time from tests/fixtures/packs/<fixture>/;
  // an empty name opens no game.
  explicit Frame_harness(const std::string& fixture = "");
  // Runs the real engine, started on the game, with its systems in their
  // order, the dummy video and audio drivers and the manual clock; each
  // frame() is one turn of the engine's loop. Input reaches it as platform
  // events through the helpers below.
  explicit Frame_harness(const Whole_engine& engine);
  // A game folder given by its path, ending with a separator.
  struct Folder
  {
    std::string path;
  };
  explicit Frame_harness(const Folder& folder);
  ~Frame_harness();
  Frame_harness(const Frame_harness&) = delete;
  Frame_harness& operator=(const Frame_harness&) = delete;

  Content& content() { return *m_store; }
  Manual_time_source& time() { return *m_time.source; }
  // How often the store's Game:loading_callback was called.
  int loading_calls() const { return *m_loading_calls; }
  // The packed fixture's folder, ending with a separator.
  static std::string fixture_folder(const std::string& fixture);

  // Whole-engine mode: whether the game has not asked to end yet.
  bool running() const { return m_running; }
  // The frames run so far (in whole-engine mode the turns of the engine's
  // loop), and in whole-engine mode the most it may run; frame() runs nothing
  // once they are spent, so that a run of random input stops on its budget,
  // even in the middle of a deed.
  std::uint64_t frames_run() const { return m_frames_run; }
  void limit_frames(std::uint64_t limit) { m_frame_limit = limit; }
  // Ends the game as the engine's loop does (configuration, pending save,
  // shutdown in order); the destructor does it when the test has not.
  void stop();

  // Input as a player gives it, each followed by frames for it to be seen
  // (none more once the game has ended, say on a press that quits):
  // a left click (press, frame, release, frame) or tap at a point of the
  // logical screen, mapped through the window's view.
  void click(double x, double y, Uint8 button = SDL_BUTTON_LEFT);
  void move_mouse(double x, double y);
  void tap(double x, double y);
  // From now on clicks and taps are quick, as a touchpad's tap sends them:
  // pressed and released before a single frame.
  void quick_presses(bool on) { m_quick_presses = on; }
  // A key or a controller button pressed for one frame, then released.
  void press_key(SDL_Keycode key);
  void press_button(SDL_GameControllerButton button);
  // The controller's stick held at a value (kept until moved again).
  void move_stick(SDL_GameControllerAxis axis, Sint16 value);
  // The one game controller of the harness, plugged in at its first use.
  Virtual_controller& controller();
  void unplug_controller() { m_controller.reset(); }
  void push_window_event(Uint8 kind, int data1 = 0, int data2 = 0);
  // The window's close button.
  void close_window();

  // Whole-engine mode: calls the callback in every frame just before the
  // named system runs ("Sound", "Graphic"...), to see what it is about to
  // take from the store.
  void before_run(const std::string& system, std::function<void()> callback);

  // Frames of the given seconds until the condition holds, at most limit;
  // whether it held.
  bool wait_until(const std::function<bool()>& condition, int limit = 600, double seconds = 1.0 / 60);

  // The last drawn frame, also written as <name>.png into the tests'
  // picture folder (support/pictures.hpp) when a name is given.
  Screen screenshot(const std::string& name = "");
  // Every text image that is on and not wholly clear, where its position
  // puts it.
  std::vector<Drawn_text> drawn_texts() const;
  // What a text image says; empty for a picture of no text.
  static std::string text_of(const Component::Image& image);
  // The sample game that the build packs, the engine's fallback game.
  static Folder sample_game() { return {std::string(TAVLIN_BINARY_DIR) + "/game/data/"}; }
  // The starter game of examples/starter_game/, packed by the build.
  static Folder starter_game() { return {std::string(TAVLIN_BINARY_DIR) + "/starter_game/data/"}; }

  // Creates a system on the store and places it in the frame order, whatever
  // the order of the calls; init() is the test's to call. The arguments
  // follow the store (the interface's list of parts).
  template <typename S, typename... Args>
  S& add(Args&&... args)
  {
    std::shared_ptr<S> system;
    // The readers and the logic read the packages that the test serves.
    if constexpr (std::is_same_v<S, System::File_IO> || std::is_same_v<S, System::Logic>)
      system = std::make_shared<S>(m_content, Packaged_asset_manager::served());
    else
      system = std::make_shared<S>(m_content, std::forward<Args>(args)...);
    insert({frame_rank<S>(), system, false});
    // The interface lays itself out again once the world has moved.
    if constexpr (std::is_same_v<S, System::Interface>)
      insert({layout_rank, system, true});
    return *system;
  }

  // Stores <entity>:action, off, with one step per line; a line is typed as
  // on the console: the function's name, then its arguments after blanks.
  std::shared_ptr<Component::Action> action(const std::string& entity,
                                            const std::vector<std::string>& steps);

  // Advances the clock by the given seconds, then runs every added system.
  void frame(double seconds = 1.0 / 60);
  void frames(int count, double seconds = 1.0 / 60);

private:
  struct Added
  {
    int rank;
    std::shared_ptr<System::Base> system;
    bool layout;
  };
  void insert(Added added);

  // The engine's frame order: the interface's layout comes after the
  // animation system.
  static constexpr int layout_rank = 65;
  template <typename S>
  static constexpr int frame_rank()
  {
    if constexpr (std::is_same_v<S, System::File_IO>)
      return 0;
    else if constexpr (std::is_same_v<S, System::Input>)
      return 10;
    else if constexpr (std::is_same_v<S, System::Control>)
      return 20;
    else if constexpr (std::is_same_v<S, System::Interface>)
      return 30;
    else if constexpr (std::is_same_v<S, System::Menu>)
      return 40;
    else if constexpr (std::is_same_v<S, System::Logic>)
      return 50;
    else if constexpr (std::is_same_v<S, System::Animation>)
      return 60;
    else if constexpr (std::is_same_v<S, System::Sound>)
      return 70;
    else if constexpr (std::is_same_v<S, System::Graphic>)
      return 80;
    else
    {
      static_assert(std::is_same_v<S, System::Time>, "not one of the engine's systems");
      return 90;
    }
  }

  // One frame in so many is drawn at once, by the whole engine or by a
  // graphic system the test added; the others only when the window is read
  // after them.
  static constexpr std::uint64_t drawn_every = 32;
  // Where a pointer event of the logical screen lands in the window.
  SDL_FPoint window_point(double x, double y) const;

  // First, so that every clock the systems build reads the manual source.
  Manual_time m_time;
  bool m_quick_presses = false;
  Content m_content;
  // Whole-engine mode: a per-user folder of the harness's own (the one it
  // replaced is restored at the end), the platform, then the engine whose
  // store is used.
  std::filesystem::path m_per_user;
  bool m_own_per_user = false;
  std::string m_previous_per_user;
  std::unique_ptr<Sdl_input> m_sdl;
  std::unique_ptr<Engine> m_engine;
  std::unique_ptr<Virtual_controller> m_controller;
  Content* m_store = &m_content;
  bool m_running = true;
  std::uint64_t m_frames_run = 0;
  std::uint64_t m_frame_limit = UINT64_MAX;
  std::shared_ptr<int> m_loading_calls = std::make_shared<int>(0);
  std::vector<Added> m_systems;
  std::vector<std::pair<std::string, std::function<void()>>> m_before_run;
};

// The game's status (the top of its stack) and the input mode the interface
// follows, as a test reads them between frames.
inline Status status(const Content& content)
{
  return content.get<Component::Status>(GAME_STATUS)->value();
}
inline Input_mode input_mode(const Content& content)
{
  return content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
}

} // namespace Tavlin::Test
