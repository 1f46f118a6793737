#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Component/Menu.hpp>
#include <Tavlin/System/Base.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace Tavlin::Component
{
class Font;
class Image;
class Position;
} // namespace Tavlin::Component

namespace Tavlin::System
{

// The menu trees, settings, and saving and loading from slots. The system
// builds every tree at start, shows and hides menus on request, lights the
// active item and runs the effect of a clicked one; it only ever talks to
// the rest of the engine through the store.
class Menu : public Base
{
public:
  using Callback = std::function<void(const std::string& menu, const std::string& effect)>;
  using Node = Component::Menu::Vertex_wrapper;
  // An image and its position, both as stored.
  using Part
    = std::pair<std::shared_ptr<Component::Image>, std::shared_ptr<Component::Position>>;

  explicit Menu(Content& content);
  ~Menu() override;
  void init() override;
  void run() override;

  // Showing and hiding.
  void show_menu(const std::string& menu);
  void hide_menu(const std::string& menu);
  // Removes the images of the tree that were made from a text, so that the
  // next build makes them again.
  void delete_menu(const std::string& menu);

  // Menus that show the state of the moment.
  void update_phone_menu();
  void update_end_menu();

  // Row builders: each fills one fresh node of a tree.
  void make_exit_menu_item(Node node, const std::string& id, int y);
  void make_text_menu_title(Node node, const std::string& id);
  // The lines of <id>:text, translated unless they already are.
  void make_text_menu_text(Node node, const std::string& id, bool translated = false);
  void make_oknotok_item(Node node, bool ok_alone);
  void make_support_item(const std::shared_ptr<Component::Menu>& menu, std::uint64_t index);
  // A setting's row: a bar, the title, one picture per value and two arrows.
  void make_settings_item(Node node, const std::string& id, int y);
  Part make_settings_button(const std::string& id, int y);
  Part make_settings_title(const std::string& id, const std::string& suffix, int y,
                           const std::string& text);
  Part make_settings_subtitle(const std::string& id, const std::string& suffix, int y,
                              const std::string& text);

  // A text made to fit the width it has on screen: shrunk down to 70 % of
  // its scale, then cut short with "…" at a character boundary. Only the
  // part after the fixed lines is ever cut. The image is not stored.
  std::shared_ptr<Component::Image> fitted_text(const std::string& entity, const Component::Font& font,
                                                const std::string& fixed, const std::string& text,
                                                double scale, double room) const;
  // The room of a setting row's texts, left of its arrows.
  double setting_text_room() const;

  void apply_setting(const std::string& setting, const std::string& value);
  void init_controls_menu();
  void init_loadsave_menus();

private:
  void create_callback(const std::string& menu, const std::string& effect, Callback callback);
  void menu_clicked();
  void highlight();
  // A menu tree: a title, a text block and a lone Ok.
  void make_text_box(const std::string& menu, const std::string& title,
                     const std::string& text);
  // A new tree split vertically, stored under <menu>:menu.
  std::shared_ptr<Component::Menu> new_menu(const std::string& menu, std::size_t rows);
  void start_game_from_beginning();

  // Effects of the menu buttons, called with the current menu and the effect.
  void open_exit_entry(const std::string& menu, const std::string& effect);
  void quit_game(const std::string& menu, const std::string& effect);
  void open_support(const std::string& menu, const std::string& effect);
  void close_menu(const std::string& menu, const std::string& effect);
  void start_new_game(const std::string& menu, const std::string& effect);
  void restart_from_end(const std::string& menu, const std::string& effect);
  void quit_from_end(const std::string& menu, const std::string& effect);
  void cancel_new_game(const std::string& menu, const std::string& effect);
  void back_to_exit_menu(const std::string& menu, const std::string& effect);

  // Saving and loading from the slots.
  void choose_save_slot(const std::string& menu, const std::string& effect);
  void confirm_save(const std::string& menu, const std::string& effect);
  void cancel_save(const std::string& menu, const std::string& effect);
  void choose_load_slot(const std::string& menu, const std::string& effect);
  void confirm_load(const std::string& menu, const std::string& effect);
  void cancel_load(const std::string& menu, const std::string& effect);
  // After a save that could not be written: Saved gives way to Save.
  // A save failed while "Saved" was shown: the reason in a box whose OK
  // leads back to the slots.
  void show_save_failure();
  void back_to_save_menu(const std::string& menu, const std::string& effect);

  std::unordered_map<Component::Id, Callback, Component::Id_hash, Component::Id_equal> m_callbacks;
};

} // namespace Tavlin::System
