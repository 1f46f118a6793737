/*
 * Answers messages about a code's close-up: fades its window in or out, then lays a tinted
 * rectangle over the hovered button. Show and hide come first because a frame without a hover
 * message returns early. The rectangle takes its bounds from the code, its colour from the player
 * and its place from the window.
 */
#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Utils/string.hpp>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Text = Component::Simple<std::string>;
} // namespace

void Interface::update_code_hover()
{
  using Animation = Component::GUI_image_animation;
  const double t = now();
  auto animate_window = [&](bool show) {
    auto window = m_content.get<Image>("Game", "window");
    if (show)
      window->on() = true;
    // Showing runs 0.0 to 1.0 and 0 to 255, hiding runs both backwards, each over motion_seconds
    // from the same t.
    m_content.set<Animation>(window->entity(), "animation", t, t + motion_seconds, window,
                             show ? 0.0 : 1.0, show ? 1.0 : 0.0, show ? 0 : 255, show ? 255 : 0,
                             false);
  };
  // Both in one frame: the window ends hidden.
  if (receive("Interface", "show_window"))
    animate_window(true);
  if (receive("Interface", "hide_window"))
    animate_window(false);

  if (!receive("Code", "hover"))
  {
    // The pointer left the buttons; a gamepad keeps its last choice lit.
    if (input_mode() == Input_mode::mouse)
      remove("Code_hover", "image", true);
    return;
  }
  const std::string& player = player_name();
  auto code = m_content.get<Component::Code>("Game", "code");
  auto window = m_content.get<Image>("Game", "window");
  // This point is the window's middle, so half its size comes off before xmin and ymin are added:
  // centre x 500, width 400 and xmin 40 put the left edge at 340.
  const Point centre = m_content.get<Component::Position>(window->entity(), "position")->value();
  const auto [r, g, b] = color_from_string(m_content.value<Text>(player, "color"));

  auto hover = m_content.set<Image>("Code_hover", "image", code->xmax() - code->xmin(),
                                    code->ymax() - code->ymin(), r, g, b, 128);
  // It covers the button, so it must not catch the pointer itself.
  hover->set_collision(Collision_type::UNCLICKABLE);
  hover->z() = Depth::panel_detail;
  // Lined up with the picture as drawn at full size, centred on its point.
  m_content.set<Component::Absolute_position>(
    "Code_hover", "position",
    Point(centre.x() - window->width() * 0.5 + code->xmin(),
          centre.y() - window->height() * 0.5 + code->ymin()),
    true);
}

} // namespace Tavlin::System
