/*
 * Gathers the figures of the debug display: load, played time, component count and the player's
 * place. The main loop brackets its work with start_loop() and end_loop(), which average the time
 * spent over a window of loops. debug_str() reads the rest from the content and the clock when
 * called. The component is itself a boolean that starts false.
 */
#include <Tavlin/Component/Debug.hpp>

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Utils/clock.hpp>

#include <algorithm>
#include <cmath>

namespace Tavlin::Component
{

namespace
{

std::string two_digits(long long value)
{
  // Pads but never cuts: 7 gives "07", and 123 stays "123".
  return (value < 10 ? "0" : "") + std::to_string(value);
}

double slot_value(const Content& content, Fast_access_component slot)
{
  return content.value<Simple<double>>(slot);
}

} // namespace

Debug::Debug(const std::string& entity, const std::string& component, Content& content,
             const Clock& clock)
  : Boolean(entity, component, false)
  , m_content(content)
  , m_clock(clock)
{
}

void Debug::start_loop()
{
  m_start = m_clock.get();
}

void Debug::end_loop()
{
  // Counts from the last start_loop(), which must therefore come before each call.
  m_accumulated += m_clock.get() - m_start;
  if (++m_count < window)
    return;
  double mean = m_accumulated / window;
  m_accumulated = 0;
  m_count = 0;
  // The share of one frame's time that was used: at 50 frames per second a frame has 20 ms, so a
  // mean of 5 gives 0.25. Slower loops are capped at 1.
  m_cpu = std::min(mean / (1000.0 / m_clock.fps()), 1.0);
}

std::string Debug::in_game_time() const
{
  // The time of earlier sessions plus this clock's, less what does not count as play: 3600 + 130 -
  // 5 gives 3725 seconds, shown as 01:02:05.
  double played = slot_value(m_content, CLOCK_SAVED_TIME) + m_clock.time()
                  - slot_value(m_content, CLOCK_DISCOUNTED_TIME);
  auto seconds = static_cast<long long>(played);
  long long hours = seconds / 3600;
  // For 3725 seconds, 62 whole minutes less the 60 of the one hour leave 2.
  long long minutes = seconds / 60 - 60 * hours;
  return two_digits(hours) + ":" + two_digits(minutes) + ":" + two_digits(seconds % 60);
}

std::string Debug::debug_str() const
{
  std::size_t components = 0;
  for (const auto& map : m_content)
    components += map.size();
  // May be null, which the line below prints as such.
  auto status = m_content.get<Status>(GAME_STATUS);

  std::string out = "[Debug info]\n";
  out += "Clock time = " + std::to_string(slot_value(m_content, CLOCK_TIME)) + "\n";
  out += "Saved time = " + std::to_string(slot_value(m_content, CLOCK_SAVED_TIME)) + "\n";
  out += "Discounted time = " + std::to_string(slot_value(m_content, CLOCK_DISCOUNTED_TIME))
         + "\n";
  out += "In game time = " + in_game_time() + "\n";
  out += "FPS = " + std::to_string(std::lround(m_clock.fps())) + "Hz\n";
  out += "CPU = " + std::to_string(std::lround(100 * m_cpu)) + "%\n";
  out += (status ? status->str() : std::string("nullptr")) + "\n\n";
  out += std::to_string(components) + " components in memory\n";
  return out + player_lines();
}

std::string Debug::player_lines() const
{
  auto name = m_content.request<Simple<std::string>>("Player", "name");
  // Without a named player or a body image these lines are left out, and the rest of the text
  // still shows.
  if (!name)
    return "";
  const std::string body_entity = name->value() + "_body";
  auto body = m_content.request<Image>(body_entity, "image");
  if (!body)
    return "";
  // The body is a conditional whose sheets carry keys of their own: the
  // place is the one stored beside the body's key.
  Point position = m_content.get<Position>(body_entity, "position")->value();
  return "Player position = [" + std::to_string(position.x()) + ", "
         + std::to_string(position.y()) + ", " + std::to_string(body->z()) + "]\n"
         + "Player scale = " + std::to_string(body->scale()) + "\n";
}

} // namespace Tavlin::Component
