#pragma once

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/types.hpp>

#include <cstdint>
#include <memory>

namespace Tavlin::Component
{

// A timed, eased change of an interface element or of the camera. The
// animation system updates it every frame with the time of its timeline
// and removes it once update() answers false.
// How an animation goes from its start to its end.
enum class Easing
{
  // Fast at first and slow at the end: a quarter sine under a square root.
  quick_start,
  // From rest and back to rest, along half a cosine: what moves the whole
  // view (a camera glide) never leaps in its first frame, whatever the
  // frame rate, and moves at most pi / 2 times its way a second.
  from_rest
};

class GUI_animation : public Base
{
public:
  GUI_animation(const std::string& entity, const std::string& component, double start, double end,
                bool remove_after, Timeline timeline = Timeline::interface, Easing easing = Easing::quick_start);

  std::string str_name() const override { return "GUI_animation"; }

  // Puts the object back in its start state.
  virtual void cancel() = 0;
  // Puts the object in its end state.
  virtual void finalize() = 0;
  // Puts the object in its eased state at game time t.
  virtual void update_impl(double t) = 0;
  // The key of the animated component, which lives as long as the
  // animation holds it.
  virtual const Id& object_id() const = 0;

  // Answers false, after finalizing, once t has reached the end.
  bool update(double t);
  // Whether the animated component goes too when the animation ends.
  bool remove_after() const { return m_remove_after; }
  // The clock that times it: the interface's, or the world's for the
  // camera's glides, which stand still under a menu.
  Timeline timeline() const { return m_timeline; }

  // The value between from and to at time t, eased.
  double smooth_function(double from, double to, double t) const;

protected:
  // Runs again, from start to end.
  void retime(double start, double end, bool remove_after)
  {
    m_start = start;
    m_end = end;
    m_remove_after = remove_after;
  }

private:
  double m_start;
  double m_end;
  bool m_remove_after;
  Timeline m_timeline;
  Easing m_easing;
};

// Scales and fades an image.
class GUI_image_animation : public GUI_animation
{
public:
  GUI_image_animation(const std::string& entity, const std::string& component, double start,
                      double end, std::shared_ptr<Image> image, double from_scale,
                      double to_scale, std::uint8_t from_alpha, std::uint8_t to_alpha,
                      bool remove_after);

  std::string str_name() const override { return "GUI_image_animation"; }
  std::string str_sub(const std::size_t& indent) const override;

  void cancel() override;
  void finalize() override;
  void update_impl(double t) override;
  const Id& object_id() const override { return m_image->id(); }

  // The same change run again on an image of this entity, from start to
  // end between these looks: a fade that comes back time and again (a name
  // as the player walks by) keeps one animation.
  void restart(std::shared_ptr<Image> image, double start, double end, double from_scale, double to_scale,
               std::uint8_t from_alpha, std::uint8_t to_alpha, bool remove_after);
  const std::shared_ptr<Image>& image() const { return m_image; }
  // Lets the image go once the fade has ended and is only kept to be run
  // again; restart gives it one.
  void let_go() { m_image.reset(); }

private:
  std::shared_ptr<Image> m_image;
  double m_from_scale;
  double m_to_scale;
  std::uint8_t m_from_alpha;
  std::uint8_t m_to_alpha;
};

// Moves a position from where it stood when the animation was made.
class GUI_position_animation : public GUI_animation
{
public:
  GUI_position_animation(const std::string& entity, const std::string& component, double start,
                         double end, std::shared_ptr<Position> position, const Point& to,
                         bool remove_after, Timeline timeline = Timeline::interface,
                         Easing easing = Easing::quick_start);

  std::string str_name() const override { return "GUI_position_animation"; }
  std::string str_sub(const std::size_t& indent) const override;

  void cancel() override;
  void finalize() override;
  void update_impl(double t) override;
  const Id& object_id() const override { return m_position->id(); }

  using GUI_animation::update;
  // Retargets a running move; it still eases from the first start point and
  // ends at the same time.
  void update(const Point& to);
  // Moves the whole way by the vector: what it moves was moved with what it
  // stands on.
  void shift(const Tavlin::Vector& by);
  // Where the move ends.
  const Point& to() const { return m_to; }

private:
  std::shared_ptr<Position> m_position;
  Point m_from;
  Point m_to;
};

} // namespace Tavlin::Component
