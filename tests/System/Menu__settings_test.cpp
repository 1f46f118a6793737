/*
 * Checks the settings menu from the layout of its rows down to the configuration file it leaves on
 * disk. Most tests build a Menu_world, then either call apply_setting() directly or click a row's
 * arrows, and compare the stored component, the image shown and the signals emitted. Signals are
 * read as a string of letters, and reading them also clears them, so a test empties them before
 * the step it wants to observe. The last test runs the whole engine instead, with real keys and
 * clicks, and looks at the per-user folder after the frames in which the file is written or must
 * stay absent.
 */
#include "System/menu_world.hpp"
#include "Third_party/SDL_fixture.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/gamepad.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::Frame_harness;
using Tavlin::Test::Menu_world;
using Tavlin::Test::Whole_engine;
using Tavlin::Third_party::Test::near;
using Text = Component::Simple<std::string>;
using Integer = Component::Simple<int>;

namespace
{

// The signals a setting may emit, by letter.
const std::vector<std::pair<char, std::pair<const char*, const char*>>> setting_signals
  = {{'w', {"Window", "toggle_fullscreen"}},
     {'i', {"Interface", "reinit"}},
     {'f', {"Interface", "force_refresh"}},
     {'m', {"Music", "volume_changed"}},
     {'n', {"Game", "name_changed"}}};

// Receiving a signal takes it away, so a call whose result is ignored serves to clear what earlier
// steps emitted. The letters come in the order of the table, not of emission: a size change that
// emits reinit and force_refresh reads "if" whichever came first.
std::string received_signals(Content& content)
{
  std::string letters;
  for (const auto& [letter, key] : setting_signals)
    if (content.receive(key.first, key.second))
      letters += letter;
  return letters;
}

// The value the current image of a setting row stands for.
std::string shown_value(const Menu_world& w, const std::string& menu, const std::string& setting)
{
  // Stays empty when no leaf matches, which is the case of a row without a value.
  std::string found;
  std::function<void(Component::Menu::Vertex_wrapper)> walk = [&](auto node) {
    // The value leaf is the one whose position belongs to the entity named like the setting
    // itself, while its image has the value appended. For "Language" the image "Language_Français"
    // loses 8 + 1 characters, the name and the underscore, and leaves "Français".
    if (node.nb_children() == 0 && node.has_image() && node.position()
        && node.position()->entity() == setting)
      found = node.image()->entity().substr(setting.size() + 1);
    for (std::size_t i = 0; i < node.nb_children(); ++i)
      walk(node[i]);
  };
  // A generic lambda cannot call itself by name, hence the std::function that it captures by
  // reference; the walk ends before that variable goes out of scope.
  walk(w.tree(menu)->root());
  return found;
}

} // namespace

TEST(Menu_settings_rows, layout_values_and_stepping)
{
  Menu_world w;
  auto tree = w.tree("Settings");
  ASSERT_EQ(tree->nb_children(), 8u);

  // The Fullscreen row at 250 below the reference (720, 68).
  auto row = (*tree)[2];
  // The row node itself carries the bar; its children are the title at 0, the current value at 1,
  // then the left and right arrows at 2 and 3. Other code here relies on these indices.
  EXPECT_EQ(row.image(), w.image("Fullscreen_button"));
  EXPECT_EQ(w.position("Fullscreen_button"), Point(960, 368));
  EXPECT_EQ(row[0].image(), w.image("Fullscreen_setting"));
  // The title above, the value and its arrows on one line below.
  EXPECT_EQ(w.position("Fullscreen_setting"), Point(755, 344));
  EXPECT_TRUE(w.shows(w.image("Fullscreen_setting"), "Fullscreen"));
  EXPECT_EQ(row[1].image(), w.image("Fullscreen_Yes"));
  EXPECT_EQ(w.position("Fullscreen_Yes"), Point(755, 393));
  // The alternative values lie on the same point, since one of them at a time is the row's image.
  EXPECT_EQ(w.position("Fullscreen_No"), Point(755, 393));
  EXPECT_EQ(row[2].image(), w.image("Fullscreen_left_arrow"));
  EXPECT_EQ(w.position("Fullscreen_left_arrow"), Point(1105, 393));
  EXPECT_EQ(w.position("Fullscreen_right_arrow"), Point(1155, 393));
  EXPECT_EQ(w.image("Fullscreen_right_arrow")->collision(), Collision_type::BOX);
  EXPECT_EQ(w.image("Fullscreen_No")->collision(), Collision_type::UNCLICKABLE);
  EXPECT_EQ(w.image("Fullscreen_No")->z(), Depth::menu_text);
  EXPECT_EQ(w.image("Fullscreen_button")->z(), Depth::menu_button);
  EXPECT_EQ(w.text("Fullscreen", "effect"), "Fullscreen");
  for (const char* row_id : {"Language", "Interface_scale", "Text_speed", "Sound_volume"})
    EXPECT_EQ(w.text(row_id, "effect"), row_id);

  // What a value shows: the game's text of that name, a number as a
  // percentage, else the value itself.
  EXPECT_TRUE(w.shows(w.image("Music_volume_70"), "70 %", "light_font"));
  EXPECT_TRUE(w.shows(w.image("Interface_scale_Tiny"), "Very small", "light_font"));
  EXPECT_TRUE(w.shows(w.image("Interface_scale_Huge"), "Huge", "light_font"));
  EXPECT_TRUE(w.shows(w.image("Language_Français"), "Français", "light_font"));

  // Stepping wraps both ways when asked to; the three locales stand in the
  // game's order.
  EXPECT_EQ(tree->increment("Language", true), "Français");
  EXPECT_EQ(tree->increment("Language", true), "Deutsch");
  EXPECT_EQ(tree->increment("Language", true), "English");
  // One step back from English, the first locale, lands on Deutsch, the last. Text_speed does the
  // same from Slow to Fast, and the step forward then returns to Slow.
  EXPECT_EQ(tree->decrement("Language", true), "Deutsch");
  EXPECT_EQ(tree->decrement("Text_speed", true), "Fast");
  EXPECT_EQ(tree->increment("Text_speed", true), "Slow");
  EXPECT_EQ(tree->decrement("Music_volume", true), "100");

  // A game that writes the sign as its language does.
  w.content.set<Component::Simple<std::string>>("Percent", "text", "%");
  // The value images are built with their text, so the changed Percent text shows after the menus
  // are built again. A text without {n} follows the number directly, giving "70%" in place of the
  // default "70 %".
  w.menu.init();
  EXPECT_TRUE(w.shows(w.image("Music_volume_70"), "70%", "light_font"));
  // Or before it, where the text puts the number.
  w.content.set<Component::Simple<std::string>>("Percent", "text", "%{n}");
  w.menu.init();
  EXPECT_TRUE(w.shows(w.image("Music_volume_70"), "%70", "light_font"));
}

TEST(Menu_settings_rows, unknown_setting_and_rebuild)
{
  Menu_world w;
  // A row of no known setting has a bar, a title and arrows, and no value.
  Component::Menu tree("Probe", "menu");
  // The value node is still created, without an image, so the child count stays 4 and the arrows
  // keep their usual indices.
  w.menu.make_settings_item(tree.root(), "Phone", 135);
  EXPECT_EQ(tree.root().nb_children(), 4u);
  EXPECT_TRUE(w.shows(tree[0].image(), "Phone"));
  EXPECT_FALSE(tree[1].has_image());
  EXPECT_TRUE(tree[3].has_image());

  // Building again keeps only the bar.
  const std::vector<std::string> parts
    = {"Fullscreen_button", "Fullscreen_setting", "Fullscreen_Yes", "Fullscreen_left_arrow"};
  // Holding the old images keeps them alive through init(). Were they freed, a new image could be
  // given the same address and the inequality below would fail by chance.
  std::vector<std::shared_ptr<Component::Image>> before;
  for (const auto& part : parts)
    before.push_back(w.image(part));
  w.menu.init();
  EXPECT_EQ(w.image(parts[0]), before[0]);
  // Starts at 1 because parts[0], the bar, is the one expected to survive.
  for (std::size_t i = 1; i < parts.size(); ++i)
    EXPECT_NE(w.image(parts[i]), before[i]) << parts[i];
  // The tree must point at the newly made value image, not at the one it replaced.
  EXPECT_EQ((*w.tree("Settings"))[2][1].image(), w.image("Fullscreen_Yes"));
}

TEST(Menu_apply_setting, apply_stores_each_setting_and_signals)
{
  struct Case
  {
    const char* setting;
    const char* value;
    const char* entity; // what it stores; nullptr: nothing to look at
    const char* component;
    int stored; // a truth value as 0 or 1
    const char* signals;
  };
  // The cases run in order on one world, so a stored value carries over to the next. "Gigantic"
  // has to come before the other sizes: it expects the 9 set beforehand to be kept, and after
  // "Tiny" it would find 4. Volumes are stored in tenths of the percentage, so "70" becomes 7.
  const std::vector<Case> cases = {
    {"Fullscreen", "Yes", "Window", "fullscreen", 1, "w"},
    {"Fullscreen", "No", "Window", "fullscreen", 0, "w"},
    {"Interface_scale", "Gigantic", "Interface", "scale", 9, "if"},
    {"Interface_scale", "Tiny", "Interface", "scale", 4, "if"},
    {"Interface_scale", "Small", "Interface", "scale", 6, "if"},
    {"Interface_scale", "Large", "Interface", "scale", 9, "if"},
    {"Interface_scale", "Huge", "Interface", "scale", 12, "if"},
    {"Text_speed", "Slow", "Dialog", "speed", 18, ""},
    {"Text_speed", "Medium_speed", "Dialog", "speed", 12, ""},
    {"Text_speed", "Fast", "Dialog", "speed", 9, ""},
    {"Text_speed", "Other", "Dialog", "speed", 9, ""},
    {"Music_volume", "70", "Music", "volume", 7, "m"},
    {"Music_volume", "0", "Music", "volume", 0, "m"},
    {"Sound_volume", "100", "Sounds", "volume", 10, ""},
    {"Unknown", "Yes", nullptr, nullptr, 0, ""},
    {"Gamepad_style", "Nintendo", nullptr, nullptr, 0, ""},
    {"Gamepad_orient", "Ok_down", nullptr, nullptr, 0, ""},
  };
  Menu_world w;
  Content& c = w.content;
  // No pad is known, whatever an earlier configuration held.
  for (const auto& pad : c.snapshot("gamepad"))
    c.remove(pad);
  // Starts from Large, so that an unknown size shows it is kept.
  c.get<Integer>("Interface", "scale")->set(9);
  // Setting the start value marks the component as altered, which would spoil the check that
  // "Gigantic" leaves it untouched.
  c.get<Integer>("Interface", "scale")->mark_as_unaltered();
  for (const Case& k : cases)
  {
    const std::string name = std::string(k.setting) + " " + k.value;
    received_signals(c);
    w.menu.apply_setting(k.setting, k.value);
    EXPECT_EQ(received_signals(c), k.signals) << name;
    // The signals of these cases have been checked by now; there is just no component to compare.
    if (!k.entity)
      continue;
    std::shared_ptr<Component::Base> stored;
    int value = 0;
    // A null result means the setting is not stored as a truth value, and it is then read as an
    // integer. Both kinds end up in the base pointer, so the altered flag is checked in one place.
    if (auto truth = c.request<Component::Boolean>(k.entity, k.component))
    {
      value = truth->value();
      stored = truth;
    }
    else
    {
      auto number = c.get<Integer>(k.entity, k.component);
      value = number->value();
      stored = number;
    }
    EXPECT_EQ(value, k.stored) << name;
    // An unknown size leaves the component untouched although its signals are still emitted. An
    // unknown speed is different: "Other" writes 9 over the 9 left by "Fast", and the component
    // counts as altered even though its number is the same.
    EXPECT_EQ(stored->was_altered(), std::string(k.value) != "Gigantic") << name;
    // Several cases share a component, so a flag left standing would make the next case pass
    // without a write.
    stored->mark_as_unaltered();
    if (std::string(k.setting) == "Interface_scale")
    {
      // Six is the neutral size: 4 gives about 0.67, 6 gives 1 and 12 gives 2.
      EXPECT_DOUBLE_EQ(System::interface_scale(c), k.stored / 6.0) << name;
    }
  }
  // Without an active pad the gamepad rows change nothing.
  EXPECT_TRUE(c.snapshot("gamepad").empty());
}

TEST(Menu_apply_setting, test_input_mode_keeps_window_and_volumes)
{
  Menu_world w;
  Content& c = w.content;
  // The start values differ from the ones requested below, so that a setting which did get through
  // would show.
  c.get<Component::Boolean>("Window", "fullscreen")->set(false);
  c.get<Integer>("Music", "volume")->set(10);
  c.get<Integer>("Sounds", "volume")->set(10);
  received_signals(c);
  c.emit("Game", "test_input_mode");
  for (const auto& [setting, value] : std::vector<std::pair<const char*, const char*>>{
         {"Fullscreen", "Yes"}, {"Music_volume", "30"}, {"Sound_volume", "30"}})
    w.menu.apply_setting(setting, value);
  EXPECT_FALSE(c.value<Component::Boolean>("Window", "fullscreen"));
  EXPECT_EQ(c.value<Integer>("Music", "volume"), 10);
  EXPECT_EQ(c.value<Integer>("Sounds", "volume"), 10);
  EXPECT_EQ(received_signals(c), "");
  // The mode holds back the window and the volumes, while other settings are still stored.
  w.menu.apply_setting("Text_speed", "Slow");
  EXPECT_EQ(c.value<Integer>("Dialog", "speed"), 18);
}

TEST(Menu_apply_setting, gamepad_rows_change_the_active_pad)
{
  Menu_world w;
  Content& c = w.content;
  // The entity name holds the vendor and product numbers in decimal: 0x045e is 1118 and 0x028e is
  // 654. The Gamepad id below makes this pad the active one.
  const std::string pad = "Gamepad(1118:654)";
  c.set<Text>("Gamepad", "id", pad);
  c.set<Component::Simple<Gamepad_info>>(pad, "gamepad",
                                         Gamepad_info(0x045e, 0x028e, "Xbox 360 Controller"));
  c.set<Component::Simple<Gamepad_info>>("Gamepad(1:2)", "gamepad",
                                         Gamepad_info("1:2", Gamepad_labels::XBOX, true));
  const std::vector<std::pair<const char*, Gamepad_labels>> styles
    = {{"Nintendo", Gamepad_labels::NINTENDO},
       {"Playstation", Gamepad_labels::PLAYSTATION},
       {"Empty", Gamepad_labels::NO_LABEL},
       {"Xbox", Gamepad_labels::XBOX}};
  received_signals(c);
  for (const auto& [value, labels] : styles)
  {
    w.menu.apply_setting("Gamepad_style", value);
    EXPECT_EQ(c.value<Component::Simple<Gamepad_info>>(pad, "gamepad").labels, labels) << value;
    // No clearing is needed between the passes, because this read consumes the signal of its own
    // pass.
    EXPECT_EQ(received_signals(c), "f") << value;
  }
  // Switching to Ok_right first makes sure that Ok_down has something to change back.
  w.menu.apply_setting("Gamepad_orient", "Ok_right");
  EXPECT_FALSE(c.value<Component::Simple<Gamepad_info>>(pad, "gamepad").ok_down);
  w.menu.apply_setting("Gamepad_orient", "Ok_down");
  const Gamepad_info info = c.value<Component::Simple<Gamepad_info>>(pad, "gamepad");
  EXPECT_TRUE(info.ok_down);
  EXPECT_EQ(info.name, "Xbox 360 Controller");
  // Another pad keeps its own.
  EXPECT_TRUE(c.value<Component::Simple<Gamepad_info>>("Gamepad(1:2)", "gamepad").ok_down);
  EXPECT_EQ(c.value<Component::Simple<Gamepad_info>>("Gamepad(1:2)", "gamepad").labels,
            Gamepad_labels::XBOX);
}

TEST(Menu_apply_setting, language_steps_rebuild_every_menu_in_the_new_language)
{
  Menu_world w;
  Content& c = w.content;
  // The end screen was shown once in English.
  w.menu.show_menu("End");
  EXPECT_TRUE(w.shows(w.image("Exit_End_new_game"), "Play again"));
  w.menu.hide_menu("End");
  // Kept to show later that the rebuild reuses the bar while the texts around it change.
  auto bar = w.image("Language_button");

  w.open("Settings");
  received_signals(c);
  w.click("Language_right_arrow");
  EXPECT_EQ(w.text("Game", "current_locale"), "fr_FR");
  // A language step emits reinit and name_changed, but no force_refresh.
  EXPECT_EQ(received_signals(c), "in");
  EXPECT_EQ(w.text("Game", "current_menu"), "Settings");
  EXPECT_EQ(shown_value(w, "Settings", "Language"), "Français");
  EXPECT_TRUE(w.image("Menu_background")->on());
  EXPECT_TRUE(w.image("Language_setting")->on());
  EXPECT_TRUE(w.image("Language_Français")->on());
  EXPECT_EQ(w.image("Language_button"), bar);
  for (const auto& [image, text] : std::vector<std::pair<const char*, const char*>>{
         {"Title_Settings", "FR Settings"},
         {"Language_setting", "FR Language"},
         {"Sound_volume_setting", "FR Sounds"},
         {"Exit_Phone", "FR Phone"},
         {"Exit_Quit", "FR Quit"},
         {"Title_Controls", "FR Controls"},
         {"Title_Save", "FR Save"},
         {"Title_Load", "FR Load"}})
    EXPECT_TRUE(w.shows(w.image(image), text)) << image;
  EXPECT_TRUE(w.shows(w.image("Controls_text"), "FR Click to act.", "light_font"));
  EXPECT_TRUE(w.shows(w.image("Interface_scale_Tiny"), "FR Very small", "light_font"));
  w.menu.show_menu("End");
  EXPECT_TRUE(w.shows(w.image("Exit_End_new_game"), "FR Play again"));
  EXPECT_TRUE(w.shows(w.image("Exit_End_quit"), "FR Leave"));
  w.menu.hide_menu("End");
  // The end menu was shown in between, so Settings is shown again before its arrows are clicked.
  w.menu.show_menu("Settings");

  // On through German, and round to English.
  w.click("Language_right_arrow");
  EXPECT_EQ(w.text("Game", "current_locale"), "de_DE");
  EXPECT_TRUE(w.shows(w.image("Exit_Phone"), "DE Phone"));
  w.click("Language_right_arrow");
  EXPECT_EQ(w.text("Game", "current_locale"), "en_US");
  EXPECT_TRUE(w.shows(w.image("Exit_Phone"), "Phone"));
  EXPECT_TRUE(w.shows(w.image("Title_Settings"), "Settings"));
  EXPECT_EQ(shown_value(w, "Settings", "Language"), "English");
}

// A scale stops at its ends: one more click on its arrow changes nothing
// (the largest size never becomes the smallest); a choice comes round.
TEST(Menu_apply_setting, a_scale_stops_at_its_ends_and_a_choice_comes_round)
{
  struct Case
  {
    const char* setting;
    const char* side;
    const char* entity;
    const char* component;
    int at_end;
  };
  // Right and left mean the order of the values, not of the numbers: Text_speed goes from 18 for
  // Slow at the left end to 9 for Fast at the right.
  const std::vector<Case> ends = {
    {"Interface_scale", "right", "Interface", "scale", 12},
    {"Interface_scale", "left", "Interface", "scale", 4},
    {"Text_speed", "right", "Dialog", "speed", 9},
    {"Text_speed", "left", "Dialog", "speed", 18},
    {"Music_volume", "right", "Music", "volume", 10},
    {"Sound_volume", "left", "Sounds", "volume", 0},
  };
  Menu_world w;
  Content& c = w.content;
  for (const Case& k : ends)
  {
    SCOPED_TRACE(std::string(k.setting) + " " + k.side);
    // Stored before the menu opens, so that the row shows its end value when the arrow is clicked.
    c.set<Integer>(k.entity, k.component, k.at_end);
    w.open("Settings");
    const std::string shown = shown_value(w, "Settings", k.setting);
    received_signals(c);
    // Clears a sound left from earlier steps, so that the check after the click concerns that
    // click alone.
    c.receive("Click", "play_sound");
    w.click(std::string(k.setting) + "_" + k.side + "_arrow");
    EXPECT_EQ(c.value<Integer>(k.entity, k.component), k.at_end);
    EXPECT_EQ(shown_value(w, "Settings", k.setting), shown);
    EXPECT_EQ(received_signals(c), "");
    EXPECT_FALSE(c.receive("Click", "play_sound"));
    w.menu.hide_menu("Settings");
    // Takes the menu's status off again, so that the next case opens the settings from the same
    // state as this one.
    w.status()->pop();
  }
  c.get<Component::Boolean>("Window", "fullscreen")->set(false);
  w.open("Settings");
  w.click("Fullscreen_right_arrow");
  EXPECT_TRUE(c.value<Component::Boolean>("Window", "fullscreen"));
}

// With one locale the step comes round to the same value, yet it counts as a real step: the menus
// are rebuilt and the click sounds, unlike at the end of a scale.
TEST(Menu_apply_setting, a_single_language_keeps_its_locale_and_rebuilds)
{
  Menu_world w;
  Content& c = w.content;
  c.set<Component::Vector>("Game", "available_locales", std::vector<std::string>{"en_US"});
  // The language row has to be built again to hold the shortened list.
  w.menu.init();
  auto phone = w.image("Exit_Phone");
  w.open("Settings");
  w.click("Language_left_arrow");
  EXPECT_EQ(w.text("Game", "current_locale"), "en_US");
  EXPECT_NE(w.image("Exit_Phone"), phone);
  EXPECT_EQ(w.text("Game", "current_menu"), "Settings");
  EXPECT_TRUE(w.image("Language_English")->on());
  EXPECT_TRUE(c.receive("Click", "play_sound"));
}

namespace
{

// The configuration files in the per-user folder, by name.
std::vector<std::filesystem::path> config_files()
{
  std::vector<std::filesystem::path> found;
  for (const auto& entry :
       std::filesystem::directory_iterator(Third_party::SDL_file::pref_path()))
    if (entry.path().filename().string().starts_with("config"))
      found.push_back(entry.path());
  return found;
}

// Reads the whole file, line ends included; a file that cannot be opened gives an empty string.
std::string read_file(const std::filesystem::path& path)
{
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

TEST(Menu_settings_play, music_down_and_ok_write_the_configuration_once)
{
  Frame_harness h(Whole_engine{Frame_harness::fixture_folder("menus"), 1});
  Content& c = h.content();
  // Input sent before the room is loaded and the game idle would not reach the menus as intended.
  // The empty default covers the frames in which no current room is set yet.
  ASSERT_TRUE(h.wait_until([&] {
    return c.value<Text>("Game", "current_room", "") == "hall"
           && c.get<Component::Status>(GAME_STATUS)->is(Status::idle);
  }));
  // Files left by an earlier run would upset the counts below.
  for (const auto& file : config_files())
    std::filesystem::remove(file);
  const int volume = c.value<Integer>("Music", "volume");
  // At 0 the left arrow would have nothing to lower, as a scale stops at its end.
  ASSERT_GT(volume, 0);

  // Escape, Settings, the left arrow of the music row (595 below the
  // reference (720, 68)), with the pointer left on it.
  h.press_key(SDLK_ESCAPE);
  h.click(960, 378);
  ASSERT_EQ(c.value<Text>("Game", "current_menu"), "Settings");
  h.click(1105, 723);
  EXPECT_EQ(c.value<Integer>("Music", "volume"), volume - 1);
  // Another frame lets the bar under the resting pointer be drawn lit before the screenshot.
  h.frame();
  const Tavlin::Test::Screen settings = h.screenshot("menu_settings");
  const SDL_Color bar{128, 64, 192, 255};
  // The music bar is centred at 68 + 595 + 50 = 713 and is lit, as the pointer rests on its row;
  // the Fullscreen bar at 68 + 250 + 50 = 368 is not.
  EXPECT_TRUE(near(settings.at(1050, 713), bar)) << settings.at(1050, 713);
  EXPECT_FALSE(near(settings.at(1050, 368), bar)) << settings.at(1050, 368);
  // Changing the volume does not write by itself; leaving the menu does.
  EXPECT_TRUE(config_files().empty());

  // Ok: the next frame writes the file, and nothing writes it again.
  h.click(960, 926);
  EXPECT_EQ(c.value<Text>("Game", "current_menu"), "Exit");
  h.frame();
  const auto written = config_files();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_NE(read_file(written[0]).find("music_volume: " + std::to_string(volume - 1)),
            std::string::npos)
    << read_file(written[0]);
  // With the file gone, a second write in the following frames would show up as a new file.
  std::filesystem::remove(written[0]);
  h.frames(5);
  EXPECT_TRUE(config_files().empty());

  // The controls menu's Ok writes nothing.
  h.click(960, 468);
  ASSERT_EQ(c.value<Text>("Game", "current_menu"), "Controls");
  h.click(960, 926);
  EXPECT_EQ(c.value<Text>("Game", "current_menu"), "Exit");
  h.frames(5);
  EXPECT_TRUE(config_files().empty());

  // Escape out of the settings writes it too.
  h.click(960, 378);
  ASSERT_EQ(c.value<Text>("Game", "current_menu"), "Settings");
  h.press_key(SDLK_ESCAPE);
  // Escape leaves the menus altogether, whereas Ok goes back to the exit menu. The file is written
  // here although no setting was changed on this visit.
  EXPECT_TRUE(c.get<Component::Status>(GAME_STATUS)->is(Status::idle));
  h.frame();
  EXPECT_EQ(config_files().size(), 1u);
}
