// The rows of the menus: exit entries, titles, body texts, the Ok and
// Cancel buttons, the support link and the bars of list rows. Everything is
// placed on Menu:reference and made switched off; the menu system's frame
// switches on what the current menu shows.
#include <Tavlin/System/Menu.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Menu_measures.hpp>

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
// Row titles and lower lines never grow wider than this on screen.
constexpr double widest_row_text = 415;
// Where a row's texts start, and where its left arrow stands.
constexpr double row_text_x = 35;
constexpr double left_arrow_x = 385;
constexpr double exit_text_x = 150;
// A list row's texts stand as one block centred on its bar, which runs
// from 5 pixels above the row to 105 below it; the block has the height of
// two title lines and the lower line at 70 % of their size.
constexpr double list_row_middle = 50;
constexpr double list_row_height = 96;
// A setting's title stands above its value and arrows, which share a line.
constexpr double setting_title_y = 26;
// A text box runs from its first line down to the Ok row.
constexpr double box_top = 220;
constexpr double box_bottom = menu_ok_top;
// A box without a title starts where a title would.
constexpr double untitled_box_top = 60;

void make_decoration(Image& image, int z)
{
  image.z() = z;
  image.on() = false;
  image.set_relative_origin(0.5, 0.5);
  image.set_collision(Collision_type::UNCLICKABLE);
}

// A text of a row: drawn above the bars, never clicked, off until shown.
void make_row_text(Image& image, double origin_y)
{
  image.z() = Depth::menu_text;
  image.on() = false;
  image.set_relative_origin(0, origin_y);
  image.set_collision(Collision_type::UNCLICKABLE);
}
} // namespace

Menu::Fit Menu::exit_fit(const std::string& text) const
{
  return {m_content.get<Component::Font>("Interface", "font").get(), text, 0.5,
          menu_panel_width - exit_text_x - menu_bar_text_margin, 1};
}

Menu::Fit Menu::title_fit(const std::string& suffix, const std::string& text) const
{
  // A setting's title has one line; a list row's title may take two.
  return {m_content.get<Component::Font>("Interface", "font").get(), text, 0.5, widest_row_text,
          std::size_t(suffix == "setting" ? 1 : 2)};
}

Menu::Fit Menu::subtitle_fit(const std::string& text) const
{
  return {m_content.get<Component::Font>("Interface", "light_font").get(), text, 0.45,
          widest_row_text, 1};
}

Menu::Fit Menu::value_fit(const std::string& text) const
{
  return {m_content.get<Component::Font>("Interface", "light_font").get(), text, 0.45,
          setting_text_room(), 1};
}

Menu::Fit_row Menu::list_row_fit(const std::string& title, const std::string& subtitle) const
{
  return {{title_fit("slot", title), subtitle_fit(subtitle)}, list_row_height};
}

double Menu::setting_text_room() const
{
  auto arrow = m_content.get<Image>("Menu_left_arrow", "image");
  return left_arrow_x - arrow->width() * arrow->scale() * 0.5 - menu_text_margin - row_text_x;
}

void Menu::make_exit_menu_item(Node node, const std::string& id, int y, double share)
{
  auto reference = m_content.get<Position>("Menu", "reference");
  if (id == "Menu_logo")
  {
    auto logo = m_content.get<Image>("Menu_logo", "image");
    logo->z() = Depth::menu_text;
    logo->on() = false;
    logo->set_relative_origin(0.5, 0.5);
    node.init(logo, m_content.set<Relative>("Menu_logo", "position", reference,
                                            Vector(240, y), 1.0));
    return;
  }
  auto text = interface_text(id);
  node.split(Split_direction::SINGLE_CHILD, 1);
  Node row = node[0];
  row.split(Split_direction::HORIZONTAL, 2);
  auto icon = m_content.get<Image>(id + "_icon", "image");

  auto label = m_content.request<Image>("Exit_" + id, "image");
  std::shared_ptr<Position> label_position;
  std::shared_ptr<Position> icon_position;
  if (!label)
  {
    label = fitted_text("Exit_" + id, {{exit_fit(locale(text->value()))}}, share, m_observer);
    m_content.set(label);
    make_row_text(*label, 0.5);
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
    button->z() = Depth::menu_button;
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
  const Fit fit{m_content.get<Component::Font>("Interface", "font").get(),
                locale(interface_text(id)->value()), 0.75, menu_panel_width - 2 * menu_text_margin, 1};
  auto title = fitted_text("Title_" + id, {{fit}}, m_observer);
  // Titles are shared between menus (Save titles three of them): the one
  // stored stays while its text does, so that every tree holding it shows
  // a picture that is still in the store.
  auto stored = m_content.request<Image>("Title_" + id, "image");
  if (stored && stored->core() == title->core())
    title = stored;
  else
  {
    make_decoration(*title, Depth::menu_text);
    m_content.set(title);
  }
  node.init(title, m_content.set<Relative>("Title_" + id, "position", reference,
                                           Vector(240, 90), 1.0));
}

void Menu::make_text_menu_text(Node node, const std::string& id, bool translated, bool untitled)
{
  auto reference = m_content.get<Position>("Menu", "reference");
  auto font = m_content.get<Component::Font>("Interface", "light_font");
  // A conditional text names its lines after the entity it selects.
  auto text = interface_text(id);
  const std::string& entity = text->entity();
  const Fit fit{font.get(), translated ? text->value() : locale(text->value()), 0.5,
                menu_panel_width - row_text_x - menu_text_margin, std::size_t(-1)};
  // A box without a title has the title's room too, its lines in its middle.
  const double top = untitled ? untitled_box_top : box_top;
  const Fit_row box{{fit}, box_bottom - top};
  const double share = whole_lines_share(fit, fitting_share({box}));
  const std::vector<std::string> lines = fitted_lines(box, share, m_observer).front();
  const double scale = fit.scale * share;
  const double line_height = font->line_skip() * scale;
  const double first
    = untitled ? top + std::max(0.0, (box_bottom - top - double(lines.size()) * line_height) / 2) : top;
  node.split(Split_direction::VERTICAL, lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    const std::string name = entity + "_" + std::to_string(i);
    auto line = m_content.set<Image>(name, "image", *font, "FFFFFF", lines[i], false);
    line->set_scale(scale);
    make_row_text(*line, 0);
    const double y = first + double(i) * line_height;
    node[i].init(line, m_content.set<Relative>(name, "position", reference, Vector(row_text_x, y), 1.0));
  }
}

void Menu::make_oknotok_item(Node node, bool ok_alone)
{
  if (!m_content.request<Image>("Ok_alone_icon", "image"))
  {
    auto reference = m_content.get<Position>("Menu", "reference");
    auto button = [&](const std::string& entity, int width, const std::shared_ptr<Position>& on) {
      auto image = m_content.set<Image>(entity, "image", width, 50, 0, 0, 0, 64);
      image->z() = Depth::menu_button;
      image->set_relative_origin(0.5, 0.5);
      image->on() = false;
      m_content.set<Relative>(entity, "position", on, Vector(0, 0), 1.0);
    };
    auto ok = m_content.get<Image>("Ok_icon", "image");
    make_decoration(*ok, Depth::menu_text);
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
    make_decoration(*cancel, Depth::menu_text);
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
  bar->z() = Depth::menu_button;
  bar->set_relative_origin(0.5, 0.5);
  bar->on() = false;
  return {bar, m_content.set<Relative>(id + "_button", "position",
                                       m_content.get<Position>("Menu", "reference"), offset,
                                       1.0)};
}

Menu::Part Menu::make_settings_title(const std::string& id, const std::string& suffix, int y,
                                     const std::string& text, double share)
{
  auto reference = m_content.get<Position>("Menu", "reference");
  const std::string name = id + "_" + suffix;
  if (auto image = m_content.request<Image>(id, "image"))
    return {image, m_content.get<Position>(name, "position")};
  const bool setting = suffix == "setting";
  auto title = fitted_text(name, {{title_fit(suffix, text)}}, share, m_observer);
  m_content.set(title);
  make_row_text(*title, setting ? 0.5 : 0);
  // A list row's title is placed with its lower line (make_list_row).
  const Vector offset(row_text_x, y + (setting ? setting_title_y : 0));
  return {title, m_content.set<Relative>(name, "position", reference, offset, 1.0)};
}

Menu::Part Menu::make_settings_subtitle(const std::string& id, const std::string& suffix, int y,
                                        const std::string& text, double share)
{
  auto reference = m_content.get<Position>("Menu", "reference");
  const std::string name = id + "_" + suffix;
  // Placed with its title (make_list_row); a phone number is made once.
  if (auto number = m_content.request<Image>(id + "_number", "image"))
    return {number, m_content.get<Relative>(name, "position")};
  auto subtitle = fitted_text(name, {{subtitle_fit(text)}}, share, m_observer);
  m_content.set(subtitle);
  make_row_text(*subtitle, 1);
  return {subtitle, m_content.set<Relative>(name, "position", reference, Vector(row_text_x, y), 1.0)};
}

void Menu::make_list_row(Node node, const std::string& id, int y, const List_texts& texts,
                         double share)
{
  const auto [bar, bar_position] = make_settings_button(id, y);
  node.init(bar, bar_position);
  m_content.set<Text>(id, "effect", id);
  node.split(Split_direction::VERTICAL, 2);
  const auto [title, title_position]
    = make_settings_title(id, texts.title_suffix, y, texts.title, share);
  node[0].init(title, title_position);
  const auto [lower, lower_position]
    = make_settings_subtitle(id, texts.lower_suffix, y, texts.lower, share);
  node[1].init(lower, lower_position);

  // The title's lines and the lower line read as one block, centred on the
  // bar: apart from the rows above and below, whatever lines the title has.
  const double title_height = title->height() * title->scale();
  const double block = title_height + lower->height() * lower->scale();
  const double top = y + list_row_middle - block / 2;
  Component::cast<Relative>(title_position)->set(Vector(row_text_x, top));
  Component::cast<Relative>(lower_position)->set(Vector(row_text_x, top + block));
}

} // namespace Tavlin::System
