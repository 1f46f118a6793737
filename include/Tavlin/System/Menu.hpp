#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Component/Menu.hpp>
#include <Tavlin/System/Base.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tavlin::Component
{
class Font;
class Image;
class Position;
} // namespace Tavlin::Component

namespace Tavlin
{
class Game_observer;
}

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

  // The observer, if any, is told of each text that a menu cuts.
  explicit Menu(Content& content, Game_observer* observer = nullptr);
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

  // A text of a panel as it is fitted: drawn in a font at a scale, within
  // a width, on at most so many lines.
  struct Fit
  {
    const Component::Font* font = nullptr;
    std::string text;
    double scale = 1;
    double room = 0;
    std::size_t lines = 1;
  };
  // The texts of one row, stacked, and the height they share (0: any).
  struct Fit_row
  {
    std::vector<Fit> texts;
    double height = 0;
  };
  // A panel draws all its texts at one share of their scales: the largest,
  // from the whole scale down to 70 % of it, at which every row fits, its
  // texts wrapped at spaces onto the lines they may take; 70 % when a row
  // fits at none.
  static double fitting_share(const std::vector<Fit_row>& rows);
  // The share, no larger than the one given, at which each line of the
  // text as written (between its line breaks) that can stay whole at the
  // smallest share does: a short question is never broken while a long
  // sentence after it wraps.
  static double whole_lines_share(const Fit& text, double share);
  // The lines of each text of the row at that share. A text with more lines
  // than it may take, or a word wider than its room, is cut after a whole
  // character, with "…", on the last line it has; the observer, if any, is
  // told of it.
  static std::vector<std::vector<std::string>> fitted_lines(const Fit_row& row, double share,
                                                            Game_observer* observer = nullptr);
  // A row fitted at the share as one image of all its lines, its texts
  // being of one font and scale; never wider than its room. The image is
  // not stored.
  static std::shared_ptr<Component::Image> fitted_text(const std::string& entity, const Fit_row& row,
                                                       double share, Game_observer* observer = nullptr);
  // The same, the row being a panel of its own.
  static std::shared_ptr<Component::Image> fitted_text(const std::string& entity, const Fit_row& row,
                                                       Game_observer* observer = nullptr);

  // Row builders: each fills one fresh node of a tree; share is the one of
  // the row's panel.
  void make_exit_menu_item(Node node, const std::string& id, int y, double share = 1);
  void make_text_menu_title(Node node, const std::string& id);
  // The lines of <id>:text, translated unless they already are, wrapped to
  // the panel at one size: under the title, or in the middle of a box that
  // has none.
  void make_text_menu_text(Node node, const std::string& id, bool translated = false,
                           bool untitled = false);
  void make_oknotok_item(Node node, bool ok_alone);
  void make_support_item(const std::shared_ptr<Component::Menu>& menu, std::uint64_t index);
  // A setting's row: a bar, the title, one picture per value and two arrows.
  void make_settings_item(Node node, const std::string& id, int y, double share = 1);
  Part make_settings_button(const std::string& id, int y);
  // The upper text of a row: a setting's title over its value and arrows,
  // or a list row's title on up to two lines.
  Part make_settings_title(const std::string& id, const std::string& suffix, int y,
                           const std::string& text, double share = 1);
  // A list row's lower line.
  Part make_settings_subtitle(const std::string& id, const std::string& suffix, int y,
                              const std::string& text, double share = 1);
  // The texts of a list row (a save slot, a phone number) and the suffixes
  // of their entities.
  struct List_texts
  {
    std::string title_suffix;
    std::string title;
    std::string lower_suffix;
    std::string lower;
  };
  // A list row whose effect is its id: a bar, a title of up to two lines
  // and a lower line under it, the two centred on the bar.
  void make_list_row(Node node, const std::string& id, int y, const List_texts& texts,
                     double share);
  // How those texts are fitted.
  Fit exit_fit(const std::string& text) const;
  Fit title_fit(const std::string& suffix, const std::string& text) const;
  Fit subtitle_fit(const std::string& text) const;
  Fit value_fit(const std::string& text) const;
  // A list row of a title and a lower line, as fitted in its list.
  Fit_row list_row_fit(const std::string& title, const std::string& subtitle) const;
  // The share of the panel of these exit entries, or settings' rows.
  double exit_items_share(std::span<const std::string> ids) const;
  double settings_share(std::span<const std::string> ids) const;
  // The room of a setting row's values, left of its arrows.
  double setting_text_room() const;

  void apply_setting(const std::string& setting, const std::string& value);
  void init_controls_menu();
  void init_loadsave_menus();
  // "Time played = 1 h 05 min", as the lists and the end screen show it.
  std::string played_text(double seconds) const;

private:
  // The values a setting steps through, each with the text it shows.
  std::vector<std::pair<std::string, std::string>> setting_values(const std::string& id) const;
  // Whether the arrows come round from the last value to the first: a
  // choice (the language, full screen, the pad's labels) does; a scale (the
  // interface's size, the text's speed, a volume) stops at its ends.
  static bool setting_wraps(const std::string& id);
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
  // Ends the game: the end menu's Quit, after which the settings and a
  // pending save are written.
  void leave_game(const std::string& menu, const std::string& effect);
  // Quit when the player chose to leave though its writes failed: the game
  // ends without writing them again.
  void quit_anyway(const std::string& menu, const std::string& effect);
  void cancel_new_game(const std::string& menu, const std::string& effect);
  void back_to_exit_menu(const std::string& menu, const std::string& effect);
  // Cancel in the box of a Quit whose writes failed: back to the menu that quit.
  void back_from_quit_failure(const std::string& menu, const std::string& effect);

  // Saving and loading from the slots.
  void choose_save_slot(const std::string& menu, const std::string& effect);
  void confirm_save(const std::string& menu, const std::string& effect);
  void cancel_save(const std::string& menu, const std::string& effect);
  void choose_load_slot(const std::string& menu, const std::string& effect);
  void confirm_load(const std::string& menu, const std::string& effect);
  void cancel_load(const std::string& menu, const std::string& effect);
  // A write failed while a menu shows: the reason in a box titled by what
  // was not saved, whose OK leads back. A save is told there only while
  // "Saved" shows (OK then leads to the slots, to choose again), the settings over the menu
  // that their closing left; elsewhere the room tells it.
  void show_write_failure(const std::string& title);
  void back_from_write_failure(const std::string& menu, const std::string& effect);
  // Quit could not write the autosave or the settings: the reason, and the
  // choice to quit anyway (OK) or go back to the menu (Cancel).
  void show_quit_failure();

  std::unordered_map<Component::Id, Callback, Component::Id_hash, Component::Id_equal> m_callbacks;
  Game_observer* m_observer;
};

} // namespace Tavlin::System
