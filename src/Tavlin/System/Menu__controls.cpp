// The controls menu: how to play with the device in use and, with a
// controller, the labels and the confirm button of the pad.
#include <Tavlin/System/Menu.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Menu_measures.hpp>
#include <Tavlin/Utils/gamepad.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;

namespace
{
constexpr std::size_t longest_pad_name = 20;
// From the text's left edge to the panel's right edge, less a margin.
constexpr double controls_text_room = menu_panel_width - menu_bar_text_margin - menu_text_margin;
constexpr double controls_text_y = 135;
constexpr double first_setting_top = 590;
constexpr double ok_top = menu_ok_top;

// The name cut after its first characters, never inside a character's bytes.
std::string shortened(const std::string& name)
{
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size(); ++i)
  {
    const bool starts_character = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
    if (starts_character && characters++ == longest_pad_name)
      return name.substr(0, i) + "...";
  }
  return name;
}

// A table's columns stand this far apart; groups are parted by this share
// of a line; a key over what it does leaves what it does indented so.
constexpr double column_gap = 40;
constexpr double group_gap = 0.6;
constexpr double stacked_indent = 24;
// The share of its scale under which a table in two columns reads too
// small, so that each key stands over what it does instead.
constexpr double least_column_share = 0.8;

// A line of a controls text written as a table: "key<TAB>what it does", a
// heading (a line without a tab), or an empty line between two groups.
struct Table_line
{
  std::string key;
  std::string what;
  bool heading = false;
};

std::vector<Table_line> table_lines(const std::string& text)
{
  std::vector<Table_line> lines;
  std::size_t start = 0;
  while (start <= text.size())
  {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (const std::size_t tab = line.find('\t'); tab != std::string::npos)
      lines.push_back({line.substr(0, tab), line.substr(tab + 1)});
    else
      lines.push_back({"", line, !line.empty()});
    start = end + 1;
  }
  return lines;
}

// The table laid out: every cell on one line of its own, where it stands
// under the table's top-left corner, and the scale all are drawn at.
struct Table
{
  struct Cell
  {
    const Component::Font* font;
    const std::string* colour;
    std::string text;
    Point at;
  };
  std::vector<Cell> cells;
  double scale = 0;
  // Whether each key stands over what it does.
  bool stacked = false;
};

// How a table is arranged: its keys in a column as wide as the widest of
// them and what they do beside it; else, where that would be too small to
// read, each key over what it does. Every cell keeps to one line: the
// scale is the largest at which the widest line keeps to the room and all
// lines to the height, found from their sizes, never by trying.
Table lay_out(const std::vector<Table_line>& lines, const Component::Font& bold,
              const Component::Font& light, const std::string& heading_colour, double scale,
              double room, double height)
{
  static const std::string white = "FFFFFF";
  // Widths and heights at the fonts' own size.
  const double key_height = bold.line_skip();
  const double what_height = light.line_skip();
  double widest_key = 1;
  double widest_what = 1;
  double widest_line = 1;
  double rows = 0;
  double others = 0;
  for (const Table_line& line : lines)
  {
    if (!line.key.empty())
    {
      widest_key = std::max(widest_key, double(bold.width(line.key)));
      widest_what = std::max(widest_what, double(light.width(line.what)));
      rows += 1;
    }
    else if (line.heading)
    {
      widest_line = std::max(widest_line, double(bold.width(line.what)));
      others += key_height;
    }
    else
    {
      widest_line = std::max(widest_line, double(light.width(line.what)));
      others += (line.what.empty() ? group_gap : 1) * what_height;
    }
  }
  auto largest = [&](double widest_row, double row_room, double tall) {
    return std::min({scale, row_room / widest_row, room / widest_line, height / tall});
  };
  const double beside
    = largest(widest_key + widest_what, room - column_gap, rows * std::max(key_height, what_height) + others);
  const double over = std::min(largest(widest_what, room - stacked_indent, rows * (key_height + what_height) + others),
                               room / widest_key);
  Table table;
  table.stacked = beside < scale * least_column_share && over > beside;
  const double k = table.stacked ? over : beside;
  table.scale = k;
  const double what_x = table.stacked ? stacked_indent : widest_key * k + column_gap;
  double y = 0;
  auto cell = [&](const Component::Font& font, const std::string& colour, const std::string& text, double x) {
    table.cells.push_back({&font, &colour, text, Point(x, y)});
  };
  for (const Table_line& line : lines)
  {
    if (line.heading)
    {
      cell(bold, heading_colour, line.what, 0);
      y += key_height * k;
    }
    else if (line.key.empty())
    {
      if (!line.what.empty())
        cell(light, white, line.what, 0);
      y += (line.what.empty() ? group_gap : 1) * what_height * k;
    }
    else if (table.stacked)
    {
      cell(bold, white, line.key, 0);
      y += key_height * k;
      cell(light, white, line.what, what_x);
      y += what_height * k;
    }
    else
    {
      cell(bold, white, line.key, 0);
      cell(light, white, line.what, what_x);
      y += std::max(key_height, what_height) * k;
    }
  }
  return table;
}

const char* style_value(Gamepad_labels labels)
{
  switch (labels)
  {
  case Gamepad_labels::XBOX: return "Xbox";
  case Gamepad_labels::NINTENDO: return "Nintendo";
  case Gamepad_labels::PLAYSTATION: return "Playstation";
  default: return "Empty";
  }
}
} // namespace

void Menu::init_controls_menu()
{
  // A row of the old tree may be reused or dropped by the new one: none may
  // stay on, over the game or over the menu of another device.
  if (auto old = m_content.request<Component::Menu>("Controls", "menu"))
    old->hide();

  const Input_mode mode = m_content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
  const bool gamepad = mode == Input_mode::gamepad;
  auto tree = new_menu("Controls", gamepad ? 5 : 3);
  make_text_menu_title((*tree)[0], "Controls");
  auto reference = m_content.get<Component::Position>("Menu", "reference");
  auto font = m_content.get<Component::Font>("Interface", "light_font");

  const std::string text = locale_get(mode == Input_mode::mouse         ? "Controls_mouse"
                                      : mode == Input_mode::touchscreen ? "Controls_touchscreen"
                                                                        : "Controls_gamepad",
                                      "text");
  // The text keeps above the pad's setting rows, or the Ok row.
  const double height = (gamepad ? first_setting_top : ok_top) - controls_text_y;
  std::optional<Gamepad_info> pad;
  std::string pad_line;
  if (auto id = m_content.request<Text>("Gamepad", "id"); id && gamepad)
  {
    pad = m_content.value<Component::Simple<Gamepad_info>>(id->value(), "gamepad");
    pad_line = shortened(pad->name) + " (" + pad->id + ")";
  }
  auto place = [&](const std::shared_ptr<Component::Image>& image, const std::string& entity,
                   Node node, const Point& at) {
    m_content.set(image);
    image->z() = Depth::menu_text;
    image->on() = false;
    image->set_relative_origin(0, 0);
    image->set_collision(Collision_type::UNCLICKABLE);
    node.init(image, m_content.set<Component::Relative_position>(
                       entity, "position", reference, Vector(menu_bar_text_margin + at.x(), controls_text_y + at.y()), 1.0));
  };
  if (text.find('\t') == std::string::npos)
  {
    Fit_row row{{{font.get(), text, 0.4, controls_text_room, std::size_t(-1)}}, height};
    // A controller's name may be long: its line, after a blank one, is the
    // one cut short.
    if (pad)
      row.texts.push_back({font.get(), " \n" + pad_line, 0.4, controls_text_room, 2});
    place(fitted_text("Controls_text", row, m_observer), "Controls_text", (*tree)[1], Point(0, 0));
  }
  else
  {
    // Written as a table: its groups apart, the keys in a column of their
    // own, the controller's name below.
    std::vector<Table_line> lines = table_lines(text);
    if (pad)
    {
      lines.push_back({});
      lines.push_back({"", pad_line});
    }
    const auto bold = m_content.get<Component::Font>("Interface", "font");
    // The game's own colour for the headings.
    const std::string& heading_colour = m_content.value<Text>("Menu", "heading_color");
    // A table may run towards the edge of a panel wider than the menus'
    // rows, keeping clear of the frame drawn inside that edge.
    const auto panel = m_content.get<Component::Image>("Menu_background", "image");
    const double room
      = std::max(controls_text_room, controls_text_room + (panel->width() * panel->scale() - menu_panel_width) / 2
                                       - menu_bar_text_margin);
    const Table table = lay_out(lines, *bold, *font, heading_colour, 0.4, room, height);
    (*tree)[1].split(Component::Split_direction::VERTICAL, table.cells.size());
    for (std::size_t i = 0; i < table.cells.size(); ++i)
    {
      const Table::Cell& cell = table.cells[i];
      const std::string entity = "Controls_text_" + std::to_string(i);
      auto image = std::make_shared<Component::Image>(entity, "image", *cell.font, *cell.colour, cell.text, false);
      image->set_scale(table.scale);
      place(image, entity, (*tree)[1][i], cell.at);
    }
  }

  if (gamepad)
  {
    const std::array<std::string, 2> rows{"Gamepad_style", "Gamepad_orient"};
    const double share = settings_share(rows);
    make_settings_item((*tree)[2], rows[0], 595, share);
    make_settings_item((*tree)[3], rows[1], 710, share);
    if (pad)
    {
      tree->update_setting("Gamepad_style", style_value(pad->labels));
      tree->update_setting("Gamepad_orient", pad->ok_down ? "Ok_down" : "Ok_right");
    }
  }
  make_oknotok_item((*tree)[gamepad ? 4 : 2], true);
}

} // namespace Tavlin::System
