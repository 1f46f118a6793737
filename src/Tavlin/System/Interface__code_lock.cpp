// The close-up's window, the lock's lit button and its readout.
#include <Tavlin/System/Interface_code_lock.hpp>

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Text = Component::Simple<std::string>;

// The readout's colours on the lock: what goes in, a wrong entry.
constexpr const char* entry_colour = "FFFFFF";
constexpr const char* wrong_entry_colour = "FF8070";
// Its height as a share of the strip under the keys, which it never leaves.
constexpr double entry_share = 0.6;
} // namespace

void Code_lock::update(bool)
{
  update_window();
  update_readout();
}

void Code_lock::update_readout()
{
  auto code = m_content.request<Component::Code>("Game", "code");
  auto window = m_content.request<Image>("Game", "window");
  // It goes with the lock's picture, fading out as it does.
  if (!code || !window || window->entity() != code->entity() || !window->on() || window->alpha() == 0
      || code->buttons().empty())
  {
    remove("Code_entry", "image", true);
    remove("Code_entry", "shown", true);
    return;
  }
  const char* colour = code->shows_failure() ? wrong_entry_colour : entry_colour;
  const std::string shown = std::string(colour) + code->readout();
  auto image = m_content.request<Image>("Code_entry", "image");
  if (!image || m_content.value<Text>("Code_entry", "shown", "") != shown)
  {
    image = m_content.set<Image>("Code_entry", "image", *m_content.get<Component::Font>("Interface", "font"), colour,
                                 code->readout(), true);
    image->set_collision(Collision_type::UNCLICKABLE);
    image->z() = Depth::panel_detail;
    image->set_relative_origin(0.5, 0.5);
    m_content.set<Text>("Code_entry", "shown", shown);
  }
  const double k = window->scale();
  const Point centre = m_content.get<Component::Position>(window->entity(), "position")->value();
  const double top = centre.y() - window->height() * k * 0.5;
  double keys_bottom = 0;
  for (const auto& b : code->buttons())
    keys_bottom = std::max(keys_bottom, double(b.y + b.h));
  const double strip = std::max(0.0, (window->height() - keys_bottom) * k);
  image->set_scale(std::min(k, strip * entry_share / std::max(1, image->height())));
  image->set_alpha(window->alpha());
  image->on() = strip > 0;
  const Point at(centre.x(), top + keys_bottom * k + strip / 2);
  if (auto position = m_content.request<Component::Absolute_position>("Code_entry", "position"))
    position->set(at);
  else
    m_content.set<Component::Absolute_position>("Code_entry", "position", at, true);
}

void Code_lock::update_window()
{
  using Animation = Component::GUI_image_animation;
  const double t = now();
  auto animate_window = [&](bool show) {
    auto window = m_content.get<Image>("Game", "window");
    if (show)
      window->on() = true;
    m_content.set<Animation>(window->entity(), "animation", t, t + motion_seconds, window,
                             show ? 0.0 : 1.0, show ? 1.0 : 0.0, show ? 0 : 255, show ? 255 : 0,
                             false);
  };
  // Both in one frame: the window ends hidden.
  if (receive("Interface", "show_window"))
    animate_window(true);
  if (receive("Interface", "hide_window"))
  {
    animate_window(false);
    // What was told about the close-up (how to step away from it) goes with
    // it, rather than stay over the room.
    emit("Game", "clear_notifications");
  }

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
  const Point centre = m_content.get<Component::Position>(window->entity(), "position")->value();
  const auto [r, g, b] = color_from_string(m_content.value<Text>(player, "color"));

  auto hover = m_content.set<Image>("Code_hover", "image", code->xmax() - code->xmin(),
                                    code->ymax() - code->ymin(), r, g, b, 128);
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
