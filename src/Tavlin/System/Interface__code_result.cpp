// The lock's result's place.
#include "Interface__code_result.hpp"

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/System/Interface_layout.hpp>

#include <algorithm>
#include <cmath>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
}

void Code_result::place(Layout_pass& pass)
{
  auto result = m_content.request<Image>("Code_result", "image");
  auto window = m_content.request<Image>("Game", "window");
  auto code = m_content.request<Component::Code>("Game", "code");
  if (!result || !result->on() || !window || !code || code->buttons().empty())
    return;
  auto at = m_content.get<Component::Position>("Code_result", "position");
  const double k = window->scale();
  const Box lock = drawn_box(*window, m_content.get<Component::Position>(window->entity(), "position")->value(), k);
  Box keys{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const auto& b : code->buttons())
    keys = Box{std::min(keys.xmin, lock.xmin + b.x * k), std::min(keys.ymin, lock.ymin + b.y * k),
               std::max(keys.xmax, lock.xmin + (b.x + b.w) * k), std::max(keys.ymax, lock.ymin + (b.y + b.h) * k)};
  // The room beside the keys on the lock's picture, each side's strip; the
  // result stands in the one where it is drawn largest, at most at its own
  // size, and over the middle of the picture when no strip holds it at
  // half; a strip under a line of talk only where no other holds it.
  const double gap = pass.rule().gap();
  const Box strips[] = {{lock.xmin, lock.ymin, lock.xmax, keys.ymin},
                        {lock.xmin, keys.ymax, lock.xmax, lock.ymax},
                        {lock.xmin, lock.ymin, keys.xmin, lock.ymax},
                        {keys.xmax, lock.ymin, lock.xmax, lock.ymax}};
  auto fit = [&](const Box& room) {
    return std::min({1.0, (room.xmax - room.xmin - 2 * gap) / result->width(),
                     (room.ymax - room.ymin - 2 * gap) / result->height()});
  };
  auto drawn_in = [&](const Box& room, double scale) {
    const Point centre = Point::center(room);
    return Box{centre.x() - result->width() * scale / 2, centre.y() - result->height() * scale / 2,
               centre.x() + result->width() * scale / 2, centre.y() + result->height() * scale / 2};
  };
  Box best = lock;
  double scale = 0;
  for (const bool off_lines : {true, false})
  {
    for (const Box& strip : strips)
      if (const double f = fit(strip); f > scale)
      {
        const Box drawn = drawn_in(strip, f);
        if (off_lines && !pass.clear(std::span<const Box>(&drawn, 1), Vector(0, 0), 1))
          continue;
        best = strip;
        scale = f;
      }
    if (scale >= 0.5)
      break;
  }
  if (scale < 0.5)
  {
    best = lock;
    scale = std::max(0.0, fit(lock));
  }
  result->set_scale(scale);
  const Point centre = Point::center(best);
  const Point target(centre.x() - (result->width() / 2.0 - result->origin().x()) * scale,
                     centre.y() - (result->height() / 2.0 - result->origin().y()) * scale);
  if (at->value() != target)
    at->set(target);
  pass.keep(drawn_in(best, scale));
}

} // namespace Tavlin::System
