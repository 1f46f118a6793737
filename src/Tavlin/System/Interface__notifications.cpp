#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include "Interface__layout.hpp"
#include <Tavlin/Depth.hpp>

#include <algorithm>
#include <vector>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Absolute = Component::Absolute_position;
using Relative = Component::Relative_position;

// The widest a notification is drawn.
constexpr double widest_notification = screen_width - 2 * screen_margin;
// How far a notification keeps from the menu panel shown beside it.
constexpr double panel_gap = 24;

struct Look
{
  const char* text_colour;
  std::uint8_t alpha;
  const char* left_cap;
  const char* right_cap;
  int r, g, b;
};
constexpr Look plain_look{"000000", 170, "White_left_circle", "White_right_circle", 255, 255, 255};
constexpr Look achievement_look{"443700", 191, "Yellow_left_circle", "Yellow_right_circle", 255,
                                240, 182};

void settle(Image& image, std::uint8_t alpha, double scale, int z)
{
  image.set_alpha(alpha);
  image.set_scale(scale);
  image.z() = z;
  image.set_collision(Collision_type::UNCLICKABLE);
}
} // namespace

void Interface::update_notifications(bool relaid)
{
  const bool new_room = signal("Game", "in_new_room");
  // Whatever the order of the walk, each notification is handled alone; the
  // texts go after it, so that the walk never loses its place.
  std::vector<Content::Handle> ended;
  for (const auto& [id, notification] : components("notification"))
  {
    const std::string& e = notification->entity();
    if (receive(e, "end_notification") || new_room)
    {
      delete_label(e, !new_room);
      ended.push_back(notification);
    }
    else if (!m_content.request<Image>(e, "image"))
      build_notification(e, receive(e, "is_achievement"), true);
    else if (relaid)
    {
      // The logic has given it the new language's words.
      const bool achievement = bool(m_content.request<Image>(e + "_star", "image"));
      delete_label(e, false);
      build_notification(e, achievement, false);
    }
  }
  for (const auto& notification : ended)
    remove(notification);
  // An end without its notification does not outlive the frame.
  components("end_notification").clear();
}

double Interface::widest_beside_panel() const
{
  // Over a menu (the end screen's achievements), left of its panel.
  auto panel = m_content.request<Image>("Menu_background", "image");
  if (!panel || !panel->on())
    return widest_notification;
  const double left = m_content.get<Component::Position>("Menu_background", "position")->value().x()
                      - panel->origin().x() * panel->scale();
  return std::min(widest_notification, left - panel_gap - screen_margin);
}

void Interface::build_notification(const std::string& e, bool achievement, bool appear)
{
  const double s = interface_scale();
  const Look& look = achievement ? achievement_look : plain_look;
  if (appear)
    m_content.set<Component::Simple<double>>(e, Store_name::creation_time, now());
  auto group = m_content.set<Component::Group>(e, "group");
  const std::string& text = m_content.value<Component::Simple<std::string>>(e, "notification");

  auto text_image = m_content.set<Image>(e, "image", *m_content.get<Component::Font>("Interface", "font"),
                                         look.text_colour, text, false);
  text_image->set_relative_origin(0.5, 0.5);
  settle(*text_image, look.alpha, label_scale * s, Depth::front);
  group->add(text_image);
  const int wt = text_image->width();

  std::shared_ptr<Image> star;
  int h = wt / 2;
  if (achievement)
  {
    star = m_content.set<Image>(e + "_star", "image", *m_content.get<Image>("Star", "image"));
    star->on() = true;
    star->set_relative_origin(0.5, 0.5);
    settle(*star, look.alpha, label_scale * s, Depth::front);
    group->add(star);
    h = int(star->width() / 4.0 + 20 + wt / 2);
  }

  // Caps and a full-size rectangle, however wide the text.
  auto back = m_content.set<Image>(
    e + "_back", "image",
    Third_party::SDL::compose({m_content.get<Image>(look.left_cap, "image")->core(),
                               Third_party::SDL::create_rectangle(2 * h, label_back_height, look.r,
                                                                  look.g, look.b, 255, true)
                                 .first,
                               m_content.get<Image>(look.right_cap, "image")->core()}),
    Depth::over_cursor, Collision_type::UNCLICKABLE);
  back->set_relative_origin(0, 0);
  settle(*back, look.alpha, label_scale * s, Depth::over_cursor);
  back->on() = true;
  group->add(back);

  double k = label_scale * s;
  const double widest = widest_beside_panel();
  if (back->width() * back->scale() > widest)
  {
    k = widest / back->width();
    for (const auto& image : {back, text_image, star})
      if (image)
        image->set_scale(k);
  }

  // The layout stacks the backs, before the frame is drawn; the text and
  // the star hang on them. Made anew, it stays where it stood till then.
  const auto stood = m_content.request<Component::Position>(e + "_back", "position");
  auto corner = m_content.set<Absolute>(e + "_back", "position", stood ? stood->value() : Point(0, 0), true);
  const double middle = back->height() * k / 2;
  if (star)
  {
    const double star_x = k * (star->width() + 40) / 2;
    m_content.set<Relative>(e + "_star", "position", corner, Vector(star_x, middle), 1.0);
    m_content.set<Relative>(e, "position", corner, Vector(star_x + k * (wt + 120) / 2, middle), 1.0);
  }
  else
    m_content.set<Relative>(e, "position", corner, Vector(back->width() * k / 2, middle), 1.0);
  if (appear)
    animate_label(e, Animation_style::FADE, false, Point(0, 0));
}

} // namespace Tavlin::System
