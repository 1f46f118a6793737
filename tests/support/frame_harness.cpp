#include "support/frame_harness.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/Utils/check.hpp>

#include <functional>

namespace Tavlin::Test
{

std::string Frame_harness::fixture_folder(const std::string& fixture)
{
  return std::string(TAVLIN_BINARY_DIR) + "/tests/fixtures/packs/" + fixture + "/";
}

Frame_harness::Frame_harness(const std::string& fixture)
  : Frame_harness(Folder{fixture.empty() ? "" : fixture_folder(fixture)})
{
}

Frame_harness::Frame_harness(const Folder& folder)
{
  if (!folder.path.empty())
    check(Packaged_asset_manager::init(folder.path, false), "No packed game in " + folder.path);
  Engine::store_start_components(m_content);
  m_content.set<Component::Simple<std::function<void()>>>(
    "Game", "loading_callback", std::function<void()>([calls = m_loading_calls] { ++*calls; }));
}

Frame_harness::~Frame_harness()
{
  // As at the engine's shutdown: the systems that hold devices or run over the
  // scene go before the store is emptied; the store's images and fonts go
  // before the graphic system closes the renderer.
  std::erase_if(m_systems, [](const Added& added) {
    return added.rank == 1 || added.rank == 3 || added.rank == 5 || added.rank == 7;
  });
  m_content.clear();
  while (!m_systems.empty())
    m_systems.pop_back();
}

std::shared_ptr<Component::Action> Frame_harness::action(const std::string& entity,
                                                         const std::vector<std::string>& steps)
{
  auto action = m_content.set<Component::Action>(entity, "action");
  for (const std::string& line : steps)
  {
    std::vector<std::string> words(1);
    for (char c : line)
      if (c == ' ')
        words.emplace_back();
      else
        words.back() += c;
    action->add(words.front(), std::vector<std::string>(words.begin() + 1, words.end()));
  }
  return action;
}

void Frame_harness::frame(double seconds)
{
  m_time.source->advance_ms(seconds * 1000.0);
  for (const auto& added : m_systems)
    added.system->run();
}

void Frame_harness::frames(int count, double seconds)
{
  for (int i = 0; i < count; ++i)
    frame(seconds);
}

} // namespace Tavlin::Test
