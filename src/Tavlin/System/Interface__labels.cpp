// Labels: creating, placing, wriggling, comparing and deleting them.
#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/Utils/locales.hpp>
#include <Tavlin/Utils/string.hpp>
#include "Interface__layout.hpp"
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Depth.hpp>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string_view>

namespace Tavlin::System
{

namespace
{

using Image = Component::Image;
using Relative = Component::Relative_position;
using Label_type = Interface::Label_type;


// A fixed 64-bit FNV-1a: the wriggle phase of an id is the same on every
// library and every run.
std::uint64_t fnv1a_64(std::string_view text)
{
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : text)
  {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

int margin(Label_type type)
{
  switch (type)
  {
  case Label_type::OPEN:
    return 60;
  case Label_type::OPEN_LEFT:
  case Label_type::OPEN_RIGHT:
  case Label_type::RIGHT_SIDE:
  case Label_type::LEFT_SIDE:
    return 40;
  default:
    return 20;
  }
}

} // namespace

int Interface::rounded_half_width(int h, double s)
{
  if (s == 1.0)
    return h;
  const int n = std::abs(round(1 / (1 - s)));
  // Scales above 3 give no step: h stays as it is.
  if (n == 0)
    return h;
  while (h % n != 0)
    ++h;
  return h;
}

Input_mode Interface::input_mode() const
{
  return m_content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
}

double Interface::now() const
{
  return m_content.value<Component::Simple<double>>(CLOCK_TIME);
}

void Interface::create_label(const std::string& id, std::string text, Label_type type,
                             Collision_type collision, double scale_factor)
{
  const bool mouse = input_mode() == Input_mode::mouse;
  const double s = interface_scale() * scale_factor;
  auto group = m_content.set<Component::Group>(id, "group");
  const bool button = type == Label_type::BUTTON;

  std::shared_ptr<Image> text_image;
  if (!text.empty())
  {
    const auto locale = m_content.get<Component::Simple<std::string>>(GAME_CURRENT_LOCALE);
    text = capitalized(text, locale ? locale->value() : "");
    if (startswith(text, "Playstation_"))
    {
      text_image = m_content.set<Image>(id, "image", *m_content.get<Image>(text, "image"));
      text_image->on() = true;
      text = " ";
    }
    else
      text_image = m_content.set<Image>(
        id, "image", *m_content.get<Component::Font>("Interface", "font"), "FFFFFF", text, false);
    group->add(text_image);
    text_image->set_relative_origin(0.5, 0.5);
    text_image->set_scale(label_scale * s);
    text_image->z() = button ? Depth::button_text : Depth::label;
    text_image->set_collision(collision);
    text_image->set_alpha(std::uint8_t(int(scale_factor * 255) % 256));
  }

  // The caps, by the name of their picture: none where the label is open.
  const char* left = nullptr;
  if (type == Label_type::GOTO_LEFT && !mouse)
    left = "Goto_left";
  else if (type != Label_type::OPEN && type != Label_type::OPEN_LEFT && type != Label_type::GOTO_LEFT)
    left = "Left_circle";
  const char* right = nullptr;
  if (type == Label_type::GOTO_RIGHT && !mouse)
    right = "Goto_right";
  else if (type != Label_type::OPEN && type != Label_type::OPEN_RIGHT && type != Label_type::GOTO_RIGHT)
    right = "Right_circle";

  int h = 0;
  if (text_image)
  {
    const int m
      = m_content.request<Component::Base>("Interface", "source_object") ? 60 : margin(type);
    // A button or a letter stands in the round caps; a selector's verb
    // beside its button spans its text however short, which would else lie
    // under the button.
    const bool side = type == Label_type::LEFT_SIDE || type == Label_type::RIGHT_SIDE;
    if (button || (text.size() == 1 && !side))
      h = 20 * int(text.size()) - 20;
    else
      h = m + text_image->width() / 2;
    h = rounded_half_width(h, s);
  }

  auto cap = [&](const char* picture) { return m_content.get<Image>(picture, "image")->core(); };
  // Caps and the rectangle between them, composed once for every label
  // of the same look.
  const auto pieces = [&] {
    std::vector<Image::Core> made;
    if (left != nullptr)
      made.push_back(cap(left));
    // At full size whatever its area: the back must span the whole text.
    if (h != 0)
      made.push_back(Third_party::SDL::create_rectangle(2 * h, label_back_height, 0, 0, 0, 255, true).first);
    if (right != nullptr)
      made.push_back(cap(right));
    return made;
  };
  const int count = (left != nullptr) + (h != 0) + (right != nullptr);
  // A back without rectangle and caps (an open label with no text to span)
  // is a clear strip of the back's height.
  Image::Core core;
  if (count == 0)
    core = Third_party::SDL::create_rectangle(1, label_back_height, 0, 0, 0, 0).first;
  else if (count == 1 && h == 0)
    core = cap(left != nullptr ? left : right);
  else
    core = Third_party::SDL::composed(std::string(left != nullptr ? left : "") + " " + std::to_string(h) + " "
                                        + (right != nullptr ? right : ""),
                                      pieces);

  auto back = m_content.set<Image>(id + "_back", "image", core,
                                   button ? Depth::label : Depth::panel_detail, collision);
  back->set_relative_origin(0.5, 0.5);
  back->set_scale(label_scale * s);
  back->set_alpha(button ? button_back_alpha : label_back_alpha);
  group->add(back);
}

void Interface::add_button_glyph(const std::string& button, const std::string& member)
{
  // In the place of a letter: placed, scaled, faded and removed with it;
  // a click goes through it to the button's back, which chooses.
  auto glyph = m_content.set<Image>(button, "image", member, Depth::button_text,
                                    Collision_type::UNCLICKABLE, false);
  glyph->set_relative_origin(0.5, 0.5);
  glyph->set_scale(label_scale * interface_scale());
  m_content.get<Component::Group>(button, "group")->add(glyph);
}

void Interface::update_label(const std::string& id, Label_type type, const Position_handle& anchor,
                             double scale_factor)
{
  const double k = interface_scale();
  const double s = scale_factor * k;
  auto text = m_content.request<Image>(id, "image");
  auto back = m_content.get<Image>(id + "_back", "image");
  const double q = round(back->width() * s) * half_label_scale;

  // Placing again shows the end of any appearance at once.
  for (const std::string& entity : {id, id + "_back"})
    if (auto running = m_content.request<Component::GUI_animation>(entity, "animation"))
    {
      running->finalize();
      remove(entity, "animation");
    }

  if (text)
    text->set_scale(label_scale * s);
  back->set_scale(label_scale * s);

  const bool mouse = input_mode() == Input_mode::mouse;
  double back_dx = 0;
  double text_dx = 0;
  switch (type)
  {
  case Label_type::PLAIN:
  case Label_type::BUTTON:
  case Label_type::OPEN:
    break;
  case Label_type::OPEN_LEFT:
    back_dx = q;
    text_dx = q + 5;
    break;
  case Label_type::OPEN_RIGHT:
    back_dx = -q;
    text_dx = -q - 5;
    break;
  // A verb beside its button: its back's inner end under the button, by
  // its own size, so that a verb drawn smaller than the cross's buttons
  // still holds its whole text.
  case Label_type::RIGHT_SIDE:
    back_dx = q - 25 * s;
    text_dx = q - 5;
    break;
  case Label_type::LEFT_SIDE:
    back_dx = -q + 25 * s;
    text_dx = -q + 5;
    break;
  case Label_type::GOTO_LEFT:
    back_dx = q;
    text_dx = mouse ? q : q + 30 * s;
    break;
  case Label_type::GOTO_RIGHT:
    back_dx = -q;
    text_dx = mouse ? -q : -q - 30 * s;
    break;
  }
  const bool centred
    = type == Label_type::PLAIN || type == Label_type::BUTTON || type == Label_type::OPEN;
  if (text || centred)
    m_content.set<Relative>(id, "position", anchor, Vector(text_dx, 0), 1.0);
  auto back_place = m_content.set<Relative>(id + "_back", "position", anchor, Vector(back_dx, 0), 1.0);
  // A label the layout places is measured by its back as now hung.
  for (Names_layout::Label& label : m_layout->names.labels)
    if (label.id == id)
    {
      label.group = m_content.request<Component::Group>(id, "group");
      label.hidden = false;
      label.back = back;
      label.back_place = back_place;
    }
}

void Interface::update_label_position(const std::string& object, double scale_factor)
{
  if (status()->is(Status::object, Status::in_inventory))
    return;
  const std::string id = object + "_label";
  Label_type type = Label_type::PLAIN;
  if (auto right = m_content.request<Component::Boolean>(object + "_goto", "right"))
    type = right->value() ? Label_type::GOTO_RIGHT : Label_type::GOTO_LEFT;
  // The label stays where the object's label point was when it was made.
  auto room = std::make_shared<Component::Absolute_position>(
    object, "label", m_content.get<Component::Position>(object, "label")->value(), false);
  const bool exit = type != Label_type::PLAIN;
  auto anchor = wriggly_position(
    id, "global_position", keep_placed(id, Label_home::room, object, room), Vector(0, 0),
    exit ? Button_orientation::RIGHT_NEAR : Button_orientation::UP_NEAR, true, true);
  update_label(id, type, anchor, scale_factor);
}

std::shared_ptr<Component::Functional_position>
Interface::wriggly_position(const std::string& id, const std::string& component,
                            const Position_handle& base, const Vector& offset,
                            Button_orientation orientation, bool store, bool independent_phase)
{
  const double amplitude = wriggle_amplitude * interface_scale();
  auto clock = m_content.get<Component::Simple<double>>(CLOCK_TIME);
  double phase;
  if (independent_phase)
    phase = 2 * std::numbers::pi * (double(fnv1a_64(id)) / 18446744073709551616.0);
  else if (input_mode() == Input_mode::gamepad && !status()->is(Status::action))
    phase = 0;
  else
    // Starts near its rest point.
    phase = -std::numbers::pi / 2 - clock->value() / 0.75 - 0.25;

  const Vector unit = wriggle_direction(orientation);
  const bool vertical = orientation == Button_orientation::UP_NEAR;
  auto function = [=](const std::string&) {
    const double u = std::sin(clock->value() / 0.75 + phase);
    Vector displacement;
    if (independent_phase)
    {
      // A symmetric bob around the base.
      const double d = amplitude * u / 2;
      displacement = vertical ? Vector(0, d) : Vector(d, 0);
    }
    else
      // Outwards from the rest point and back.
      displacement = unit * (amplitude * (u / 2 + 0.5));
    return base->value() + offset + displacement;
  };
  auto position
    = std::make_shared<Component::Functional_position>(id, component, function, id, true);
  if (store)
    m_content.set(position);
  return position;
}

void Interface::highlight_object(const std::string& id, std::uint8_t highlight)
{
  if (auto image = m_content.request<Image>(id, "image"))
    image->set_highlight(highlight);
}

void Interface::delete_label(const std::string& id, bool fade)
{
  auto group = m_content.request<Component::Group>(id, "group");
  if (!group)
    return;
  remove(id, "global_position", true);
  const double t = fade ? now() : 0;
  group->apply([&](const std::shared_ptr<Image>& image) {
    const std::string& e = image->entity();
    if (!fade)
    {
      remove(e, "image");
      return;
    }
    // A copy fades out on the same anchor; the animation system removes it.
    const std::string old = e + "_old";
    auto copy = m_content.set<Image>(old, "image", *image);
    m_layout->fading.push_back(copy);
    // Only a picture: a click goes through it to what is shown now.
    copy->set_collision(Collision_type::UNCLICKABLE);
    m_content.set<Component::Variable>(old, "position",
                                       m_content.get<Component::Position>(e, "position"));
    remove(e, "position");
    remove(e, "image");
    m_content.set<Component::GUI_image_animation>(old, "animation", t, t + motion_seconds, copy,
                                                  copy->scale(), copy->scale(), copy->alpha(), 0,
                                                  true);
  });
  remove(id, "group");
}

void Interface::animate_label(const std::string& id, Animation_style style, bool button,
                              const Point& point)
{
  using Image_animation = Component::GUI_image_animation;
  using Position_animation = Component::GUI_position_animation;
  if (style == Animation_style::NONE)
    return;
  const double t = now();
  const double t1 = t + motion_seconds;
  const double k = interface_scale();
  auto back = m_content.get<Image>(id + "_back", "image");

  if (button)
  {
    if (style != Animation_style::POP)
      return;
    // The button glides out from near the centre while it grows.
    const std::uint8_t a = back->alpha();
    auto anchor = m_content.get<Component::Position>(id, "global_position");
    m_content.set<Position_animation>(id, "animation", t, t1, anchor, point, false);
    m_content.set<Image_animation>(id + "_back", "animation", t, t1, back, 0.177 * k, label_scale * k, a, a,
                                   false);
    if (auto text = m_content.request<Image>(id, "image"))
      m_content.set<Image_animation>(id + "_label", "animation", t, t1, text, 0.177 * k, label_scale * k, 0,
                                     a, false);
    return;
  }

  auto text = m_content.get<Image>(id, "image");
  if (style != Animation_style::ZOOM)
  {
    const double b = back->scale();
    m_content.set<Image_animation>(id + "_back", "animation", t, t1, back, b, b, 0, back->alpha(),
                                   false);
    if (style == Animation_style::POP)
    {
      m_content.set<Image_animation>(id, "animation", t, t1, text, 0.05, b, 0, 255, false);
      return;
    }
    const std::uint8_t a = text->alpha();
    m_content.set<Image_animation>(id, "animation", t, t1, text, b, b, 0, a, false);
    if (auto star = m_content.request<Image>(id + "_star", "image"))
      m_content.set<Image_animation>(id + "_star", "animation", t, t1, star, star->scale(),
                                     star->scale(), 0, a, false);
    return;
  }

  // Zoom from the other look into the one the label was just placed with.
  constexpr double inactive = label_scale * inactive_label_factor;
  const bool activating = text->scale() == label_scale * k;
  const double from = activating ? inactive * k : label_scale * k;
  const double to = activating ? label_scale * k : inactive * k;
  m_content.set<Image_animation>(id, "animation", t, t1, text, from, to, activating ? 192 : 255,
                                 activating ? 255 : 192, false);
  m_content.set<Image_animation>(id + "_back", "animation", t, t1, back, from, to, back->alpha(),
                                 back->alpha(), false);

  // An exit label keeps the end on its anchor in place while it grows or
  // shrinks: its parts start shifted and glide back as the scale changes.
  const auto object = selector_action_id(id);
  if (!object || !id.ends_with("_label"))
    return;
  auto goto_right = m_content.request<Component::Boolean>(*object + "_goto", "right");
  if (!goto_right)
    return;
  const double g = goto_right->value() ? 1 : -1;
  const double hb = g * back->width() / 2;
  const double ht = g * text->width() / 2;
  auto back_position = m_content.get<Relative>(id + "_back", "position");
  const Point p = back_position->value();
  back_position->set(p + Vector(hb * (to - from), 0));
  m_content.set<Position_animation>(id + "_back_pos", "animation", t, t1, back_position, p, false);

  auto text_position = m_content.get<Component::Position>(id, "position");
  const Point p2 = text_position->value();
  auto o = [&](double x) { return 2 * hb * x - 20 * x - round(ht * x); };
  text_position->set(p2 + Vector(o(to) - o(from), 0));
  m_content.set<Position_animation>(id + "_pos", "animation", t, t1, text_position, p2, false);
}

} // namespace Tavlin::System
