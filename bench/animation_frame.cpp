// One animation frame of the animation system over a scene of 1,000 images:
// 200 playing sprites, 10 characters walking long paths (their body, head,
// mouth and hit box), the rest still pictures. Against it, advancing the
// same playing animations from a plain vector: the ratio of the two is what
// the frame costs beyond the advancing itself (requests, walking, poses).
#include "support/character.hpp"
#include "support/image_core.hpp"

#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/System/Animation.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using namespace Tavlin;
namespace C = Tavlin::Component;

constexpr int images = 1000;
constexpr int sprites = 200;
constexpr int walkers = 10;

struct Scene
{
  Scene()
  {
    Engine::store_start_components(content);
    content.set<C::Simple<double>>(CLOCK_TIME, "Clock", "time", 0.0);
    time = content.set<C::Simple<double>>(CLOCK_WORLD_TIME, "Clock", "world_time", 0.0);
    content.get<C::Status>(GAME_STATUS)->pop();
    content.set<C::Simple<std::string>>("Player", "name", "nobody");
    for (int i = 0; i < sprites; ++i)
      content.set<C::Animation>("sprite_" + std::to_string(i), "image", Test::image_core(80, 10), 0,
                                8, 1, true, Collision_type::BOX);
    for (int i = 0; i < walkers; ++i)
    {
      const std::string name = "walker_" + std::to_string(i);
      Test::add_character(content, name, Point(0, 100 * i));
      content.set<C::Path>(name, "path", Point(1e9, 100 * i));
    }
    const int still = images - sprites - 4 * walkers;
    for (int i = 0; i < still; ++i)
      content.set<C::Image>("picture_" + std::to_string(i), "image", Test::image_core(10, 10), 0,
                            Collision_type::BOX);
  }

  // The next tick's time: every run() is one animation frame.
  void next_tick()
  {
    ++tick;
    time->set(tick / 12.0);
  }

  Content content;
  std::shared_ptr<C::Simple<double>> time;
  long tick = 0;
};

void animation_frame(benchmark::State& state)
{
  Scene scene;
  System::Animation animation(scene.content);
  scene.next_tick();
  animation.run();
  // The list of animations keeps the storage of the first frame.
  const auto* storage = System::Animation::animations.data();
  const std::size_t capacity = System::Animation::animations.capacity();
  for (auto _ : state)
  {
    scene.next_tick();
    animation.run();
  }
  state.counters["list_reallocated"] = System::Animation::animations.data() != storage
                                       || System::Animation::animations.capacity() != capacity;
}
BENCHMARK(animation_frame)->Unit(benchmark::kMicrosecond);

void plain_vector(benchmark::State& state)
{
  Scene scene;
  System::Animation animation(scene.content);
  // The animations that the first frame leaves playing, in a vector of
  // their own.
  scene.next_tick();
  animation.run();
  std::vector<std::shared_ptr<C::Animation>> playing;
  for (const auto& [id, image] : scene.content.components("image"))
    if (auto sheet = C::cast<C::Animation>(image); sheet && sheet->on() && sheet->playing())
      playing.push_back(sheet);
  state.counters["animations"] = double(playing.size());
  for (auto _ : state)
    for (const auto& sheet : playing)
      if (!sheet->next_frame())
        sheet->on() = false;
}
BENCHMARK(plain_vector)->Unit(benchmark::kMicrosecond);

} // namespace
