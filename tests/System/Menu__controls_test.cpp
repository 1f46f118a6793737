#include "System/menu_world.hpp"

#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/gamepad.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::Menu_world;
using Text = Component::Simple<std::string>;
using Pad = Component::Simple<Gamepad_info>;

TEST(Menu_controls, tree_by_mode_and_pad)
{
  struct Case
  {
    Input_mode mode;
    std::optional<Gamepad_info> pad;
    const char* text;
    const char* style; // the value rows shown, nullptr: no rows
    const char* orient;
  };
  auto named = [](const std::string& name, Gamepad_labels labels, bool ok_down) {
    Gamepad_info info(0x045e, 0x028e, name);
    info.labels = labels;
    info.ok_down = ok_down;
    return info;
  };
  const std::string pad_31 = "Thirty-one characters long pad.";
  const std::string pad_20 = "Twenty characters!!!";
  // Twenty-two characters, two bytes each from the ninth on: twenty bytes
  // would end inside the first character after "tendue ".
  const std::string accents = "Manette " + std::string("\xc3\xa9\xc3\xa8") + "tendue "
                              + std::string("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
  const std::vector<Case> cases = {
    {Input_mode::mouse, std::nullopt, "Click to act.", nullptr, nullptr},
    {Input_mode::mouse, named(pad_31, Gamepad_labels::XBOX, true), "Click to act.", nullptr,
     nullptr},
    {Input_mode::touchscreen, std::nullopt, "Tap to act.", nullptr, nullptr},
    {Input_mode::gamepad, std::nullopt, "Press to act.", "Xbox", "Ok_right"},
    {Input_mode::gamepad, named(pad_31, Gamepad_labels::PLAYSTATION, true),
     "Press to act.\n \nThirty-one character... (1118:654)", "Playstation", "Ok_down"},
    {Input_mode::gamepad, named(pad_20, Gamepad_labels::NINTENDO, false),
     "Press to act.\n \nTwenty characters!!! (1118:654)", "Nintendo", "Ok_right"},
    {Input_mode::gamepad, named(accents, Gamepad_labels::NO_LABEL, true),
     "Press to act.\n \nManette \xc3\xa9\xc3\xa8tendue \xc3\xa9\xc3\xa9\xc3\xa9... "
     "(1118:654)",
     "Empty", "Ok_down"},
  };
  for (std::size_t row = 0; row < cases.size(); ++row)
  {
    const Case& k = cases[row];
    Menu_world w(k.mode);
    if (k.pad)
    {
      const std::string entity = "Gamepad(" + k.pad->id + ")";
      w.content.set<Text>("Gamepad", "id", entity);
      w.content.set<Pad>(entity, "gamepad", *k.pad);
      w.menu.init_controls_menu();
    }
    auto tree = w.tree("Controls");
    ASSERT_EQ(tree->nb_children(), k.style ? 5u : 3u) << "row " << row;
    EXPECT_EQ((*tree)[0].image(), w.image("Title_Controls")) << "row " << row;
    auto text = w.image("Controls_text");
    EXPECT_EQ((*tree)[1].image(), text) << "row " << row;
    // The controller's line is fitted to the panel, shrunk first.
    EXPECT_TRUE(w.shows(text, k.text, "light_font")) << "row " << row;
    EXPECT_EQ(w.position("Controls_text"), Point(748, 203)) << "row " << row;
    EXPECT_GE(text->scale(), 0.28) << "row " << row;
    EXPECT_LE(text->scale(), 0.4) << "row " << row;
    EXPECT_EQ((*tree)[k.style ? 4 : 2].image(), w.image("Ok_alone_button")) << "row " << row;
    if (!k.style)
      continue;
    EXPECT_EQ((*tree)[2][1].image()->entity(), std::string("Gamepad_style_") + k.style)
      << "row " << row;
    EXPECT_EQ((*tree)[3][1].image()->entity(), std::string("Gamepad_orient_") + k.orient)
      << "row " << row;
    EXPECT_EQ(w.position("Gamepad_orient_button"), Point(960, 828)) << "row " << row;
  }
}

// A controls text written as a table: each group's heading in the game's
// colour (menu_heading_color), the
// keys in the bold font in a column of their own, what they do in the light
// font beside them, the groups parted by a blank, all within the panel.
TEST(Menu_controls, a_text_with_tabs_is_laid_out_as_a_table_of_groups)
{
  Menu_world w;
  w.content.set<Text>("Controls_mouse", "text",
                      "Moving\nClick\tWalk there\nRight click\tSpeed up\n\nMenu\nEscape\tOpen it");
  w.menu.init_controls_menu();
  auto cells = (*w.tree("Controls"))[1];
  ASSERT_EQ(cells.nb_children(), 8u);
  auto cell = [&](std::size_t i) { return cells[i].image(); };
  auto at = [&](std::size_t i) { return w.position(cell(i)->entity()); };
  auto right = [&](std::size_t i) { return at(i).x() + cell(i)->width() * cell(i)->scale(); };
  auto bottom = [&](std::size_t i) { return at(i).y() + cell(i)->height() * cell(i)->scale(); };
  const Component::Image heading("Probe", "image", *w.content.get<Component::Font>("Interface", "font"), "3A7BD5",
                                 "Moving", false);
  EXPECT_EQ(cell(0)->core(), heading.core());
  EXPECT_TRUE(w.shows(cell(1), "Click"));
  EXPECT_TRUE(w.shows(cell(2), "Walk there", "light_font"));
  EXPECT_TRUE(w.shows(cell(3), "Right click"));
  EXPECT_TRUE(w.shows(cell(7), "Open it", "light_font"));
  // The text starts where the plain text did; keys flush left, what they do
  // in one column right of the widest key.
  EXPECT_EQ(at(0), Point(748, 203));
  EXPECT_EQ(at(1).x(), 748);
  EXPECT_EQ(at(2).x(), at(4).x());
  EXPECT_GE(at(2).x(), right(3) + 16 - 1e-9);
  EXPECT_EQ(at(1).y(), at(2).y());
  EXPECT_GE(at(1).y(), bottom(0) - 1e-9);
  // Groups apart by more than rows are.
  EXPECT_GT(at(5).y() - bottom(3), at(3).y() - bottom(1));
  for (std::size_t i = 0; i < cells.nb_children(); ++i)
  {
    EXPECT_LE(right(i), 720 + 480 - 20) << i;
    EXPECT_EQ(cell(i)->scale(), 0.4) << i;
  }
}

// Every cell keeps to one line: side by side while the columns read at
// most a little smaller; else each key stands over what it does, indented
// below it. The rows that wrapped, in both languages.
TEST(Menu_controls, each_cell_of_a_table_keeps_to_one_line)
{
  struct Case
  {
    const char* text;
    bool stacked;
  };
  for (const Case& c : {Case{"Click on\nSomeone\tAct on it\nBeside it\tStep away", false},
                        Case{"Toucher\nQuelqu’un, quelque chose de proche\tChoisir une action\nCliquer à côté\tQuitter "
                             "la serrure",
                             true}})
  {
    SCOPED_TRACE(c.text);
    Menu_world w;
    w.content.set<Text>("Controls_mouse", "text", c.text);
    w.menu.init_controls_menu();
    auto cells = (*w.tree("Controls"))[1];
    ASSERT_EQ(cells.nb_children(), 5u);
    auto cell = [&](std::size_t i) { return cells[i].image(); };
    auto at = [&](std::size_t i) { return w.position(cell(i)->entity()); };
    auto box = [&](std::size_t i) {
      return Box{at(i).x(), at(i).y(), at(i).x() + cell(i)->width() * cell(i)->scale(),
                 at(i).y() + cell(i)->height() * cell(i)->scale()};
    };
    const Component::Image one_line("Probe", "image", *w.content.get<Component::Font>("Interface", "light_font"),
                                    "FFFFFF", "A", false);
    for (std::size_t i = 0; i < cells.nb_children(); ++i)
    {
      EXPECT_EQ(cell(i)->height(), one_line.height()) << i;
      EXPECT_LE(box(i).xmax, 720 + 480 - 20) << i;
      EXPECT_EQ(cell(i)->scale(), cell(0)->scale()) << i;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(box(i).xmin < box(j).xmax && box(j).xmin < box(i).xmax && box(i).ymin < box(j).ymax
                     && box(j).ymin < box(i).ymax)
          << i << " over " << j;
    }
    EXPECT_GE(cell(0)->scale(), 0.4 * 0.7);
    // Cells 1 and 3 are keys, 2 and 4 what they do.
    for (std::size_t key : {1u, 3u})
      if (c.stacked)
      {
        EXPECT_EQ(at(key + 1).x(), at(key).x() + 24) << key;
        EXPECT_GE(at(key + 1).y(), box(key).ymax - 1e-9) << key;
      }
      else
      {
        EXPECT_EQ(at(key + 1).y(), at(key).y()) << key;
        EXPECT_GE(at(key + 1).x(), std::max(box(1).xmax, box(3).xmax) + 40 - 1e-9) << key;
      }
  }
}

TEST(Menu_controls, arrows_change_the_pad_and_mode_changes_rebuild)
{
  Menu_world w(Input_mode::gamepad);
  Content& c = w.content;
  c.set<Text>("Gamepad", "id", std::string("Gamepad(1118:654)"));
  c.set<Pad>("Gamepad(1118:654)", "gamepad", Gamepad_info(0x045e, 0x028e, "Xbox 360 Controller"));
  c.emit("Input_mode", "changed");
  w.open("Controls");
  EXPECT_EQ(w.text("Interface", "active_menu_item"), "Gamepad_style");
  w.click("Gamepad_style_right_arrow");
  EXPECT_EQ(c.value<Pad>("Gamepad(1118:654)", "gamepad").labels, Gamepad_labels::NINTENDO);
  EXPECT_TRUE(c.receive("Click", "play_sound"));
  // Ok goes back to the exit menu and writes nothing; the change reaches the
  // configuration when the settings next close.
  const std::string config = Third_party::SDL_file::pref_path() + "config.yaml";
  std::filesystem::remove(config);
  w.click("Ok_alone_button");
  EXPECT_EQ(w.text("Game", "current_menu"), "Exit");
  w.harness.frame();
  EXPECT_FALSE(std::filesystem::exists(config));
  w.click("Settings_button");
  w.click("Ok_alone_button");
  w.harness.frame();
  std::ifstream file(config);
  const std::string written{std::istreambuf_iterator<char>(file), {}};
  EXPECT_NE(written.find(R"(id: "1118:654", labels: "1")"), std::string::npos) << written;
  std::filesystem::remove(config);

  // The player takes the mouse while the menu is up: the gamepad rows go.
  w.click("Controls_button");
  w.harness.frame();
  const std::vector<std::shared_ptr<Component::Image>> rows
    = {w.image("Gamepad_style_button"), w.image("Gamepad_style_setting"),
       w.image("Gamepad_style_Nintendo"), w.image("Gamepad_orient_left_arrow")};
  for (const auto& image : rows)
    EXPECT_TRUE(image->on()) << image->entity();
  w.harness.screenshot("menu_controls_gamepad");
  Tavlin::Test::set_mode(c, Input_mode::mouse);
  c.emit("Input_mode", "changed");
  w.harness.frame();
  for (const auto& image : rows)
    EXPECT_FALSE(image->on()) << image->entity();
  EXPECT_EQ(w.tree("Controls")->nb_children(), 3u);
  EXPECT_TRUE(w.image("Controls_text")->on());
  EXPECT_TRUE(w.shows(w.image("Controls_text"), "Click to act.", "light_font"));
}
