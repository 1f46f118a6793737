// Labels: creating, placing, wriggling, fading and deleting them.
#include <Tavlin/System/Interface_labels.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_layout.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include "Interface__kept.hpp"

#include <algorithm>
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
using Label_type = Labels::Label_type;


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

// A label that says nothing has no text picture to measure.
constexpr int no_text = -1;

} // namespace

Vector wriggle_direction(Button_orientation orientation)
{
  constexpr double c = 0.866025404;
  using enum Button_orientation;
  switch (orientation)
  {
  case UP_NEAR:
  case UP_FAR:
    return {0, -1};
  case DOWN_NEAR:
  case DOWN_FAR:
    return {0, 1};
  case RIGHT_NEAR:
  case RIGHT_WIDE:
    return {1, 0};
  case LEFT_NEAR:
  case LEFT_WIDE:
    return {-1, 0};
  case LEFT_AT_UPPER_RIGHT:
    return {c, -0.5};
  case RIGHT_AT_LOWER_RIGHT:
    return {c, 0.5};
  case RIGHT_AT_LOWER_LEFT:
    return {-c, 0.5};
  case LEFT_AT_UPPER_LEFT:
    return {-c, -0.5};
  case UP_AT_UPPER_LEFT:
    return {-0.5, -c};
  case DOWN_AT_UPPER_RIGHT:
    return {0.5, -c};
  case UP_AT_LOWER_LEFT:
    return {-0.5, c};
  case DOWN_AT_LOWER_RIGHT:
    return {0.5, c};
  }
  return {0, 0};
}

Labels::Labels(Content& content)
  : Store_access(content)
  , m_kept(std::make_unique<Kept>(content))
{
}

Labels::~Labels() = default;

double Labels::interface_scale() const
{
  return System::interface_scale(m_content);
}

int Labels::rounded_half_width(int h, double s)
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

Input_mode Labels::input_mode() const
{
  return m_content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
}

double Labels::now() const
{
  return m_content.value<Component::Simple<double>>(CLOCK_TIME);
}

void Labels::create(const Label_names& label, const std::string& said, Label_type type, Collision_type collision,
                    double scale_factor)
{
  const std::string& id = label.id;
  const bool mouse = input_mode() == Input_mode::mouse;
  const double s = interface_scale() * scale_factor;
  const bool button = type == Label_type::BUTTON;
  const std::string& text = said.empty() ? said : m_kept->capital(said);
  const int m = margin_of(type);
  const bool glyph = text.starts_with("Playstation_");

  // The same label made before and gone since: its pictures are shown again.
  const auto* kept = m_kept->used_again<Kept::Label_pictures>(id, [&](const Kept::Label_pictures& made) {
    return made.text == text && made.type == type && made.collision == collision
           && made.scale == s && made.mouse == mouse && made.margin == m;
  });
  std::shared_ptr<Component::Group> group;
  std::shared_ptr<Image> text_image;
  std::shared_ptr<Image> back;
  if (kept)
  {
    // A fade left running on them from when they were last shown would go
    // on with them now.
    for (const std::string* name : {&label.id, &label.back, &label.text_growth})
      if (auto fade = m_content.request<Component::GUI_image_animation>(*name, "animation"))
        if (fade->image() == kept->text_image || fade->image() == kept->back)
          remove(*name, "animation");
    group = kept->group;
    group->clear();
    m_content.set(group);
    text_image = kept->text_image;
    back = kept->back;
  }
  else
  {
    group = m_content.set<Component::Group>(id, "group");
    if (glyph)
      text_image = m_content.set<Image>(id, "image", *m_content.get<Image>(text, "image"));
    else if (!text.empty())
      text_image = m_content.set<Image>(
        id, "image", *m_content.get<Component::Font>("Interface", "font"), "FFFFFF", text, false);
  }
  if (text_image)
  {
    m_content.set(text_image);
    group->add(text_image);
    text_image->on() = true;
    text_image->set_highlight(0);
    text_image->set_relative_origin(0.5, 0.5);
    text_image->set_scale(label_scale * s);
    text_image->z() = button ? Depth::button_text : Depth::label;
    text_image->set_collision(collision);
    text_image->set_alpha(std::uint8_t(int(scale_factor * 255) % 256));
  }
  if (!back)
    back = make_back(label, back_look(glyph ? std::string_view(" ") : std::string_view(text),
                                      text_image ? text_image->width() : no_text, type, m, s),
                     button, collision);
  else
    m_content.set(back);
  back->on() = true;
  back->set_highlight(0);
  back->z() = button ? Depth::label : Depth::panel_detail;
  back->set_collision(collision);
  back->set_relative_origin(0.5, 0.5);
  back->set_scale(label_scale * s);
  back->set_alpha(button ? button_back_alpha : label_back_alpha);
  group->add(back);
  if (!kept)
  {
    m_kept->keep(Kept::Label_pictures{text, type, collision, s, mouse, m, group, text_image, back});
    ready_copy(*back, label.back_copy);
    if (text_image)
      ready_copy(*text_image, label.id_copy);
  }
}

void Labels::ready_copy(const Image& piece, const std::string& name)
{
  if (m_kept->under_key<Kept::Copy>(name))
    return;
  auto copy = std::make_shared<Image>(name, "image", piece);
  m_kept->keep(Kept::Copy{copy, std::make_shared<Component::Variable>(name, "position", nullptr)});
  m_kept->keep(Kept::Fade{
    std::make_shared<Component::GUI_image_animation>(name, "animation", 0, 0, copy, 1, 1, 0, 0, true)});
}

int Labels::margin_of(Label_type type) const
{
  // While an item is held, a name stands farther from its text's ends.
  return m_content.request<Component::Base>("Interface", "source_object") ? 60 : margin(type);
}

Labels::Back_look Labels::back_look(std::string_view text, int text_width, Label_type type, int m, double s) const
{
  const bool mouse = input_mode() == Input_mode::mouse;
  Back_look look;
  // The caps, by the name of their picture: none where the label is open.
  if (type == Label_type::GOTO_LEFT && !mouse)
    look.left = "Goto_left";
  else if (type != Label_type::OPEN && type != Label_type::OPEN_LEFT && type != Label_type::GOTO_LEFT)
    look.left = "Left_circle";
  if (type == Label_type::GOTO_RIGHT && !mouse)
    look.right = "Goto_right";
  else if (type != Label_type::OPEN && type != Label_type::OPEN_RIGHT && type != Label_type::GOTO_RIGHT)
    look.right = "Right_circle";
  // A button is round: its caps stand apart as far as they are high, at
  // every scale alike, whatever it shows (a glyph, a letter).
  if (type == Label_type::BUTTON)
  {
    look.half = round_half(look);
    if (text_width == no_text || look.half >= 20 * int(text.size()) - 20)
      return look;
  }
  if (text_width == no_text)
    return look;
  // A button or a letter stands in the round caps; a selector's verb
  // beside its button spans its text however short, which would else lie
  // under the button.
  const bool side = type == Label_type::LEFT_SIDE || type == Label_type::RIGHT_SIDE;
  if (type == Label_type::BUTTON || (text.size() == 1 && !side))
    look.half = 20 * int(text.size()) - 20;
  else
    look.half = m + text_width / 2;
  look.half = rounded_half_width(look.half, s);
  return look;
}

int Labels::round_half(const Back_look& look) const
{
  if (!look.left || !look.right)
    return 0;
  const Image& left = *m_content.get<Image>(look.left, "image");
  const Image& right = *m_content.get<Image>(look.right, "image");
  return std::max(0, (std::max(left.height(), right.height()) - left.width() - right.width()) / 2);
}

Vector Labels::picture_size(const Back_look& look) const
{
  // A back without rectangle and caps (an open label with no text to span)
  // is a clear strip of the back's height.
  if (!look.left && look.half == 0 && !look.right)
    return Vector(1, label_back_height);
  double width = 2 * look.half;
  double height = look.half != 0 ? label_back_height : 0;
  for (const char* cap : {look.left, look.right})
    if (cap)
    {
      const Image& picture = *m_content.get<Image>(cap, "image");
      width += picture.width();
      height = std::max(height, double(picture.height()));
    }
  return Vector(width, height);
}

Vector Labels::back_size(const std::string& said, Label_type type, double scale_factor)
{
  const std::string& text = said.empty() ? said : m_kept->capital(said);
  const double s = interface_scale() * scale_factor;
  if (text.starts_with("Playstation_"))
    return picture_size(back_look(" ", m_content.get<Image>(text, "image")->width(), type, margin_of(type), s));
  const int width = text.empty() ? no_text : m_content.get<Component::Font>("Interface", "font")->width(text);
  return picture_size(back_look(text, width, type, margin_of(type), s));
}

std::shared_ptr<Image> Labels::make_back(const Label_names& label, const Back_look& look, bool button,
                                         Collision_type collision)
{
  auto cap = [&](const char* picture) { return m_content.get<Image>(picture, "image")->core(); };
  // Caps and the rectangle between them, composed once for every label
  // of the same look.
  const auto pieces = [&] {
    std::vector<Image::Core> made;
    if (look.left != nullptr)
      made.push_back(cap(look.left));
    // At full size whatever its area: the back must span the whole text.
    if (look.half != 0)
      made.push_back(Third_party::SDL::create_rectangle(2 * look.half, label_back_height, 0, 0, 0, 255, true).first);
    if (look.right != nullptr)
      made.push_back(cap(look.right));
    return made;
  };
  const int count = (look.left != nullptr) + (look.half != 0) + (look.right != nullptr);
  // A back without rectangle and caps (an open label with no text to span)
  // is a clear strip of the back's height.
  Image::Core core;
  if (count == 0)
    core = Third_party::SDL::create_rectangle(1, label_back_height, 0, 0, 0, 0).first;
  else if (count == 1 && look.half == 0)
    core = cap(look.left != nullptr ? look.left : look.right);
  else
    core = Third_party::SDL::composed(std::string(look.left != nullptr ? look.left : "") + " "
                                        + std::to_string(look.half) + " " + (look.right != nullptr ? look.right : ""),
                                      pieces);
  return m_content.set<Image>(label.back, "image", core, button ? Depth::label : Depth::panel_detail, collision);
}

void Labels::add_glyph(const Label_names& button, const std::string& member)
{
  // In the place of a letter: placed, scaled, faded and removed with it;
  // a click goes through it to the button's back, which chooses.
  auto glyph = m_content.set<Image>(button.id, "image", member, Depth::button_text, Collision_type::UNCLICKABLE, false);
  glyph->set_relative_origin(0.5, 0.5);
  glyph->set_scale(label_scale * interface_scale());
  m_content.get<Component::Group>(button.id, "group")->add(glyph);
}

std::shared_ptr<Relative> Labels::update(const Label_names& label, Label_type type, const Position_handle& anchor,
                                         double scale_factor)
{
  const std::string& id = label.id;
  const double k = interface_scale();
  const double s = scale_factor * k;
  auto text = m_content.request<Image>(id, "image");
  auto back = m_content.get<Image>(label.back, "image");

  // Placing again shows the end of any appearance at once.
  for (const std::string* entity : {&label.id, &label.back})
    if (auto running = m_content.request<Component::GUI_animation>(*entity, "animation"))
    {
      running->finalize();
      remove(*entity, "animation");
    }

  if (text)
    text->set_scale(label_scale * s);
  back->set_scale(label_scale * s);

  const Offsets offsets = hang_offsets(type, back->width(), s);
  const bool centred = type == Label_type::PLAIN || type == Label_type::BUTTON || type == Label_type::OPEN;
  if (text || centred)
    hang(id, anchor, Vector(offsets.text, 0));
  return hang(label.back, anchor, Vector(offsets.back, 0));
}

Labels::Offsets Labels::hang_offsets(Label_type type, int back_width, double s) const
{
  const double q = round(back_width * s) * half_label_scale;
  const bool mouse = input_mode() == Input_mode::mouse;
  switch (type)
  {
  case Label_type::PLAIN:
  case Label_type::BUTTON:
  case Label_type::OPEN:
    break;
  case Label_type::OPEN_LEFT:
    return {q + 5, q};
  case Label_type::OPEN_RIGHT:
    return {-q - 5, -q};
  // A verb beside its button: its back's inner end under the button, by
  // its own size, so that a verb drawn smaller than the cross's buttons
  // still holds its whole text.
  case Label_type::RIGHT_SIDE:
    return {q - 5, q - 25 * s};
  case Label_type::LEFT_SIDE:
    return {-q + 5, -q + 25 * s};
  case Label_type::GOTO_LEFT:
    return {mouse ? q : q + 30 * s, q};
  case Label_type::GOTO_RIGHT:
    return {mouse ? -q : -q - 30 * s, -q};
  }
  return {0, 0};
}

std::shared_ptr<Component::Functional_position>
Labels::wriggly_position(const std::string& id, const std::string& component, const Position_handle& base,
                         const Vector& offset, Button_orientation orientation, bool store, bool independent_phase)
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
  if (!store)
    return std::make_shared<Component::Functional_position>(id, component, function, id, true);
  // One made before of the same wriggle and no longer stored: the same
  // function, unpinned. What still hangs on it (a fading copy) reads the
  // same points from it.
  const Kept::Wriggle wanted{nullptr, base, clock, offset, unit, phase, amplitude, vertical, independent_phase};
  std::shared_ptr<Component::Functional_position> position;
  if (auto* same = m_kept->used_again<Kept::Wriggle>(id, [&](const Kept::Wriggle& kept) {
        return kept.position->component() == component && kept.same_as(wanted);
      }))
  {
    position = same->position;
    position->set(Point::invalid());
  }
  else
  {
    position = std::make_shared<Component::Functional_position>(id, component, function, id, true);
    Kept::Wriggle made = wanted;
    made.position = position;
    m_kept->keep(std::move(made));
  }
  m_content.set(position);
  return position;
}

std::shared_ptr<Relative> Labels::hang(const std::string& entity, const Position_handle& anchor, const Vector& offset)
{
  std::shared_ptr<Relative> part;
  if (auto* same = m_kept->used_again<Kept::Hang>(entity))
  {
    part = same->position;
    part->hang_on(anchor, offset, 1.0);
  }
  else
  {
    part = std::make_shared<Relative>(entity, "position", anchor, offset, 1.0);
    m_kept->keep(Kept::Hang{part});
  }
  m_content.set(part);
  return part;
}

void Labels::highlight(const std::string& id, std::uint8_t highlight)
{
  if (auto image = m_content.request<Image>(id, "image"))
    image->set_highlight(highlight);
}

std::shared_ptr<Component::GUI_image_animation>
Labels::fade_image(const std::shared_ptr<Image>& image, double start, double end, double from_scale, double to_scale,
                   std::uint8_t from_alpha, std::uint8_t to_alpha, bool remove_after)
{
  // The store holds the running fades; the one of this image, running or
  // ended, is started again.
  std::shared_ptr<Component::GUI_image_animation> fade;
  if (auto* same = m_kept->under_key<Kept::Fade>(image->entity()))
  {
    fade = same->fade;
    fade->restart(image, start, end, from_scale, to_scale, from_alpha, to_alpha, remove_after);
  }
  else
  {
    fade = std::make_shared<Component::GUI_image_animation>(image->entity(), "animation", start, end, image,
                                                            from_scale, to_scale, from_alpha, to_alpha,
                                                            remove_after);
    m_kept->keep(Kept::Fade{fade});
  }
  m_content.set(fade);
  return fade;
}

std::shared_ptr<Image> Labels::fading_copy(const Image& image, const Position_handle& position,
                                           const std::string& name)
{
  // The store holds the copies fading now; the one of this name, fading or
  // faded, takes the picture again.
  Kept::Copy copy;
  if (auto* same = m_kept->under_key<Kept::Copy>(name))
  {
    same->image->look_like(image);
    same->place->set(position);
    copy = *same;
  }
  else
  {
    copy = Kept::Copy{std::make_shared<Image>(name, "image", image),
                      std::make_shared<Component::Variable>(name, "position", position)};
    m_kept->keep(copy);
  }
  // Only a picture: a click goes through it to what is shown now.
  copy.image->set_collision(Collision_type::UNCLICKABLE);
  m_content.set(copy.image);
  m_content.set(copy.place);
  return copy.image;
}

void Labels::erase(const Label_names& label, bool fade)
{
  auto group = m_content.request<Component::Group>(label.id, "group");
  if (!group)
    return;
  remove(label.id, "global_position", true);
  const double t = fade ? now() : 0;
  group->apply([&](const std::shared_ptr<Image>& image) {
    const std::string& e = image->entity();
    if (!fade)
    {
      remove(e, "image");
      return;
    }
    // A copy fades out on the same anchor; the animation system removes it.
    const std::string& name = e == label.back ? label.back_copy : e == label.star ? label.star_copy : label.id_copy;
    const std::shared_ptr<Image> copy = fading_copy(*image, m_content.get<Component::Position>(e, "position"), name);
    // A copy taken again while it fades is listed once.
    if (std::none_of(m_fading.begin(), m_fading.end(), [&](const Fading& listed) { return listed.copy == copy; }))
      m_fading.push_back({copy, &label});
    remove(e, "position");
    remove(e, "image");
    fade_image(copy, t, t + motion_seconds, copy->scale(), copy->scale(), copy->alpha(), 0, true);
  });
  remove(label.id, "group");
}

void Labels::animate(const Label_names& label, Animation_style style, bool button, const Point& point)
{
  using Image_animation = Component::GUI_image_animation;
  using Position_animation = Component::GUI_position_animation;
  if (style == Animation_style::NONE)
    return;
  const double t = now();
  const double t1 = t + motion_seconds;
  const double k = interface_scale();
  auto back = m_content.get<Image>(label.back, "image");

  if (button)
  {
    if (style != Animation_style::POP)
      return;
    // The button glides out from near the centre while it grows.
    const std::uint8_t a = back->alpha();
    auto anchor = m_content.get<Component::Position>(label.id, "global_position");
    m_content.set<Position_animation>(label.id, "animation", t, t1, anchor, point, false);
    m_content.set<Image_animation>(label.back, "animation", t, t1, back, 0.177 * k, label_scale * k, a, a, false);
    if (auto text = m_content.request<Image>(label.id, "image"))
      m_content.set<Image_animation>(label.text_growth, "animation", t, t1, text, 0.177 * k, label_scale * k, 0, a,
                                     false);
    return;
  }

  auto text = m_content.get<Image>(label.id, "image");
  if (style == Animation_style::ZOOM)
    return zoom(label, Label_type::PLAIN);
  const double b = back->scale();
  fade_image(back, t, t1, b, b, 0, back->alpha(), false);
  if (style == Animation_style::POP)
  {
    fade_image(text, t, t1, 0.05, b, 0, 255, false);
    return;
  }
  const std::uint8_t a = text->alpha();
  fade_image(text, t, t1, b, b, 0, a, false);
  if (auto star = m_content.request<Image>(label.star, "image"))
    fade_image(star, t, t1, star->scale(), star->scale(), 0, a, false);
}

void Labels::zoom(const Label_names& label, Label_type type)
{
  using Position_animation = Component::GUI_position_animation;
  const double t = now();
  const double t1 = t + motion_seconds;
  const double k = interface_scale();
  auto back = m_content.get<Image>(label.back, "image");
  auto text = m_content.get<Image>(label.id, "image");
  // Zoom from the other look into the one the label was just placed with.
  constexpr double inactive = label_scale * inactive_label_factor;
  const bool activating = text->scale() == label_scale * k;
  const double from = activating ? inactive * k : label_scale * k;
  const double to = activating ? label_scale * k : inactive * k;
  fade_image(text, t, t1, from, to, activating ? 192 : 255, activating ? 255 : 192, false);
  fade_image(back, t, t1, from, to, back->alpha(), back->alpha(), false);

  // An exit label keeps the end on its anchor in place while it grows or
  // shrinks: its parts start shifted and glide back as the scale changes.
  if (type != Label_type::GOTO_LEFT && type != Label_type::GOTO_RIGHT)
    return;
  const double g = type == Label_type::GOTO_RIGHT ? 1 : -1;
  const double hb = g * back->width() / 2;
  const double ht = g * text->width() / 2;
  auto back_position = m_content.get<Relative>(label.back, "position");
  const Point p = back_position->value();
  back_position->set(p + Vector(hb * (to - from), 0));
  m_content.set<Position_animation>(label.back_glide, "animation", t, t1, back_position, p, false);

  auto text_position = m_content.get<Component::Position>(label.id, "position");
  const Point p2 = text_position->value();
  auto o = [&](double x) { return 2 * hb * x - 20 * x - round(ht * x); };
  text_position->set(p2 + Vector(o(to) - o(from), 0));
  m_content.set<Position_animation>(label.text_glide, "animation", t, t1, text_position, p2, false);
}

void Labels::let_go_of_ended()
{
  m_kept->let_go_of_ended();
}

void Labels::cut_fades_under_texts(Layout_pass& pass, const View& view)
{
  if (m_fading.empty())
    return;
  std::vector<const Label_names*>& cut = m_cut;
  cut.clear();
  std::erase_if(m_fading, [&](const Fading& fading) {
    const std::string& entity = fading.copy->entity();
    auto image = m_content.request<Image>(entity, "image");
    auto at = m_content.request<Component::Position>(entity, "position");
    if (image != fading.copy || !at)
      return true;
    if (!pass.clear_of_texts(drawn_box(*image, *at, view)))
      cut.push_back(fading.label);
    return false;
  });
  if (cut.empty())
    return;
  // All the label's copies go together: an exit's name never fades on
  // without its arrow.
  std::erase_if(m_fading, [&](const Fading& fading) {
    if (std::find(cut.begin(), cut.end(), fading.label) == cut.end())
      return false;
    const std::string& entity = fading.copy->entity();
    remove(entity, "animation", true);
    remove(entity, "position", true);
    remove(entity, "image", true);
    return true;
  });
}

} // namespace Tavlin::System
