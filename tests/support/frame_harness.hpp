#pragma once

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

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Tavlin::Test
{

// The engine's frame, one call at a time: a store with the engine's start
// components, a packed fixture game, the systems a test chooses (run in the
// engine's frame order) and a clock that moves only when the test says so.
class Frame_harness
{
public:
  // Opens the fixture packed at build time from tests/fixtures/packs/<fixture>/;
  // an empty name opens no game.
  explicit Frame_harness(const std::string& fixture = "");
  // A game folder given by its path, ending with a separator.
  struct Folder
  {
    std::string path;
  };
  explicit Frame_harness(const Folder& folder);
  ~Frame_harness();
  Frame_harness(const Frame_harness&) = delete;
  Frame_harness& operator=(const Frame_harness&) = delete;

  Content& content() { return m_content; }
  Manual_time_source& time() { return *m_time.source; }
  // How often the store's Game:loading_callback was called.
  int loading_calls() const { return *m_loading_calls; }
  // The packed fixture's folder, ending with a separator.
  static std::string fixture_folder(const std::string& fixture);
  // The sample game that the build packs, the engine's fallback game.
  static Folder sample_game() { return {std::string(TAVLIN_BINARY_DIR) + "/game/data/"}; }

  // Creates a system on the store and places it in the frame order, whatever
  // the order of the calls; init() is the test's to call.
  template <typename S>
  S& add()
  {
    auto system = std::make_shared<S>(m_content);
    const int rank = frame_rank<S>();
    auto place = m_systems.begin();
    while (place != m_systems.end() && place->rank <= rank)
      ++place;
    m_systems.insert(place, {rank, system});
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
  };

  // The engine's frame order.
  template <typename S>
  static constexpr int frame_rank()
  {
    if constexpr (std::is_same_v<S, System::File_IO>)
      return 0;
    else if constexpr (std::is_same_v<S, System::Input>)
      return 1;
    else if constexpr (std::is_same_v<S, System::Control>)
      return 2;
    else if constexpr (std::is_same_v<S, System::Interface>)
      return 3;
    else if constexpr (std::is_same_v<S, System::Menu>)
      return 4;
    else if constexpr (std::is_same_v<S, System::Logic>)
      return 5;
    else if constexpr (std::is_same_v<S, System::Animation>)
      return 6;
    else if constexpr (std::is_same_v<S, System::Sound>)
      return 7;
    else if constexpr (std::is_same_v<S, System::Graphic>)
      return 8;
    else
    {
      static_assert(std::is_same_v<S, System::Time>, "not one of the engine's systems");
      return 9;
    }
  }

  // First, so that every clock the systems build reads the manual source.
  Manual_time m_time;
  Content m_content;
  std::shared_ptr<int> m_loading_calls = std::make_shared<int>(0);
  std::vector<Added> m_systems;
};

} // namespace Tavlin::Test
