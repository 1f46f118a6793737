#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Cropped.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include "Interface__layout.hpp"

#include <algorithm>
#include <cmath>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Absolute = Component::Absolute_position;
using Relative = Component::Relative_position;

// Below the bottom of the screen, the tab too: the bar slides up into view.
constexpr double inventory_hidden_y = screen_height + Bag_tab::height;

// The picture scaled, its proportions kept, and cut to cover a rectangle of
// this size from its top-left corner.
void covering(Component::Cropped& picture, int width, int height)
{
  const double k = std::max(double(height) / picture.height(), double(width) / picture.width());
  picture.crop(0, std::min(picture.width(), int(std::ceil(width / k))), 0,
               std::min(picture.height(), int(std::ceil(height / k))));
  picture.set_scale(k);
}
} // namespace

Interface::Interface(Content& content)
  : Base(content)
  , m_layout(std::make_unique<Layout>())
{
}

Interface::~Interface() = default;

void Interface::init()
{
  const double s = interface_scale();

  // An existing black screen keeps its on flag and alpha: they belong to the
  // room change and the fades.
  if (!m_content.request<Image>("Blackscreen", "image"))
  {
    auto black = m_content.set<Image>("Blackscreen", "image", int(screen_width), int(screen_height), 0,
                                      0, 0, 255);
    black->on() = false;
    black->z() = Depth::veil;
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

  build_bag_caption(locale_get("Inventory", "label"));
  // The empty bag's words are written anew in the language and at the size.
  remove("Inventory_empty", "image", true);

  // The band grows with the interface: a game's own picture cut to it.
  const int band_height = int(Inventory_bar::height(s));
  std::shared_ptr<Image> band;
  if (auto picture = m_content.request<Image>("Inventory_band", "picture"))
  {
    auto cropped = m_content.set<Component::Cropped>("Inventory_background", "image", picture->core(),
                                                     Depth::panel);
    covering(*cropped, int(screen_width), band_height);
    band = cropped;
  }
  else
    band = m_content.set<Image>("Inventory_background", "image", int(screen_width), band_height, 0, 0,
                                0, 255);
  band->z() = Depth::panel;
  band->set_collision(Collision_type::UNCLICKABLE);
  hang("Inventory_background", 0, 0);
  hang("Left_arrow", screen_margin, Inventory_bar::slot_y(s));
  hang("Right_arrow", screen_width - screen_margin, Inventory_bar::slot_y(s));
  for (const char* arrow : {"Left_arrow", "Right_arrow"})
    m_content.get<Image>(arrow, "image")->set_scale(s);

  init_switcher_hint();

  const Point o = origin->value();
  m_content.set<Absolute>("Gamepad_action_selector", "position",
                          Point(o.x() + screen_width - Gamepad_selector::from_right * s,
                                o.y() - Gamepad_selector::above_bar * s),
                          true);
  // The held object follows the pointer without anyone moving it.
  m_content.set<Component::Variable>("Selected_object", "position",
                                     m_content.get<Component::Position>(CURSOR_POSITION));
}

void Interface::build_bag_caption(const std::string& text)
{
  const double s = interface_scale();
  auto origin = m_content.get<Absolute>("Inventory", "origin");
  auto hang = [&](const char* entity, double x, double y) {
    m_content.set<Relative>(entity, "position", origin, Vector(x, y), 1.0);
  };
  m_bag_caption = text;
  m_bag_caption_scale = s;
  auto caption = m_content.set<Image>("Inventory_label", "image",
                                      *m_content.get<Component::Font>("Interface", "font"),
                                      "FFFFFF", text, false);
  caption->set_collision(Collision_type::UNCLICKABLE);
  caption->z() = Depth::panel_detail;
  // Never wider than half the screen: a long purpose is written smaller.
  caption->set_scale(std::min(label_scale * s, Bag_tab::widest_caption / caption->width()));
  caption->set_relative_origin(0.5, 0.5);

  // The caption's background is the mouse's way into the inventory; the
  // caption keeps the interface's margin from the screen's edge and from
  // the chamfer.
  const int width = int(caption->width() * caption->scale() + 2 * Bag_tab::caption_margin * s);
  const int height = int(Bag_tab::height * s);
  auto background
    = m_content.set<Image>("Inventory_label_background", "image", width, height, 0, 0, 0, 255);
  background->set_collision(Collision_type::BOX);
  background->z() = Depth::panel;
  hang("Inventory_label_background", 0, -background->height());
  hang("Chamfer", background->width(), -background->height());
  auto chamfer = m_content.get<Image>("Chamfer", "image");
  chamfer->set_collision(Collision_type::BOX);
  chamfer->set_scale(s);
  hang("Inventory_label", background->width() / 2, -0.5 * background->height());

  // A game's own tab is its picture cut to the caption's size, over the
  // click zone; a caption longer than the picture draws it larger.
  if (auto picture = m_content.request<Image>("Inventory_tab", "picture"))
  {
    background->set_alpha(0);
    auto tab = m_content.set<Component::Cropped>("Inventory_tab", "image", picture->core(),
                                                 Depth::panel);
    covering(*tab, width, height);
    tab->set_collision(Collision_type::UNCLICKABLE);
    hang("Inventory_tab", 0, -background->height());
  }
}

void Interface::init_switcher_hint()
{
  const double s = interface_scale();
  // The layout moves the corner off what the hint would cover.
  auto corner = std::make_shared<Absolute>("Switcher", "position", switcher_home(s), true);
  m_layout->switcher_corner = corner;
  auto switcher = wriggly_position("Switcher", "position", corner, Vector(0, 0),
                                   Button_orientation::UP_NEAR, true, true);

  auto width
    = [&](const std::string& entity) { return m_content.get<Image>(entity, "image")->width(); };
  auto height
    = [&](const std::string& entity) { return m_content.get<Image>(entity, "image")->height(); };
  auto place = [&](const std::string& id, const std::string& text, Label_type type, auto point) {
    create_label(id, text, type, Collision_type::UNCLICKABLE, 1.0);
    auto anchor = m_content.set<Relative>(id, "global_position", switcher, Vector(0, 0), 1.0);
    update_label(id, type, anchor, 1.0);
    // Given as a point, kept as an offset: the label follows the wriggle.
    anchor->set(point());
  };
  auto anchor_of = [&](const std::string& entity, const char* component) {
    return m_content.get<Component::Position>(entity, component)->value();
  };

  place("Gamepad_switcher_left", "L", Label_type::BUTTON, [&] {
    const Point S = switcher->value();
    return Point(S.x() + width("Gamepad_switcher_left_back") * s * half_label_scale,
                 S.y() - height("Gamepad_switcher_left_back") * s * half_label_scale);
  });
  place("Gamepad_switcher_label", locale_get("Switch_target", "text"), Label_type::OPEN, [&] {
    return Point(anchor_of("Gamepad_switcher_left_back", "position").x()
                   + width("Gamepad_switcher_label_back") * s * half_label_scale,
                 anchor_of("Gamepad_switcher_left", "global_position").y());
  });
  // Spaced by the caption's back, not by its own.
  place("Gamepad_switcher_right", "R", Label_type::BUTTON, [&] {
    return Point(anchor_of("Gamepad_switcher_label", "global_position").x()
                   + width("Gamepad_switcher_label_back") * s * half_label_scale,
                 anchor_of("Gamepad_switcher_left", "global_position").y());
  });

  // One group, so that the hint fades in and out as one; it starts unseen.
  auto hint = m_content.set<Component::Group>("Gamepad_switcher", "group");
  for (const char* id :
       {"Gamepad_switcher_left", "Gamepad_switcher_label", "Gamepad_switcher_right"})
    hint->add(m_content.get<Component::Group>(id, "group"));
  hint->apply([](const std::shared_ptr<Image>& image) { image->set_alpha(0); });
}

void Interface::run()
{
  const bool relaid = receive("Interface", "reinit");
  if (relaid)
    init();
  update_inventory();
  update_active_objects();
  update_action_selector();
  update_notifications(relaid);
  update_object_switcher();
  update_code_hover();
  update_code_entry();
  update_dialog_choices(relaid);
  update_cursor();
  // The passes only test it: it lasts one interface frame.
  receive("Interface", "force_refresh");
}

} // namespace Tavlin::System
