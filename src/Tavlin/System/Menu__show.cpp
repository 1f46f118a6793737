// Showing, hiding and deleting menus, and the menus rebuilt when shown.
#include <Tavlin/System/Menu.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/Menu_measures.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <array>
#include <vector>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;
using Integer = Component::Simple<int>;

namespace
{
// The end screen: its two entries on the panel's last rows, as low as the
// main menu's, and its text at the size of the panels' other texts, centred
// in the band between the title and the entries, so that the panel is
// filled whatever the length of the game's message.
constexpr double end_text_margin = menu_bar_text_margin;
constexpr double end_text_room = menu_panel_width - 2 * end_text_margin;
constexpr double end_text_top = 150;
constexpr double end_entries_top = 610;
constexpr int end_new_game_y = 670;
constexpr int end_quit_y = 760;
} // namespace

void Menu::show_menu(const std::string& menu)
{
  m_content.set<Text>("Game", "current_menu", menu);
  auto tree = m_content.get<Component::Menu>(menu, "menu");
  if (menu == "Settings")
  {
    const std::string& locale = m_content.value<Text>(GAME_CURRENT_LOCALE);
    tree->update_setting("Language", m_content.value<Text>("Locale_" + locale, "description"));
    tree->update_setting("Fullscreen",
                         m_content.get<Component::Boolean>("Window", "fullscreen")->value()
                           ? "Yes"
                           : "No");
    for (const Config::Dialog_speed& speed : Config::dialog_speeds)
      if (m_content.value<Integer>("Dialog", "speed") == speed.speed)
        tree->update_setting("Text_speed", speed.text);
    if (const Config::Interface_size* size = Config::interface_size_of(interface_size()))
      tree->update_setting("Interface_scale", size->text);
    tree->update_setting("Music_volume",
                         std::to_string(m_content.value<Integer>("Music", "volume") * Config::volume_step_percent));
    tree->update_setting("Sound_volume",
                         std::to_string(m_content.value<Integer>("Sounds", "volume") * Config::volume_step_percent));
  }
  else if (menu == "Message")
  {
    tree = new_menu("Message", 2);
    make_text_menu_text((*tree)[0], "Message", false, true);
    make_oknotok_item((*tree)[1], true);
  }
  else if (menu == "Phone")
    update_phone_menu();
  // A copy that shares its saves with another lists them as they are now.
  else if (menu == "Save" || menu == "Load")
    emit("Saves", "look_again");
  else if (menu == "End")
  {
    update_end_menu();
    emit("Game", "notify_end_achievements");
  }

  m_content.get<Component::Image>("Menu_background", "image")->on() = true;
  m_content.get<Component::Image>("Menu_overlay", "image")->on() = true;
  // The version is for whoever reports a fault, not for the play: a player
  // never meets it on the title page, only beside the controls, small, in
  // the panel's top corner above the title, where no text of the panel or
  // notice of the game goes.
  if (menu == "Controls" && !m_content.request<Component::Image>("Menu", "game_info"))
  {
    auto version = m_content.set<Component::Image>(
      "Game_info", "image", *m_content.get<Component::Font>("Debug", "font"), "FFFFFF",
      m_content.value<Text>("Version", "string"), false);
    version->z() = Depth::menu_text;
    version->set_relative_origin(1, 0);
    version->set_scale(0.5);
    m_content.set<Component::Relative_position>("Game_info", "position",
                                                m_content.get<Component::Position>("Menu", "reference"),
                                                Vector(menu_panel_width - menu_bar_text_margin, menu_bar_text_margin),
                                                1.0);
  }
}

void Menu::hide_menu(const std::string& menu)
{
  m_content.get<Component::Menu>(menu, "menu")->hide();
  m_content.get<Component::Image>("Menu_background", "image")->on() = false;
  m_content.get<Component::Image>("Menu_overlay", "image")->on() = false;
  remove("Game_info", "image", true);
  remove("Interface", "active_menu_item", true);
  remove("Interface", "gamepad_active_menu_item", true);
  if (menu == "Settings")
    emit("Game", "config_changed");
}

void Menu::delete_menu(const std::string& menu)
{
  m_content.get<Component::Menu>(menu, "menu")->apply([&](const auto& image) {
    std::string name = image->entity();
    // Exit rows are Exit_<id>, with the text <id>:text.
    if (contains(name, "Exit_"))
      name = name.substr(5);
    if (m_content.request<Text>(name, "text"))
      remove(image->entity(), image->component(), true);
  });
}

void Menu::update_phone_menu()
{
  if (!status()->was(Status::idle))
  {
    make_text_box("Phone", "Phone", "No_phone_allowed");
    return;
  }
  auto numbers = m_content.request<Component::Vector>("phone_numbers", "list");
  if (!numbers)
  {
    // The box of a phone without numbers, whatever an earlier opening left.
    make_text_box("Phone", "Phone", "No_number_text");
    return;
  }
  const std::vector<std::string> list = numbers->value();
  auto tree = m_content.get<Component::Menu>("Phone", "menu");
  bool up_to_date = tree->nb_children() == list.size() + 2;
  for (std::size_t k = 1; up_to_date && k <= list.size(); ++k)
  {
    Node node = (*tree)[k];
    up_to_date = node.nb_children() == 2 && node.has_image()
                 && node.image()->entity() == list[k - 1] + "_button"
                 && m_content.request<Component::Image>(node.image()->entity(),
                                                        node.image()->component())
                      == node.image();
  }
  if (up_to_date)
    return;

  // Each label is a name, a space and the number.
  std::vector<std::pair<std::string, std::string>> labels;
  std::vector<Fit_row> fits;
  for (const std::string& id : list)
  {
    const std::string label = locale_get(id, "label");
    const std::size_t space = label.rfind(' ');
    check(space != std::string::npos, "Warning: ill-formed number " + label);
    labels.emplace_back(label.substr(0, space), label.substr(space + 1));
    fits.push_back(list_row_fit(labels.back().first, labels.back().second));
  }
  const double share = fitting_share(fits);

  tree = new_menu("Phone", list.size() + 2);
  make_text_menu_title((*tree)[0], "Phone");
  for (std::size_t k = 1; k <= list.size(); ++k)
  {
    const std::string& id = list[k - 1];
    const int y = 135 + 100 * int(k - 1);
    const auto& [name, number] = labels[k - 1];
    make_list_row((*tree)[k], id, y, {"name", name, "number", number}, share);
  }
  make_oknotok_item((*tree)[list.size() + 1], true);
}

void Menu::update_end_menu()
{
  auto tree = new_menu("End", 4);
  make_text_menu_title((*tree)[0], "End");
  const std::string text = locale_get("End_message", "text") + "\n" + played_text(played_time(m_content));
  const Fit fit{m_content.get<Component::Font>("Interface", "light_font").get(), text, 0.5,
                end_text_room, std::size_t(-1)};
  const Fit_row row{{fit}, end_entries_top - end_text_top};
  auto image = fitted_text("End_message_text", row, whole_lines_share(fit, fitting_share({row})), m_observer);
  m_content.set(image);
  image->z() = Depth::menu_text;
  image->on() = false;
  image->set_relative_origin(0.5, 0.5);
  image->set_collision(Collision_type::UNCLICKABLE);
  auto position = m_content.set<Component::Relative_position>(
    "End_message_text", "position", m_content.get<Component::Position>("Menu", "reference"),
    Vector(240, (end_text_top + end_entries_top) / 2), 1.0);
  (*tree)[1].init(image, position);
  const std::array<std::string, 2> entries{"End_new_game", "End_quit"};
  const double share = exit_items_share(entries);
  make_exit_menu_item((*tree)[2], entries[0], end_new_game_y, share);
  make_exit_menu_item((*tree)[3], entries[1], end_quit_y, share);
}

} // namespace Tavlin::System
