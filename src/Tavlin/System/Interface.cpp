#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Config.hpp>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Absolute = Component::Absolute_position;
using Relative = Component::Relative_position;

// Above the scene, below the menus.
constexpr int blackscreen_depth = 1000005;
constexpr int inventory_depth = 1000000;
constexpr int inventory_caption_depth = 1000001;
// Below the bottom of the screen: the bar slides up into view.
constexpr double inventory_hidden_y = 1130;
} // namespace

Interface::Interface(Content& content)
  : Base(content)
{
}

void Interface::init()
{
  const double s = Config::interface_scale;

  // An existing black screen keeps its on flag and alpha: they belong to the
  // room change and the fades.
  if (!m_content.request<Image>("Blackscreen", "image"))
  {
    auto black = m_content.set<Image>("Blackscreen", "image", 1920, 1080, 0, 0, 0, 255);
    black->on() = false;
    black->z() = blackscreen_depth;
    black->set_collision(Collision_type::UNCLICKABLE);
  }
  m_content.set<Absolute>("Blackscreen", "position", Point(0, 0), true);

  // Every piece of the bar hangs on its origin, so moving it moves the bar;
  // a second call keeps the height the bar has slid to.
  auto origin = m_content.request<Absolute>("Inventory", "origin");
  if (!origin)
    origin = m_content.set<Absolute>("Inventory", "origin", Point(0, inventory_hidden_y), true);
  auto hang = [&](const char* entity, double x, double y) {
    m_content.set<Relative>(entity, "position", origin, Vector(x, y), 1.0);
  };

  auto caption = m_content.set<Image>("Inventory_label", "image",
                                      *m_content.get<Component::Font>("Interface", "font"), "FFFFFF",
                                      locale_get("Inventory", "label"), false);
  caption->set_collision(Collision_type::UNCLICKABLE);
  caption->z() = inventory_caption_depth;
  caption->set_scale(0.5 * s);
  caption->set_relative_origin(0.5, 0.5);

  // The caption's background is the mouse's way into the inventory.
  const int width = int((caption->width() / 2 + 20) * s);
  const int height = int(50 * s);
  auto background
    = m_content.set<Image>("Inventory_label_background", "image", width, height, 0, 0, 0, 255);
  background->set_collision(Collision_type::BOX);
  background->z() = inventory_depth;
  hang("Inventory_label_background", 0, -background->height());
  hang("Chamfer", background->width(), -background->height());
  auto chamfer = m_content.get<Image>("Chamfer", "image");
  chamfer->set_collision(Collision_type::BOX);
  chamfer->set_scale(s);
  hang("Inventory_label", background->width() / 2, -0.5 * background->height());

  auto band = m_content.set<Image>("Inventory_background", "image", 1920, 150, 0, 0, 0, 255);
  band->z() = inventory_depth;
  band->set_collision(Collision_type::UNCLICKABLE);
  hang("Inventory_background", 0, 0);
  hang("Left_arrow", 20, 75);
  hang("Right_arrow", 1900, 75);

  const Point o = origin->value();
  m_content.set<Absolute>("Gamepad_action_selector", "position",
                          Point(o.x() + 1920 - 260 * s, o.y() - 180 * s), true);
  // The held object follows the pointer without anyone moving it.
  m_content.set<Component::Variable>("Selected_object", "position",
                                     m_content.get<Component::Position>(CURSOR_POSITION));
}

void Interface::run() {}

} // namespace Tavlin::System
