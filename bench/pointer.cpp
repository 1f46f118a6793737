// The pointer's questions, each beside the bare walk of the same store map;
// each pair's ratio is the search's overhead.
// - first_collision: 1,000 pictures, ten of them under the pointer, beside a
//   walk of the "image" map that reads each picture's visibility;
// - detect_active_objects: 200 labelled objects around the player, beside a
//   walk of the "label" map that reads each label's place.
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/System/Control.hpp>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Tavlin;

namespace
{
constexpr int image_count = 1000;
constexpr int under_pointer = 10;
constexpr int label_count = 200;

using Text = Component::Simple<std::string>;

Third_party::SDL::Image core(int width, int height)
{
  auto picture = std::make_shared<Third_party::SDL::Image_base>();
  picture->width = width;
  picture->height = height;
  return picture;
}

// A store as the engine starts it, in the idle status, with the pointer.
struct World
{
  Content content;
  std::unique_ptr<System::Control> control;
  std::shared_ptr<Component::Position> pointer;

  World()
  {
    Engine::store_start_components(content);
    content.get<Component::Status>(GAME_STATUS)->pop();
    pointer = content.set<Component::Absolute_position>(CURSOR_POSITION, "Cursor", "position",
                                                         Point(960, 540), true);
    control = std::make_unique<System::Control>(content);
  }

  // A named object with a 100 x 100 picture whose corner is at (x, y).
  void object(const std::string& entity, double x, double y, int z)
  {
    content.set<Text>(entity, "name", entity);
    content.set<Text>(entity, "state", "");
    content.set<Component::Image>(entity, "image", core(100, 100), z, Collision_type::BOX);
    content.set<Component::Absolute_position>(entity, "position", Point(x, y), false);
  }
};

// 1,000 pictures on a grid over the screen, ten of them stacked under the pointer.
void fill_images(World& world)
{
  for (int i = 0; i < image_count; ++i)
  {
    const std::string entity = "object_" + std::to_string(i);
    if (i < under_pointer)
      world.object(entity, 900 + i, 500 + i, i % 3);
    else
      world.object(entity, (i * 37) % 1800, 50 + (i * 53) % 300, i % 7);
  }
}

// 200 objects along the room, one in four within the player's reach.
void fill_labels(World& world)
{
  world.content.set<Text>("Player", "name", "hero");
  world.content.set<Component::Absolute_position>("hero_body", "position", Point(2000, 500), false);
  for (int i = 0; i < label_count; ++i)
  {
    const std::string entity = "object_" + std::to_string(i);
    const double x = 2000 + (i % 4 == 0 ? (i % 400) - 200 : 400 + i * 10);
    world.object(entity, x, 400, 0);
    world.content.set<Component::Absolute_position>(entity, "view", Point(x, 500), false);
    world.content.set<Component::Absolute_position>(entity, "label", Point(x, 300), false);
  }
}
} // namespace

static void first_collision(benchmark::State& state)
{
  World world;
  fill_images(world);
  const System::Control::Image_filter filter = [&world](const std::shared_ptr<Component::Image>& image) {
    return world.content.request<Text>(image->entity(), "name") != nullptr;
  };
  for (auto _ : state)
    benchmark::DoNotOptimize(world.control->first_collision(world.pointer, filter));
}
BENCHMARK(first_collision);

static void first_collision_reference_walk(benchmark::State& state)
{
  World world;
  fill_images(world);
  for (auto _ : state)
    for (const auto& [id, stored] : world.content.components("image"))
      if (auto image = Component::cast<Component::Image>(stored))
        benchmark::DoNotOptimize(image->on());
}
BENCHMARK(first_collision_reference_walk);

static void detect_active_objects(benchmark::State& state)
{
  World world;
  fill_labels(world);
  for (auto _ : state)
    benchmark::DoNotOptimize(world.control->detect_active_objects());
}
BENCHMARK(detect_active_objects);

static void detect_active_objects_reference_walk(benchmark::State& state)
{
  World world;
  fill_labels(world);
  for (auto _ : state)
    for (const auto& [id, stored] : world.content.components("label"))
      if (auto label = Component::cast<Component::Position>(stored))
        benchmark::DoNotOptimize(label->value());
}
BENCHMARK(detect_active_objects_reference_walk);
