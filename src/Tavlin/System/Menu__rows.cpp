// The rows of the menus: exit entries, titles, body texts, the Ok and
// Cancel buttons, the support link and the bars of list rows. Everything is
// placed on Menu:reference and made switched off; the menu system's frame
// switches on what the current menu shows.
#include <Tavlin/System/Menu.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>

#include <algorithm>
#include <vector>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;
using Image = Component::Image;
using Position = Component::Position;
using Relative = Component::Relative_position;
using Component::Split_direction;

namespace
{
constexpr int button_depth = 1000007;
constexpr int text_depth = 1000008;
// Row titles and subtitles never grow wider than this on screen.
constexpr double widest_row_text = 415;
// The menu panel, from Menu:reference, and the room a text keeps to its
// edges and its neighbours.
constexpr double panel_width = 480;
constexpr double text_margin = 20;
// A text shrinks no further than this share of its scale before it is cut.
constexpr double smallest_text_share = 0.7;
// Where a row's texts start, and where its left arrow stands.
constexpr double row_text_x = 35;
constexpr double left_arrow_x = 385;
constexpr double exit_text_x = 150;

// The lines of a body text; an empty line keeps its height as a space.
std::vector<std::string> lines_of(const std::string& text)
{
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start))
    lines.push_back(text.substr(start, end - start));
  if (start < text.size() || lines.empty())
    lines.push_back(text.substr(start));
  for (std::string& line : lines)
    if (line.empty())
      line = " ";
  return lines;
}

void make_decoration(Image& image, int z)
{
  image.z() = z;
  image.on() = false;
  image.set_relative_origin(0.5, 0.5);
  image.set_collision(Collision_type::UNCLICKABLE);
}

// The lengths at which a UTF-8 text can be cut: the starts of its characters.
std::vector<std::size_t> character_starts(const std::string& text)
{
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      starts.push_back(i);
  return starts;
}
} // namespace

std::shared_ptr<Image> Menu::fitted_text(const std::string& entity, const Component::Font& font,
                                         const std::string& fixed, const std::string& text,
                                         double scale, double room) const
{
  // A text of several lines is drawn as wide as the screen: its lines are
  // measured one by one.
  auto width_of = [&](const std::string& shown) {
    double widest = 1;
    for (const std::string& line : lines_of(fixed + shown))
      widest = std::max(widest, double(Image(entity, "image", font, "FFFFFF", line, false).width()));
    return widest;
  };
  const double smallest = smallest_text_share * scale;
  std::string shown = text;
  double width = width_of(shown);
  if (width * smallest > room && !text.empty())
  {
    // The longest beginning that fits with its "…" at the smallest scale.
    auto cut = [&](std::size_t length) {
      std::string kept = text.substr(0, length);
      while (!kept.empty() && kept.back() == ' ')
        kept.pop_back();
      return kept + "\u2026";
    };
    const std::vector<std::size_t> starts = character_starts(text);
    std::size_t low = 0;
    std::size_t high = starts.size();
    while (low + 1 < high)
    {
      const std::size_t middle = (low + high) / 2;
      if (width_of(cut(starts[middle])) * smallest <= room)
        low = middle;
      else
        high = middle;
    }
    shown = cut(starts[low]);
    width = width_of(shown);
  }
  auto image = std::make_shared<Image>(entity, "image", font, "FFFFFF", fixed + shown, false);
  // Fixed lines too wide even alone shrink further: never over a neighbour.
  image->set_scale(std::min(scale, room / width));
  return image;
}

double Menu::setting_text_room() const
{
  auto arrow = m_content.get<Image>("Menu_left_arrow", "image");
  return left_arrow_x - arrow->width() * arrow->scale() * 0.5 - text_margin - row_text_x;
}

void Menu::make_exit_menu_item(Node node, const std::string& id, int y)
{
  auto reference = m_content.get<Position>("Menu", "reference");
  if (id == "Menu_logo")
  {
    auto logo = m_content.get<Image>("Menu_logo", "image");
    logo->z() = text_depth;
    logo->on() = false;
    logo->set_relative_origin(0.5, 0.5);
    node.init(logo, m_content.set<Relative>("Menu_logo", "position", reference,
                                            Vector(240, y), 1.0));
    return;
  }
  auto font = m_content.get<Component::Font>("Interface", "font");
  auto text = m_content.get<Text>(id, "text");
  node.split(Split_direction::SINGLE_CHILD, 1);
  Node row = node[0];
  row.split(Split_direction::HORIZONTAL, 2);
  auto icon = m_content.get<Image>(id + "_icon", "image");

  auto label = m_content.request<Image>("Exit_" + id, "image");
  std::shared_ptr<Position> label_position;
  std::shared_ptr<Position> icon_position;
  if (!label)
  {
    label = fitted_text("Exit_" + id, *font, "", locale(text->value()), 0.5,
                        panel_width - exit_text_x - text_margin);
    m_content.set(label);
    label->z() = text_depth;
    label->on() = false;
    label->set_relative_origin(0, 0.5);
    label->set_collision(Collision_type::UNCLICKABLE);
    label_position = m_content.set<Relative>("Exit_" + id, "position", reference,
                                             Vector(exit_text_x, y), 1.0);
    icon_position = m_content.set<Relative>(id + "_icon", "position", reference, Vector(90, y),
                                            1.0);
  }
  else
  {
    label_position = m_content.get<Position>("Exit_" + id, "position");
    icon_position = m_content.get<Position>(id + "_icon", "position");
  }
  row[0].init(icon, icon_position);
  row[1].init(label, label_position);

  auto button = m_content.request<Image>(id + "_button", "image");
  std::shared_ptr<Position> button_position;
  if (!button)
  {
    button = m_content.set<Image>(id + "_button", "image",
                                  *m_content.get<Image>("Menu_main_button", "image"));
    button->z() = button_depth;
    button->set_relative_origin(0.5, 0.5);
    button->on() = false;
    button_position
      = m_content.set<Relative>(id + "_button", "position", reference, Vector(240, y), 1.0);
  }
  else
    button_position = m_content.get<Position>(id + "_button", "position");
  node.init(button, button_position);
  m_content.set<Text>(id, "effect", id);
}

void Menu::make_text_menu_title(Node node, const std::string& id)
{
  auto reference = m_content.get<Position>("Menu", "reference");
  auto font = m_content.get<Component::Font>("Interface", "font");
  const std::string& text = locale(m_content.value<Text>(id, "text"));
  auto title = fitted_text("Title_" + id, *font, "", text, 0.75, panel_width - 2 * text_margin);
  // Titles are shared between menus (Save titles three of them): the one
  // stored stays while its text does, so that every tree holding it shows
  // a picture that is still in the store.
  auto stored = m_content.request<Image>("Title_" + id, "image");
  if (stored && stored->core() == title->core())
    title = stored;
  else
  {
    make_decoration(*title, text_depth);
    m_content.set(title);
  }
  node.init(title, m_content.set<Relative>("Title_" + id, "position", reference,
                                           Vector(240, 90), 1.0));
}

void Menu::make_text_menu_text(Node node, const std::string& id, bool translated)
{
  auto reference = m_content.get<Position>("Menu", "reference");
  auto font = m_content.get<Component::Font>("Interface", "light_font");
  // A conditional text names its lines after the entity it selects.
  auto text = m_content.get<Text>(id, "text");
  const std::string& entity = text->entity();
  const std::vector<std::string> lines = lines_of(translated ? text->value() : locale(text->value()));
  node.split(Split_direction::VERTICAL, lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    const std::string name = entity + "_" + std::to_string(i);
    auto line = fitted_text(name, *font, "", lines[i], 0.5, panel_width - row_text_x - text_margin);
    m_content.set(line);
    line->z() = text_depth;
    line->on() = false;
    line->set_relative_origin(0, 0);
    line->set_collision(Collision_type::UNCLICKABLE);
    node[i].init(line, m_content.set<Relative>(name, "position", reference,
                                               Vector(row_text_x, 220 + 35 * int(i)), 1.0));
  }
}

void Menu::make_oknotok_item(Node node, bool ok_alone)
{
  if (!m_content.request<Image>("Ok_alone_icon", "image"))
  {
    auto reference = m_content.get<Position>("Menu", "reference");
    auto button = [&](const std::string& entity, int width, const std::shared_ptr<Position>& on) {
      auto image = m_content.set<Image>(entity, "image", width, 50, 0, 0, 0, 64);
      image->z() = button_depth;
      image->set_relative_origin(0.5, 0.5);
      image->on() = false;
      m_content.set<Relative>(entity, "position", on, Vector(0, 0), 1.0);
    };
    auto ok = m_content.get<Image>("Ok_icon", "image");
    make_decoration(*ok, text_depth);
    m_content.set<Image>("Ok_alone_icon", "image", *ok);
    auto ok_position
      = m_content.set<Relative>("Ok_icon", "position", reference, Vector(120, 858), 1.0);
    auto alone_position
      = m_content.set<Relative>("Ok_alone_icon", "position", reference, Vector(240, 858), 1.0);
    button("Ok_button", 230, ok_position);
    button("Ok_alone_button", 460, alone_position);
    m_content.set<Text>("Ok", "effect", "Ok");
    m_content.set<Text>("Ok_alone", "effect", "Ok");
    auto cancel = m_content.get<Image>("Cancel_icon", "image");
    make_decoration(*cancel, text_depth);
    auto cancel_position
      = m_content.set<Relative>("Cancel_icon", "position", reference, Vector(360, 858), 1.0);
    button("Cancel_button", 230, cancel_position);
    m_content.set<Text>("Cancel", "effect", "Cancel");
  }
  auto attach = [&](Node target, const std::string& entity) {
    target.init(m_content.get<Image>(entity, "image"), m_content.get<Position>(entity, "position"));
  };
  if (ok_alone)
  {
    node.split(Split_direction::SINGLE_CHILD, 1);
    attach(node, "Ok_alone_button");
    attach(node[0], "Ok_alone_icon");
    return;
  }
  node.split(Split_direction::HORIZONTAL, 2);
  for (std::size_t i = 0; i < 2; ++i)
  {
    const std::string name = i == 0 ? "Ok" : "Cancel";
    Node half = node[i];
    half.split(Split_direction::SINGLE_CHILD, 1);
    attach(half, name + "_button");
    attach(half[0], name + "_icon");
  }
}

void Menu::make_support_item(const std::shared_ptr<Component::Menu>& menu, std::uint64_t index)
{
  Node node = (*menu)[index];
  node.split(Split_direction::SINGLE_CHILD, 1);
  auto text = m_content.get<Image>("Support_text", "image");
  std::shared_ptr<Position> text_position
    = m_content.request<Component::Absolute_position>("Support_text", "position");
  if (!text_position)
    text_position = m_content.set<Component::Absolute_position>("Support_text", "position",
                                                                Point(335, 90), true);
  node[0].init(text, text_position);
  node.init(m_content.get<Image>("Support_button", "image"),
            m_content.set<Relative>("Support_button", "position", text_position, Vector(0, 0),
                                    1.0));
  m_content.set<Text>("Support", "effect", "Support");
}

Menu::Part Menu::make_settings_button(const std::string& id, int y)
{
  const Vector offset(240, y + 50);
  if (auto bar = m_content.request<Image>(id + "_button", "image"))
  {
    // A reused bar moves to the row asked for: a row of a list moves down
    // when a new entry comes before it.
    auto position = m_content.get<Relative>(id + "_button", "position");
    position->set(offset);
    return {bar, position};
  }
  auto bar = m_content.set<Image>(id + "_button", "image",
                                  *m_content.get<Image>("Menu_settings_button", "image"));
  bar->z() = button_depth;
  bar->set_relative_origin(0.5, 0.5);
  bar->on() = false;
  return {bar, m_content.set<Relative>(id + "_button", "position",
                                       m_content.get<Position>("Menu", "reference"), offset,
                                       1.0)};
}

Menu::Part Menu::make_settings_title(const std::string& id, const std::string& suffix, int y,
                                     const std::string& text)
{
  auto reference = m_content.get<Position>("Menu", "reference");
  auto font = m_content.get<Component::Font>("Interface", "font");
  const std::string name = id + "_" + suffix;
  if (auto image = m_content.request<Image>(id, "image"))
    return {image, m_content.get<Position>(name, "position")};
  // Setting rows have arrows on the right; list rows do not.
  const double room = suffix == "setting" ? setting_text_room() : widest_row_text;
  auto title = fitted_text(name, *font, "", text, 0.5, room);
  m_content.set(title);
  title->z() = text_depth;
  title->on() = false;
  title->set_relative_origin(0, 0.5);
  title->set_collision(Collision_type::UNCLICKABLE);
  return {title,
          m_content.set<Relative>(name, "position", reference, Vector(row_text_x, y + 35), 1.0)};
}

Menu::Part Menu::make_settings_subtitle(const std::string& id, const std::string& suffix, int y,
                                        const std::string& text)
{
  auto reference = m_content.get<Position>("Menu", "reference");
  auto font = m_content.get<Component::Font>("Interface", "light_font");
  const std::string name = id + "_" + suffix;
  const Vector offset(row_text_x, y + 75);
  // A phone number is made once; it moves with its row.
  if (auto number = m_content.request<Image>(id + "_number", "image"))
  {
    auto position = m_content.get<Relative>(name, "position");
    position->set(offset);
    return {number, position};
  }
  auto subtitle = fitted_text(name, *font, "", text, 0.45, widest_row_text);
  m_content.set(subtitle);
  subtitle->z() = text_depth;
  subtitle->on() = false;
  subtitle->set_relative_origin(0, 0.5);
  subtitle->set_collision(Collision_type::UNCLICKABLE);
  return {subtitle, m_content.set<Relative>(name, "position", reference, offset, 1.0)};
}

} // namespace Tavlin::System
