// The pad's hint to switch between the things near the player.
#include <Tavlin/System/Interface_switcher_hint.hpp>

#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Absolute = Component::Absolute_position;
using Relative = Component::Relative_position;
using Label_type = Interface_types::Label_type;

// The hint's three labels, left to right: the pad's left shoulder button,
// the words, its right shoulder button.
const Label_names& hint_left()
{
  return label_names("Gamepad_switcher_left");
}
const Label_names& hint_words()
{
  return label_names("Gamepad_switcher_label");
}
const Label_names& hint_right()
{
  return label_names("Gamepad_switcher_right");
}
} // namespace

Point switcher_home(double scale)
{
  return Point(switcher_corner_inset * scale, screen_height - switcher_corner_inset * scale);
}

void Switcher_hint::init()
{
  const double s = interface_scale();
  // The layout moves the corner off what the hint would cover.
  m_corner = std::make_shared<Absolute>("Switcher", "position", switcher_home(s), true);
  auto switcher = labels().wriggly_position("Switcher", "position", m_corner, Vector(0, 0),
                                            Button_orientation::UP_NEAR, true, true);

  auto width
    = [&](const std::string& entity) { return m_content.get<Image>(entity, "image")->width(); };
  auto height
    = [&](const std::string& entity) { return m_content.get<Image>(entity, "image")->height(); };
  auto place = [&](const Label_names& label, const std::string& text, Label_type type, auto point) {
    labels().create(label, text, type, Collision_type::UNCLICKABLE, 1.0);
    auto anchor = m_content.set<Relative>(label.id, "global_position", switcher, Vector(0, 0), 1.0);
    labels().update(label, type, anchor, 1.0);
    // Given as a point, kept as an offset: the label follows the wriggle.
    anchor->set(point());
  };
  auto anchor_of = [&](const std::string& entity, const char* component) {
    return m_content.get<Component::Position>(entity, component)->value();
  };

  place(hint_left(), "L", Label_type::BUTTON, [&] {
    const Point S = switcher->value();
    return Point(S.x() + width(hint_left().back) * s * half_label_scale,
                 S.y() - height(hint_left().back) * s * half_label_scale);
  });
  place(hint_words(), locale_get("Switch_target", "text"), Label_type::OPEN, [&] {
    return Point(anchor_of(hint_left().back, "position").x() + width(hint_words().back) * s * half_label_scale,
                 anchor_of(hint_left().id, "global_position").y());
  });
  // Spaced by the caption's back, not by its own.
  place(hint_right(), "R", Label_type::BUTTON, [&] {
    return Point(anchor_of(hint_words().id, "global_position").x() + width(hint_words().back) * s * half_label_scale,
                 anchor_of(hint_left().id, "global_position").y());
  });

  // One group, so that the hint fades in and out as one; it starts unseen.
  auto hint = m_content.set<Component::Group>("Gamepad_switcher", "group");
  for (const Label_names* label : {&hint_left(), &hint_words(), &hint_right()})
    hint->add(m_content.get<Component::Group>(label->id, "group"));
  hint->apply([](const std::shared_ptr<Image>& image) { image->set_alpha(0); });
}

void Switcher_hint::update(bool)
{
  bool wanted = false;
  if (input_mode() == Input_mode::gamepad && !status()->is(Status::in_menu))
  {
    auto near = m_content.request<Component::Vector>("Interface", "active_objects");
    if (near && near->value().size() >= 2)
    {
      wanted = true;
      if (receive("Game", "just_launched"))
        m_content.set<Component::Simple<double>>("First_idle", "time", now());
    }
  }

  // Asked every frame, so that the launch minute ends in any input mode.
  const bool idle = in_launch_minute()
                    || now() - m_content.value<Component::Simple<double>>(CLOCK_LATEST_ACTIVE) >= pad_hint_idle_seconds;

  auto hint = m_content.get<Image>(hint_left().id, "image");
  // A fade under way runs to its end: nothing to ask of it in its frames.
  const bool fading = bool(m_content.request<Component::GUI_image_animation>(hint_left().id, "animation"));
  if (idle && wanted)
  {
    if (hint->alpha() == 255)
      return;
    hint->on() = true;
    if (!fading)
      fade(true);
  }
  else if (hint->alpha() == 0)
    hint->on() = false;
  else if (!fading)
    fade(false);
}

void Switcher_hint::fade(bool in)
{
  // A running fade is never reversed halfway.
  if (m_content.request<Component::GUI_image_animation>(hint_left().id, "animation"))
    return;
  const double t = now();
  auto group = m_content.get<Component::Group>("Gamepad_switcher", "group");
  group->apply([&](const std::shared_ptr<Image>& image) {
    // The words' back is see-through, the buttons' are not.
    const std::uint8_t full = image->entity() == hint_words().back ? label_back_alpha : button_back_alpha;
    image->on() = true;
    labels().fade_image(image, t, t + motion_seconds, image->scale(), image->scale(), in ? 0 : full, in ? full : 0,
                        false);
  });
}

void Switcher_hint::place(Layout_pass& pass)
{
  auto hint = m_content.request<Image>(hint_left().id, "image");
  if (!hint || !hint->on() || !m_corner)
    return;
  const double s = interface_scale();
  const double sway = wriggle_amplitude * s;
  // From the bottom-left corner, up or right off what it would cover.
  const Point home = switcher_home(s);
  const Vector from_corner(m_corner->value(), home);
  m_pieces.clear();
  for (const Label_names* label : {&hint_left(), &hint_words(), &hint_right()})
  {
    auto back = m_content.get<Image>(label->back, "image");
    const Box drawn = moved(
      drawn_box(*back, m_content.get<Component::Position>(label->back, "position")->value(), back->scale()),
      from_corner);
    m_pieces.push_back(widened(drawn, sway));
  }
  const Vector move = pass.settle(m_pieces, Ways{.down = false, .left = false}, m_move);
  m_move = move;
  if (m_corner->value() != home + move)
    m_corner->set(home + move);
  for (const Box& piece : m_pieces)
    pass.keep(moved(piece, move));
}

} // namespace Tavlin::System
