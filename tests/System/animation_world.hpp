#pragma once

#include "support/character.hpp"
#include "support/frame_harness.hpp"
#include "support/image_core.hpp"
#include "support/mask.hpp"

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/System/Animation.hpp>
#include <Tavlin/Utils/random.hpp>

#include <memory>
#include <string>

namespace Tavlin::Test
{

// The animations' tick: 1/12 s of game time.
inline constexpr double tick = 1.0 / 12;

// The animation system alone in the frame harness, with the time set by the
// test: at(t) runs one frame whose game and world times are both t.
class Animation_world
{
public:
  Animation_world()
    : content(harness.content())
    , animation(harness.add<System::Animation>())
  {
    m_time = content.set<Component::Simple<double>>(CLOCK_TIME, "Clock", "time", 0.0);
    m_world_time = content.set<Component::Simple<double>>(CLOCK_WORLD_TIME, "Clock", "world_time", 0.0);
    content.get<Component::Status>(GAME_STATUS)->pop();
  }
  ~Animation_world() { set_random_source({}); }

  void at(double t)
  {
    m_time->set(t);
    m_world_time->set(t);
    harness.frame(0);
  }

  void set_status(Status status) { content.get<Component::Status>(GAME_STATUS)->push(status); }
  void pop_status() { content.get<Component::Status>(GAME_STATUS)->pop(); }

  // A looping sprite of many one-tick frames: its frame index counts the
  // animation frames that advanced it.
  std::shared_ptr<Component::Animation> counter(const std::string& e = "counter", int frames = 1000)
  {
    auto sprite = std::make_shared<Component::Animation>(e, "image", image_core(frames, 1), 0,
                                                         frames, 1, true, Collision_type::BOX);
    content.set(sprite);
    return sprite;
  }

  // A sheet of one row, each cell a frame of one tick.
  std::shared_ptr<Component::Animation> sprite(const std::string& e, int frames, bool loop)
  {
    auto sprite = std::make_shared<Component::Animation>(e, "image", image_core(10 * frames, 10), 0,
                                                         frames, 1, loop, Collision_type::BOX);
    content.set(sprite);
    content.set<Component::Absolute_position>(e, "position", Point(0, 0), false);
    return sprite;
  }

  // A room width pixels wide whose ground is four bands from the back: depth
  // 0 for y below 100, 1620 to 200, 3240 to 300, and -1620 to 400.
  void room(int width = 3000)
  {
    content.set<Component::Image>("background", "image", image_core(width, 1080), 0,
                                  Collision_type::UNCLICKABLE);
    Mask mask(width, 400);
    mask.ground(0, 0, width, 100, 170).ground(0, 100, width, 100, 85);
    mask.ground(0, 200, width, 100, 0).ground(0, 300, width, 100, 255);
    content.set<Component::Ground_map>("background", "ground_map", mask.surface(), 3240, -1620);
  }

  void player(const std::string& name, const Point& at, const Skin& skin = {})
  {
    add_character(content, name, at, skin);
    content.set<Component::Simple<std::string>>("Player", "name", name);
  }

  Frame_harness harness;
  Content& content;
  System::Animation& animation;

private:
  std::shared_ptr<Component::Simple<double>> m_time;
  std::shared_ptr<Component::Simple<double>> m_world_time;
};

// The animation that a sprite entity shows.
inline std::shared_ptr<Component::Animation> part(Animation_world& world, const std::string& name)
{
  return world.content.get<Component::Animation>(name, "image");
}

} // namespace Tavlin::Test
