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
#include <Tavlin/Utils/string.hpp>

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

// A table's columns: the keys take at least the least share of the room
// beside texts on one line, at most the most beside texts that wrap, and
// stand this far from what they do; groups are parted by this share of a
// line.
constexpr double least_key_share = 0.3;
constexpr double most_key_share = 0.45;
constexpr double column_gap = 40;
constexpr double group_gap = 0.6;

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

// The table at one share of its scale: every cell's lines, where it stands
// under the table's top-left corner, and whether all keep to their widths
// and to the height.
struct Table
{
  struct Cell
  {
    const Component::Font* font;
    const std::string* colour;
    std::vector<std::string> lines;
    Point at;
  };
  std::vector<Cell> cells;
  double scale = 0;
  bool fits = true;
};

// What may go on several lines in a table: nothing (each key and what it
// does on one line), the keys, or the texts beside them.
enum class Wrapping
{
  none,
  keys,
  texts,
};

Table lay_out(const std::vector<Table_line>& lines, const Component::Font& bold,
              const Component::Font& light, const std::string& heading_colour, double scale,
              double room, double height, Wrapping wrapping)
{
  static const std::string white = "FFFFFF";
  Table table;
  table.scale = scale;
  // Where the keys may not wrap their column is as wide as the widest key.
  // Where only they may, what a key does keeps to one line: its column is
  // as wide as the widest of them, the keys' column takes the rest, never
  // less than its least share, a long key on two lines or more. Else the
  // keys take at most their most share and the texts beside them wrap.
  double widest_key = 0;
  double widest_what = 0;
  for (const Table_line& line : lines)
    if (!line.key.empty())
    {
      widest_key = std::max(widest_key, bold.width(line.key) * scale);
      widest_what = std::max(widest_what, light.width(line.what) * scale);
    }
  const double keys_beside = room - column_gap - widest_what;
  const bool side_by_side = wrapping == Wrapping::none ? keys_beside >= widest_key
                                                       : keys_beside >= std::min(widest_key, room * least_key_share);
  const double key_room = std::min(widest_key, wrapping == Wrapping::texts ? room * most_key_share : keys_beside);
  const double what_x = key_room + column_gap;
  const double line_height = light.line_skip() * scale;
  double y = 0;
  auto cell = [&](const Component::Font& font, const std::string& colour, const std::string& text,
                  double x, double width) {
    auto wrapped = font.wrapped(text, width / scale);
    for (const std::string& part : wrapped)
      table.fits = table.fits && font.width(part) * scale <= width;
    table.cells.push_back({&font, &colour, wrapped, Point(x, y)});
    return double(wrapped.size());
  };
  for (const Table_line& line : lines)
  {
    if (line.heading)
      y += cell(bold, heading_colour, line.what, 0, room) * line_height;
    else if (line.key.empty() && line.what.empty())
      y += group_gap * line_height;
    else if (line.key.empty())
      y += cell(light, white, line.what, 0, room) * line_height;
    else
    {
      const double key_lines = cell(bold, white, line.key, 0, key_room);
      const double what_lines = cell(light, white, line.what, what_x, room - what_x);
      y += std::max(key_lines, what_lines) * line_height;
    }
  }
  table.fits = table.fits && (side_by_side || wrapping == Wrapping::texts) && y <= height;
  return table;
}

// The largest share, from the whole scale down to 70 % of it, at which the
// table keeps to its room with each key and what it does on one line;
// where none does, with the keys wrapped; then with the texts beside them
// wrapped; 70 % when none does.
Table fitted_table(const std::vector<Table_line>& lines, const Component::Font& bold,
                   const Component::Font& light, const std::string& heading_colour, double scale,
                   double room, double height)
{
  constexpr double least_share = 0.7;
  for (const Wrapping wrapping : {Wrapping::none, Wrapping::keys, Wrapping::texts})
  {
    auto at = [&](double share) {
      return lay_out(lines, bold, light, heading_colour, scale * share, room, height, wrapping);
    };
    if (Table table = at(1); table.fits)
      return table;
    if (wrapping != Wrapping::texts && !at(least_share).fits)
      continue;
    double low = least_share;
    double high = 1;
    for (int step = 0; step < 12; ++step)
    {
      const double middle = (low + high) / 2;
      (at(middle).fits ? low : high) = middle;
    }
    return at(low);
  }
  return {};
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
    const Table table
      = fitted_table(lines, *bold, *font, heading_colour, 0.4, controls_text_room, height);
    (*tree)[1].split(Component::Split_direction::VERTICAL, table.cells.size());
    for (std::size_t i = 0; i < table.cells.size(); ++i)
    {
      const Table::Cell& cell = table.cells[i];
      const std::string entity = "Controls_text_" + std::to_string(i);
      auto image = std::make_shared<Component::Image>(entity, "image", *cell.font, *cell.colour,
                                                      joined(cell.lines, "\n"), false);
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
