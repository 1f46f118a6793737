// The pictures and drawn texts that differ by language.
#include <Tavlin/Files/Localised_pictures.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Screen_measures.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <vector>

namespace Tavlin::Files
{

using Text = Component::Simple<std::string>;
using Text_conditional = Component::Simple_conditional<std::string>;

namespace
{
// What a drawn text keeps from the screen's edges.
constexpr double drawn_text_margin = 24;

// A text drawn from a point of the screen, kept inside it: one wider than
// the screen is wrapped at its spaces (and shrunk, should a word still be
// too wide or its lines too many); one that would pass an edge from its
// point is drawn further in. The image is not stored.
std::shared_ptr<Component::Image> text_on_screen(const std::string& id, const Component::Font& font,
                                                 const std::string& colour, const std::string& text,
                                                 const Point& at)
{
  const double room_x = screen_width - 2 * drawn_text_margin;
  const double room_y = screen_height - 2 * drawn_text_margin;
  auto image = std::make_shared<Component::Image>(id, "image", font, colour, text, false);
  if (image->width() * dialog_text_scale > room_x)
  {
    const std::string lines = joined(font.wrapped(text, room_x / dialog_text_scale), "\n");
    image = std::make_shared<Component::Image>(id, "image", font, colour, lines, false);
  }
  const double scale
    = std::min({dialog_text_scale, room_x / image->width(), room_y / image->height()});
  image->set_scale(scale);
  // Where the text starts on the screen, moved in from its point.
  auto start = [](double from, double size, double screen) {
    return std::max(drawn_text_margin, std::min(from, screen - drawn_text_margin - size));
  };
  const double left = start(at.x(), image->width() * scale, screen_width);
  const double top = start(at.y(), image->height() * scale, screen_height);
  image->origin() = Point((at.x() - left) / scale, (at.y() - top) / scale);
  return image;
}

} // namespace

std::shared_ptr<Text> current_locale(const Content& content)
{
  auto current = content.get<Text>(GAME_CURRENT_LOCALE);
  check(current, "Cannot find Game:current_locale");
  return current;
}

void Localised_pictures::create_locale_dependent_text(const std::string& id,
                                           std::shared_ptr<Component::Font> font,
                                           const std::string& colour, const std::string& text,
                                           int z, std::optional<Point> at)
{
  const std::vector<std::string> declared
    = m_content.value<Component::Vector>("Game", "available_locales");
  auto make = [&](const std::string& line) {
    std::shared_ptr<Component::Image> image;
    if (at)
      image = text_on_screen(id, *font, colour, line, *at);
    else
    {
      image = std::make_shared<Component::Image>(id, "image", *font, colour, line, false);
      image->set_scale(dialog_text_scale);
    }
    image->z() = z;
    image->set_collision(Collision_type::UNCLICKABLE);
    image->on() = false;
    return image;
  };
  if (declared.size() == 1)
  {
    m_content.set(make(text));
    return;
  }
  auto current = current_locale(m_content);
  const std::string in_use = current->value();
  auto images = m_content.set<Text_conditional>(id, "image", current);
  // The translation follows Game:current_locale, so each language is
  // selected in turn while its image is rendered.
  for (const auto& id_of_locale : declared)
  {
    current->set(id_of_locale);
    images->add(id_of_locale, make(locale(text)));
  }
  current->set(in_use);
}

std::shared_ptr<Component::Base> Localised_pictures::load_locale_dependent_image(
  const std::string& entity, const std::string& component, const std::string& file,
  const std::function<std::shared_ptr<Component::Image>(const std::string&)>& make, bool store)
{
  std::shared_ptr<Component::Image> picture = make(file);
  const std::vector<std::string> declared
    = m_content.value<Component::Vector>("Game", "available_locales");
  auto plain = [&]() -> std::shared_ptr<Component::Base> {
    auto copy = std::make_shared<Component::Image>(entity, component, *picture);
    if (store)
      m_content.set(copy);
    return copy;
  };
  if (declared.size() == 1)
    return plain();

  auto pictures = std::make_shared<Text_conditional>(entity, component, current_locale(m_content));
  pictures->add(declared.front(), picture);
  // images/x/name.png has the variant images/x/name.<locale>.png.
  const std::string stem = file.substr(0, file.size() - std::min<std::size_t>(3, file.size()));
  for (std::size_t i = 1; i < declared.size(); ++i)
  {
    const std::string variant = stem + declared[i] + ".png";
    // A picture is localised for every language or for none.
    if (!Packaged_asset_manager::exists(variant))
      return plain();
    pictures->add(declared[i], make(variant));
  }
  if (store)
    m_content.set(pictures);
  return pictures;
}

} // namespace Tavlin::Files
