#pragma once

#include "support/scene_packages.hpp"

#include <Packer.hpp>
#include <Tavlin/Game_observer.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Test
{

// A fresh store with what the configuration reader leaves for the game data
// (the configured language), and a file reader over it.
struct Reader
{
  explicit Reader(const std::string& configured_locale = "", Game_observer* observer = nullptr)
    : file_io(content, Packaged_asset_manager::served(), observer)
  {
    content.set<Component::Simple<std::string>>(GAME_CURRENT_LOCALE, "Game", "current_locale",
                                                configured_locale);
  }
  Content content;
  System::File_IO file_io;
};

// The declared languages of a locale file and its lines, one text per
// declared language in the same order.
inline std::string locale_file(const std::vector<std::string>& ids,
                               const std::vector<std::vector<std::string>>& lines)
{
  std::string text = "locales:\n";
  for (const auto& id : ids)
    text += "  - {id: " + id + ", description: \"Language " + id + "\"}\n";
  text += "lines:\n";
  for (const auto& line : lines)
  {
    text += "  -";
    // A language declared twice has one key in each line.
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (std::find(ids.begin(), ids.begin() + std::ptrdiff_t(i), ids[i]) == ids.begin() + std::ptrdiff_t(i))
        text += std::string(i == 0 ? " " : "    ") + ids[i] + ": \"" + line[i] + "\"\n";
  }
  return text;
}

// The keys of a complete init file and their values, as YAML texts; a test
// changes or drops some before joining them with init_file().
inline std::map<std::string, std::string> init_keys()
{
  return {
    {"data_version", "\"12\""},
    {"data_variant", "full"},
    {"min_tavlin_version", "\"1.6.0\""},
    {"name", "\"Test game\""},
    {"icon", "icon"},
    {"loading_spin", "[spinner, 4]"},
    {"code_results", "[success, failure]"},
    {"debug_font", "DejaVuSans"},
    {"interface_font", "DejaVuSans"},
    {"interface_light_font", "DejaVuSans"},
    {"dialog_font", "DejaVuSans"},
    {"achievements",
     "[[Met_owl, \"Met the owl\"], [Lamp_lit, \"Lit the lamp\", 3], [Odd, x, \"7\", y]]"},
    {"achievement_notif", "[notif_left, notif_right, star]"},
    {"cursor", "[arrow, target, walk_left, walk_right]"},
    {"hand", "hand"},
    {"circle", "[circle_left, circle_right, selected, white_left, white_right]"},
    {"inventory_arrows", "[inventory_left, inventory_right]"},
    {"inventory_chamfer", "chamfer"},
    {"functions", "[]"},
    {"text", "[{id: ok, value: OK, icon: check}, {id: Skip_cutscene, value: \"Skip\"}]"},
    {"default", "{look: {label: Look, effect: [{talk: [\"Nice.\"]}, {talk: [\"Hm.\", \"2\"]}, "
                "{wait: []}]}, move: {label: Move}, take: {label: Take}, inventory: {label: Bag}, "
                "use: {label: Use}, combine: {label: Combine}, goto: {label: Go}}"},
    {"load", "[street, door]"},
    {"click_sound", "beep"},
    {"step_sound", "beep"},
    {"playstation", "[ps_triangle, ps_square, ps_cross, ps_circle]"},
    {"fast_forward", "[faster, skipping]"},
    {"menu_background", "menu_background"},
    {"menu_logo", "logo"},
    {"menu_arrows", "[menu_left, menu_right]"},
    {"menu_oknotok", "[menu_ok, menu_cancel]"},
    {"menu_buttons", "[main_button, settings_button]"},
    {"menu_support", "[support, donate]"},
  };
}

inline std::string init_file(const std::map<std::string, std::string>& keys)
{
  std::string text;
  for (const auto& [key, value] : keys)
    text += key + ": " + value + "\n";
  return text;
}

// A game's data packed in memory, with a window open for its pictures and
// the sound output open for its sounds. Members are collected first; open()
// packs and indexes them.
class Game_data : public Third_party::Test::Video
{
protected:
  void add_text(const std::string& name, const std::string& text) { m_texts[name] = text; }
  // An opaque flat picture.
  void add_picture(const std::string& name, int width = 8, int height = 8)
  {
    m_pictures[name] = {width, height};
  }
  void remove_member(const std::string& name)
  {
    m_texts.erase(name);
    m_pictures.erase(name);
  }

  // A complete game description: the init file above, three languages, the
  // pictures it names (each 8 x 8 unless said here), the support picture and
  // the menu's logo localised for every language, the donate button for
  // English only.
  void add_game(const std::map<std::string, std::string>& keys = init_keys())
  {
    add_text("data/init.yaml", init_file(keys));
    add_text("data/locale.yaml",
             locale_file({"fr_FR", "en_US", "de_DE"}, {{"Bonjour", "Hello", "Hallo"}}));
    for (const char* name : {"icon",
                             "success",
                             "failure",
                             "notif_left",
                             "notif_right",
                             "star",
                             "arrow",
                             "target",
                             "walk_left",
                             "walk_right",
                             "hand",
                             "circle_left",
                             "circle_right",
                             "selected",
                             "white_left",
                             "white_right",
                             "inventory_left",
                             "inventory_right",
                             "chamfer",
                             "check",
                             "ps_triangle",
                             "ps_square",
                             "ps_cross",
                             "ps_circle",
                             "faster",
                             "skipping",
                             "menu_background",
                             "logo",
                             "logo.en_US",
                             "logo.de_DE",
                             "menu_left",
                             "menu_right",
                             "menu_ok",
                             "menu_cancel",
                             "main_button",
                             "settings_button",
                             "support",
                             "support.en_US",
                             "support.de_DE",
                             "donate",
                             "donate.en_US"})
      add_picture(std::string("images/interface/") + name + ".png");
    add_picture("images/interface/spinner.png", 400, 100);
    add_picture("images/interface/arrow.png", 20, 30);
  }

  void open()
  {
    Pack::Package_set packages;
    for (const auto& [name, text] : m_texts)
      packages.add_file(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    for (const auto& [name, size] : m_pictures)
      Tavlin::Test::add_picture(packages, name, size.first, size.second,
                                [](int, int) { return true; });
    packages.add_file("fonts/DejaVuSans.ttf",
                      file_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    packages.add_file("sounds/effects/beep.ogg",
                      file_bytes(std::string(TAVLIN_TEST_SOUNDS) + "/short.ogg"));
    Packaged_asset_manager::served().adopt("game-data/", packages.finish());
  }

  Third_party::SDL_mixer_ext mixer;

private:
  std::map<std::string, std::string> m_texts;
  std::map<std::string, std::pair<int, int>> m_pictures;
};

} // namespace Tavlin::Test
