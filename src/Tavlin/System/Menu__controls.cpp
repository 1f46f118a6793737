// The controls menu: how to play with the device in use and, with a
// controller, the labels and the confirm button of the pad.
#include <Tavlin/System/Menu.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/gamepad.hpp>

#include <array>
#include <optional>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;

namespace
{
constexpr int text_depth = 1000008;
constexpr std::size_t longest_pad_name = 20;
// From the text's left edge at x = 28 to the 480-pixel panel's right edge, less a margin.
constexpr double controls_text_room = 480 - 28 - 20;
constexpr double controls_text_y = 135;
constexpr double first_setting_top = 590;
constexpr double ok_top = 813;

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
  Fit_row row{{{font.get(), text, 0.4, controls_text_room, std::size_t(-1)}},
              (gamepad ? first_setting_top : ok_top) - controls_text_y};
  std::optional<Gamepad_info> pad;
  // A controller's name may be long: its line, after a blank one, is the
  // one cut short.
  if (auto id = m_content.request<Text>("Gamepad", "id"); id && gamepad)
  {
    pad = m_content.value<Component::Simple<Gamepad_info>>(id->value(), "gamepad");
    row.texts.push_back(
      {font.get(), " \n" + shortened(pad->name) + " (" + pad->id + ")", 0.4, controls_text_room, 2});
  }
  auto image = fitted_text("Controls_text", row);
  m_content.set(image);
  image->z() = text_depth;
  image->on() = false;
  image->set_relative_origin(0, 0);
  image->set_collision(Collision_type::UNCLICKABLE);
  (*tree)[1].init(image, m_content.set<Component::Relative_position>(
                           "Controls_text", "position", reference, Vector(28, controls_text_y), 1.0));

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
