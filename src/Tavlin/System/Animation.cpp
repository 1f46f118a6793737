#include <Tavlin/System/Animation.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/clock.hpp>

namespace Tavlin::System
{

Animation::Animation(Content& content)
  : Base(content)
{
}

std::uint64_t Animation::current_tick() const
{
  return frame_id(m_content.value<Component::Simple<double>>(CLOCK_TIME));
}

void Animation::run()
{
  m_frame_id = current_tick();
}

bool Animation::run_loading()
{
  std::uint64_t tick = current_tick();
  if (tick == m_frame_id)
    return false;
  m_frame_id = tick;
  m_content.get<Component::Animation>("Loading_spin", "image")->next_frame();
  return true;
}

} // namespace Tavlin::System
