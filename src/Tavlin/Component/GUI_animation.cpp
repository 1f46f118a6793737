/*
 * Carries an image's scale and alpha, or a position, from a start value to an end value between
 * two times. The base class turns the time into an eased value and the derived classes write it to
 * the component they share. Until the end time update(t) calls update_impl(); from then on it
 * calls finalize() and returns false. cancel() writes the start values back instead.
 */
#include <Tavlin/Component/GUI_animation.hpp>

#include <Tavlin/Component/Conditional_base.hpp>

#include <cmath>
#include <numbers>

namespace Tavlin::Component
{

GUI_animation::GUI_animation(const std::string& entity, const std::string& component,
                             double start, double end, bool remove_after, Timeline timeline, Easing easing)
  : Base(entity, component)
  , m_start(start)
  , m_end(end)
  , m_remove_after(remove_after)
  , m_timeline(timeline)
  , m_easing(easing)
{
}

bool GUI_animation::update(double t)
{
  // The end values are written as given, not interpolated, so a late or skipped frame still lands
  // exactly on them.
  if (t >= m_end)
  {
    finalize();
    return false;
  }
  update_impl(t);
  return true;
}

double GUI_animation::smooth_function(double from, double to, double t) const
{
  // A time before the start (or an animation of no length, which gives
  // not-a-number) counts as the start: the square root of a negative sine
  // would give not-a-number, and an opacity made from it is undefined.
  double fraction = (t - m_start) / (m_end - m_start);
  // The negated test also catches not-a-number, for which every comparison is false; fraction <=
  // 0.0 would let it through.
  if (!(fraction > 0.0))
    fraction = 0.0;
  else if (fraction > 1.0)
    fraction = 1.0;
  // Both curves run from 0 to 1. A quarter of the way through, from_rest gives about 0.15 and the
  // other about 0.62, since it starts fast.
  const double eased = m_easing == Easing::from_rest ? (1 - std::cos(std::numbers::pi * fraction)) / 2
                                                     : std::sqrt(std::sin(std::numbers::pi * fraction / 2));
  return from + (to - from) * eased;
}

GUI_image_animation::GUI_image_animation(const std::string& entity, const std::string& component,
                                         double start, double end, std::shared_ptr<Image> image,
                                         double from_scale, double to_scale,
                                         std::uint8_t from_alpha, std::uint8_t to_alpha,
                                         bool remove_after)
  : GUI_animation(entity, component, start, end, remove_after)
  , m_image(std::move(image))
  , m_from_scale(from_scale)
  , m_to_scale(to_scale)
  , m_from_alpha(from_alpha)
  , m_to_alpha(to_alpha)
{
}

void GUI_image_animation::restart(std::shared_ptr<Image> image, double start, double end, double from_scale,
                                  double to_scale, std::uint8_t from_alpha, std::uint8_t to_alpha,
                                  bool remove_after)
{
  retime(start, end, remove_after);
  // The old image is let go without a call here to cancel() or finalize(), so it is not brought to
  // either end.
  m_image = std::move(image);
  m_from_scale = from_scale;
  m_to_scale = to_scale;
  m_from_alpha = from_alpha;
  m_to_alpha = to_alpha;
}

std::string GUI_image_animation::str_sub(const std::size_t& indent) const
{
  return component_str(m_image, indent + 1, "Animated = ");
}

void GUI_image_animation::cancel()
{
  m_image->set_scale(m_from_scale);
  m_image->set_alpha(m_from_alpha);
  m_image->set_highlight(0);
}

void GUI_image_animation::finalize()
{
  m_image->set_scale(m_to_scale);
  m_image->set_alpha(m_to_alpha);
  m_image->set_highlight(0);
  // An image faded out is switched off as well; neither cancel() nor restart() switches it on
  // again.
  if (m_to_alpha == 0)
    m_image->on() = false;
}

void GUI_image_animation::update_impl(double t)
{
  m_image->set_scale(smooth_function(m_from_scale, m_to_scale, t));
  // The eased value stays between the two alphas, so it fits a byte; the cast cuts 127.5 to 127.
  auto alpha = static_cast<int>(smooth_function(m_from_alpha, m_to_alpha, t));
  m_image->set_alpha(static_cast<std::uint8_t>(alpha & 0xFF));
  m_image->set_highlight(0);
}

// The start point is read here, not at the start time, so the position must not be null, and a
// move made in between is overwritten.
GUI_position_animation::GUI_position_animation(const std::string& entity,
                                               const std::string& component, double start,
                                               double end, std::shared_ptr<Position> position,
                                               const Point& to, bool remove_after, Timeline timeline,
                                               Easing easing)
  : GUI_animation(entity, component, start, end, remove_after, timeline, easing)
  , m_position(std::move(position))
  , m_from(m_position->value())
  , m_to(to)
{
}

std::string GUI_position_animation::str_sub(const std::size_t& indent) const
{
  return component_str(m_position, indent + 1, "Animated = ");
}

void GUI_position_animation::cancel()
{
  m_position->set(m_from);
}

void GUI_position_animation::finalize()
{
  // The arrival point is set first, as the invalid point below releases a computed position.
  m_position->set(m_to);
  // A computed position goes back to following its function once it has
  // arrived.
  if (auto functional = cast<Functional_position>(m_position))
    functional->set(Point::invalid());
}

void GUI_position_animation::update_impl(double t)
{
  m_position->set(Point(smooth_function(m_from.x(), m_to.x(), t),
                        smooth_function(m_from.y(), m_to.y(), t)));
}

void GUI_position_animation::update(const Point& to)
{
  // The start and the times stay, so the next update jumps: halfway eased from 0, changing the end
  // from 100 to 200 moves it from 50 to 100.
  m_to = to;
}

void GUI_position_animation::shift(const Tavlin::Vector& by)
{
  // Moving both ends keeps the length and pace of the way; the position itself follows at the next
  // update.
  m_from = m_from + by;
  m_to = m_to + by;
}

} // namespace Tavlin::Component
