// The settings: their rows, with one picture per value that the arrows step
// through, and what choosing a value does.
#include <Tavlin/System/Menu.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <map>
#include <vector>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;
using Integer = Component::Simple<int>;
using Image = Component::Image;
using Position = Component::Position;
using Relative = Component::Relative_position;

namespace
{
// A setting's value, and its arrows, below the title.
constexpr int setting_value_y = 75;

// The texts that name the values of a table of settings, in its order.
template <typename Value, std::size_t N>
std::vector<std::string> texts_of(const std::array<Value, N>& values)
{
  std::vector<std::string> texts;
  for (const Value& value : values)
    texts.emplace_back(value.text);
  return texts;
}

// A volume's steps, in percent.
std::vector<std::string> volume_texts()
{
  std::vector<std::string> texts;
  for (int step = 0; step <= Config::volume_steps; ++step)
    texts.push_back(std::to_string(step * Config::volume_step_percent));
  return texts;
}

// The values of each setting, in the order the arrows step through them;
// the language's come from the game.
const std::map<std::string, std::vector<std::string>>& value_table()
{
  static const std::map<std::string, std::vector<std::string>> table = {
    {"Fullscreen", {"Yes", "No"}},
    {"Interface_scale", texts_of(Config::interface_sizes)},
    {"Text_speed", texts_of(Config::dialog_speeds)},
    {"Music_volume", volume_texts()},
    {"Sound_volume", volume_texts()},
    {"Gamepad_style", {"Xbox", "Nintendo", "Playstation", "Empty"}},
    {"Gamepad_orient", {"Ok_right", "Ok_down"}}};
  return table;
}

bool all_digits(const std::string& text)
{
  return !text.empty()
         && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Gamepad_labels labels_of(const std::string& value)
{
  if (value == "Xbox")
    return Gamepad_labels::XBOX;
  if (value == "Nintendo")
    return Gamepad_labels::NINTENDO;
  if (value == "Playstation")
    return Gamepad_labels::PLAYSTATION;
  return Gamepad_labels::NO_LABEL;
}
} // namespace

bool Menu::setting_wraps(const std::string& id)
{
  return !contains({"Interface_scale", "Text_speed", "Music_volume", "Sound_volume"}, id);
}

std::vector<std::pair<std::string, std::string>> Menu::setting_values(const std::string& id) const
{
  std::vector<std::string> values;
  if (id == "Language")
  {
    for (const std::string& locale_id :
         m_content.value<Component::Vector>("Game", "available_locales"))
      values.push_back(m_content.value<Text>("Locale_" + locale_id, "description"));
  }
  else if (auto found = value_table().find(id); found != value_table().end())
    values = found->second;

  // A game may write the sign as its languages do ("70%", "70 %", "%70",
  // the number where {n} stands); else a space and the sign.
  const std::string percent_sign
    = m_content.request<Text>("Percent", "text") ? locale_get("Percent", "text") : " %";
  const auto percent = [&](const std::string& number) {
    const std::size_t at = percent_sign.find("{n}");
    return at == std::string::npos ? number + percent_sign : std::string(percent_sign).replace(at, 3, number);
  };
  std::vector<std::pair<std::string, std::string>> shown;
  for (const std::string& value : values)
  {
    if (m_content.request<Text>(value, "text"))
      shown.emplace_back(value, locale_get(value, "text"));
    else if (all_digits(value))
      shown.emplace_back(value, percent(value));
    else
      shown.emplace_back(value, value);
  }
  return shown;
}

double Menu::settings_share(std::span<const std::string> ids) const
{
  std::vector<Fit_row> rows;
  for (const std::string& id : ids)
  {
    rows.push_back({{title_fit("setting", locale_get(id, "text"))}});
    for (const auto& [value, shown] : setting_values(id))
      rows.push_back({{value_fit(shown)}});
  }
  return fitting_share(rows);
}

void Menu::make_settings_item(Node node, const std::string& id, int y, double share)
{
  auto reference = m_content.get<Position>("Menu", "reference");
  const auto [bar, bar_position] = make_settings_button(id, y);
  node.init(bar, bar_position);
  m_content.set<Text>(id, "effect", id);
  node.split(Component::Split_direction::HORIZONTAL, 4);

  const auto [title, title_position]
    = make_settings_title(id, "setting", y, locale_get(id, "text"), share);
  node[0].init(title, title_position);

  // Every value stands at the row's one value position, named after the
  // setting so that the tree finds the row by it; the arrows share its line.
  const int value_y = y + setting_value_y;
  auto position = m_content.set<Relative>(id, "position", reference, Vector(35, value_y), 1.0);
  Node value_node = node[1];
  bool first = true;
  for (const auto& [value, shown] : setting_values(id))
  {
    auto image = fitted_text(id + "_" + value, {{value_fit(shown)}}, share, m_observer);
    m_content.set(image);
    image->z() = Depth::menu_text;
    image->on() = false;
    image->set_relative_origin(0, 0.5);
    image->set_collision(Collision_type::UNCLICKABLE);
    m_content.set<Component::Variable>(id + "_" + value, "position", position);
    if (first)
      value_node.init(image, position);
    else
      value_node.add(image);
    first = false;
  }

  auto arrow = [&](Node target, const std::string& side, int x) {
    auto image = m_content.set<Image>(id + "_" + side + "_arrow", "image",
                                      *m_content.get<Image>("Menu_" + side + "_arrow", "image"));
    image->z() = Depth::menu_text;
    image->set_relative_origin(0.5, 0.5);
    image->set_collision(Collision_type::BOX);
    target.init(image, m_content.set<Relative>(id + "_" + side + "_arrow", "position", reference,
                                               Vector(x, value_y), 1.0));
  };
  arrow(node[2], "left", 385);
  arrow(node[3], "right", 435);
}

void Menu::apply_setting(const std::string& setting, const std::string& value)
{
  // Settings that the test input mode keeps as the configuration had them.
  const bool fixed_in_test
    = setting == "Fullscreen" || setting == "Music_volume" || setting == "Sound_volume";
  if (fixed_in_test && signal("Game", "test_input_mode"))
    return;

  if (setting == "Language")
  {
    // Changed in place: the translation tables select through this component.
    auto current = m_content.get<Text>(GAME_CURRENT_LOCALE);
    for (const std::string& id : m_content.value<Component::Vector>("Game", "available_locales"))
      if (m_content.value<Text>("Locale_" + id, "description") == value)
      {
        current->set(id);
        break;
      }
    // The player's own choice is the setting, even the command line's language.
    remove("Cmdline", "kept_locale", true);
    for (const std::string& menu : Config::menus)
      delete_menu(menu);
    // The end screen's entries are reused by name like the exit menu's.
    delete_menu("End");
    emit("Interface", "reinit");
    init();
    show_menu("Settings");
    emit("Game", "name_changed");
  }
  else if (setting == "Fullscreen")
  {
    m_content.get<Component::Boolean>("Window", "fullscreen")->set(value == "Yes");
    emit("Window", "toggle_fullscreen");
  }
  else if (setting == "Interface_scale")
  {
    auto scale = m_content.get<Integer>("Interface", "scale");
    for (const Config::Interface_size& size : Config::interface_sizes)
      if (value == size.text)
        scale->set(size.setting);
    emit("Interface", "reinit");
    emit("Interface", "force_refresh");
  }
  else if (setting == "Text_speed")
  {
    // Any other value is the fastest, as the arrows step past the last.
    const auto* chosen = std::find_if(Config::dialog_speeds.begin(), Config::dialog_speeds.end() - 1,
                                      [&](const Config::Dialog_speed& speed) { return value == speed.text; });
    m_content.set<Integer>("Dialog", "speed", chosen->speed)->mark_as_altered();
  }
  else if (setting == "Music_volume")
  {
    m_content.set<Integer>("Music", "volume", to_int(value) / Config::volume_step_percent)->mark_as_altered();
    emit("Music", "volume_changed");
  }
  else if (setting == "Sound_volume")
    m_content.set<Integer>("Sounds", "volume", to_int(value) / Config::volume_step_percent)->mark_as_altered();
  else if (setting == "Gamepad_style" || setting == "Gamepad_orient")
  {
    auto pad = m_content.request<Text>("Gamepad", "id");
    if (!pad)
      return;
    Gamepad_info info = m_content.value<Component::Simple<Gamepad_info>>(pad->value(), "gamepad");
    if (setting == "Gamepad_style")
      info.labels = labels_of(value);
    else
      info.ok_down = value == "Ok_down";
    m_content.set<Component::Simple<Gamepad_info>>(pad->value(), "gamepad", info);
    emit("Interface", "force_refresh");
  }
}

} // namespace Tavlin::System
