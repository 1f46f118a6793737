#include "System/menu_world.hpp"
#include "support/fatal.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Depth.hpp>

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::Menu_world;
using Text = Component::Simple<std::string>;

namespace
{

bool has(const Content& content, const std::string& entity, const std::string& component)
{
  return content.request<Component::Base>(entity, component) != nullptr;
}

} // namespace

TEST(Menu_run, requests_and_signals_by_frame)
{
  Menu_world w;
  Content& c = w.content;

  // Without menus only the input-mode signal goes.
  c.emit("Game", "no_menu");
  c.set<Text>("Menu", "create", std::string("Exit"));
  c.emit("Saves", "have_changed");
  c.emit("Input_mode", "changed");
  w.harness.frame();
  EXPECT_EQ(w.text("Menu", "create"), "Exit");
  EXPECT_TRUE(c.signal("Saves", "have_changed"));
  EXPECT_FALSE(c.signal("Input_mode", "changed"));
  EXPECT_FALSE(has(c, "Game", "current_menu"));
  c.receive("Game", "no_menu");

  // Shown, then hidden in the same frame; the two signals go in any status.
  c.set<Text>("Menu", "delete", std::string("Exit"));
  c.emit("Input_mode", "changed");
  w.harness.frame();
  EXPECT_EQ(w.text("Game", "current_menu"), "Exit");
  EXPECT_FALSE(has(c, "Menu", "create"));
  EXPECT_FALSE(has(c, "Menu", "delete"));
  EXPECT_FALSE(w.image("Menu_background")->on());
  EXPECT_FALSE(w.image("Game_info"));
  EXPECT_FALSE(c.signal("Saves", "have_changed"));
  EXPECT_FALSE(c.signal("Input_mode", "changed"));

  // A click waits for the in_menu status.
  c.set<Text>("Interface", "active_menu_item", std::string("Ok_alone_button"));
  c.emit("Menu", "clicked");
  w.harness.frame();
  EXPECT_TRUE(c.signal("Menu", "clicked"));
  w.open("Exit");
  EXPECT_FALSE(c.signal("Menu", "clicked"));
  EXPECT_EQ(w.status()->str_value(), " idle");
}

TEST(Menu_run, highlight_by_mode_menu_and_active_item)
{
  struct Case
  {
    Input_mode mode;
    const char* menu;
    const char* active; // nullptr: none
    const char* lit;    // the one "_button" image at 255, nullptr: none
    const char* active_after;
  };
  const std::vector<Case> cases = {
    {Input_mode::mouse, "Exit", "Phone_button", "Phone_button", "Phone_button"},
    {Input_mode::mouse, "Exit", nullptr, nullptr, "<none>"},
    {Input_mode::touchscreen, "Exit", "Phone_button", nullptr, "Phone_button"},
    {Input_mode::gamepad, "Exit", nullptr, "Phone_button", "Phone_button"},
    {Input_mode::gamepad, "New_game", nullptr, "Ok_button", "Ok_button"},
    {Input_mode::mouse, "Settings", "Language_left_arrow", "Language_button",
     "Language_left_arrow"},
    {Input_mode::mouse, "Settings", "Music_right_arrow", "Music_button", "Music_right_arrow"},
    {Input_mode::gamepad, "Settings", nullptr, "Language_button", "Language"},
  };
  for (std::size_t row = 0; row < cases.size(); ++row)
  {
    const Case& k = cases[row];
    Menu_world w(k.mode);
    if (std::string(k.menu) == "Settings")
    {
      // Two rows, each a bar with a left and a right arrow.
      auto tree = w.content.set<Component::Menu>("Settings", "menu");
      tree->split(Component::Split_direction::VERTICAL, 2);
      for (std::size_t i = 0; i < 2; ++i)
      {
        const std::string id = i == 0 ? "Language" : "Music";
        auto node = (*tree)[i];
        auto [bar, at] = w.menu.make_settings_button(id, 135 + 115 * int(i));
        node.init(bar, at);
        node.split(Component::Split_direction::HORIZONTAL, 2);
        for (std::size_t j = 0; j < 2; ++j)
        {
          const std::string name = id + (j == 0 ? "_left_arrow" : "_right_arrow");
          auto arrow = w.content.set<Component::Image>(name, "image", 10, 10, 255, 0, 0, 255);
          arrow->on() = false;
          node[j].init(arrow, w.content.set<Component::Absolute_position>(name, "position",
                                                                          Point(0, 0), true));
        }
      }
    }
    w.open(k.menu);
    if (k.active)
      w.content.set<Text>("Interface", "active_menu_item", std::string(k.active));
    w.harness.frames(2);
    EXPECT_EQ(w.text("Interface", "active_menu_item"), k.active_after) << "row " << row;
    int lit = 0;
    w.tree(k.menu)->hide();
    w.harness.frame();
    // Every image of the tree is on again, the lit bar at 255, others at 0.
    std::function<void(Component::Menu::Vertex_wrapper)> walk = [&](auto node) {
      if (node.has_image())
      {
        EXPECT_TRUE(node.image()->on()) << "row " << row << " " << node.image()->entity();
        if (node.image()->entity().find("_button") != std::string::npos)
        {
          const bool expected = k.lit && node.image()->entity() == k.lit;
          EXPECT_EQ(node.image()->alpha(), expected ? 255 : 0)
            << "row " << row << " " << node.image()->entity();
          lit += expected;
        }
      }
      for (std::size_t i = 0; i < node.nb_children(); ++i)
        walk(node[i]);
    };
    walk(w.tree(k.menu)->root());
    EXPECT_EQ(lit, k.lit ? 1 : 0) << "row " << row;
    if (k.mode == Input_mode::gamepad)
    {
      EXPECT_EQ(w.text("Interface", "gamepad_active_menu_item"), k.active_after) << "row " << row;
    }
  }
}

TEST(Menu_run, a_pad_selection_is_only_made_of_an_item_it_can_move_from)
{
  // Settings rows without their arrows: nothing the pad can select.
  Menu_world w(Input_mode::gamepad);
  auto tree = w.content.set<Component::Menu>("Settings", "menu");
  tree->split(Component::Split_direction::VERTICAL, 1);
  auto [bar, at] = w.menu.make_settings_button("Music", 135);
  (*tree)[0].init(bar, at);
  w.open("Settings");
  w.harness.frames(2);
  EXPECT_EQ(w.text("Interface", "gamepad_active_menu_item"), "<none>");
  EXPECT_EQ(w.text("Interface", "active_menu_item"), "<none>");
}

TEST(Menu_run, a_menu_opened_by_a_click_is_lit_in_the_same_frame)
{
  Menu_world w;
  w.open("Exit");
  w.click("New_game_button");
  EXPECT_EQ(w.text("Game", "current_menu"), "New_game");
  EXPECT_TRUE(w.image("Title_New_game")->on());
  EXPECT_TRUE(w.image("Cancel_icon")->on());
  EXPECT_FALSE(w.image("Phone_button")->on());
  EXPECT_EQ(w.image("Ok_button")->alpha(), 0);
  EXPECT_TRUE(w.content.signal("Click", "play_sound"));
}

TEST(Menu_click, settings_act_only_on_ok_and_arrows)
{
  Menu_world w;
  // The values of the row: one leaf of alternatives.
  auto values = (*w.tree("Settings"))[4][1];
  w.content.get<Component::Simple<int>>("Dialog", "speed")->set(12);
  w.open("Settings");
  w.click("Text_speed_button");
  EXPECT_FALSE(w.content.signal("Click", "play_sound"));
  EXPECT_EQ(w.text("Game", "current_menu"), "Settings");
  EXPECT_EQ(values.image()->entity(), "Text_speed_Medium_speed");
  w.click("Text_speed_right_arrow");
  EXPECT_TRUE(w.content.receive("Click", "play_sound"));
  EXPECT_EQ(values.image()->entity(), "Text_speed_Fast");
  w.click("Text_speed_left_arrow");
  w.click("Text_speed_right_arrow");
  EXPECT_EQ(values.image()->entity(), "Text_speed_Fast");
  w.content.receive("Click", "play_sound");
  w.click("Ok_alone_button");
  EXPECT_TRUE(w.content.receive("Click", "play_sound"));
  EXPECT_EQ(w.text("Game", "current_menu"), "Exit");
  EXPECT_TRUE(w.content.signal("Game", "config_changed"));
  EXPECT_EQ(w.status()->str_value(), " in_menu idle");
}

TEST(Menu_click, a_phone_number_triggers_its_action)
{
  Menu_world w;
  w.content.set<Component::Vector>("phone_numbers", "list", std::vector<std::string>{"5551234"});
  w.content.set<Text>("5551234", "label", std::string("Mum 555-1234"));
  auto action = w.harness.action("5551234", {"emit called_mum"});
  w.open("Exit");
  w.click("Phone_button");
  EXPECT_EQ(w.text("Game", "current_menu"), "Phone");
  w.content.receive("Click", "play_sound");
  w.click("5551234_button");
  EXPECT_FALSE(w.content.signal("Click", "play_sound"));
  EXPECT_EQ(w.status()->str_value(), " idle");
  EXPECT_FALSE(w.image("5551234_button")->on());
  EXPECT_FALSE(w.image("Menu_background")->on());
  EXPECT_EQ(w.content.get<Component::Action>("Character", "triggered_action"), action);

  // The message that answers the call closes the menus with its OK, as
  // does one shown later in play.
  w.content.set<Text>("Mum", "text", std::string("Hello, dear."));
  w.content.set<Component::Variable>("Message", "text", w.content.get<Text>("Mum", "text"));
  for (int shown = 0; shown < 2; ++shown)
  {
    w.open("Message");
    EXPECT_EQ(w.text("Game", "current_menu"), "Message");
    w.click("Ok_alone_button");
    EXPECT_EQ(w.status()->str_value(), " idle");
    EXPECT_FALSE(w.image("Menu_background")->on());
    w.harness.frame();
  }
}

TEST(Menu_click, an_effect_without_callback_is_fatal)
{
  Menu_world w;
  w.open("Exit");
  w.content.set<Text>("Nowhere", "effect", std::string("Nowhere"));
  EXPECT_FATAL(w.click("Nowhere_button"), "Unknown menu effect: Exit:Nowhere");
}

TEST(Menu_show, version_text_background_and_settings)
{
  Menu_world w;
  Content& c = w.content;
  // The title page, as every page but the controls, shows no version.
  w.open("Exit");
  EXPECT_FALSE(w.image("Game_info"));
  EXPECT_TRUE(w.image("Menu_background")->on());
  EXPECT_TRUE(w.image("Menu_overlay")->on());
  w.menu.hide_menu("Exit");
  EXPECT_FALSE(w.image("Menu_overlay")->on());
  w.menu.show_menu("Controls");
  ASSERT_TRUE(w.image("Game_info"));
  // Small, in the panel's top corner, inside its frame.
  EXPECT_EQ(w.position("Game_info"), Point(720 + 480 - 28, 68 + 28));
  EXPECT_EQ(w.image("Game_info")->scale(), 0.5);
  w.menu.hide_menu("Controls");
  EXPECT_FALSE(w.image("Game_info"));
  EXPECT_FALSE(has(c, "Interface", "active_menu_item"));
  EXPECT_FALSE(c.signal("Game", "config_changed"));

  // A game's own version picture replaces the text.
  c.set<Component::Image>("Menu", "game_info", 4, 4, 0, 0, 0, 255);
  w.menu.show_menu("Controls");
  EXPECT_FALSE(w.image("Game_info"));
  w.menu.hide_menu("Controls");

  // The settings rows show what the configuration holds.
  auto tree = w.tree("Settings");
  c.get<Component::Simple<int>>("Dialog", "speed")->set(9);
  c.get<Component::Simple<int>>("Music", "volume")->set(7);
  w.menu.show_menu("Settings");
  EXPECT_EQ((*tree)[4][1].image()->entity(), "Text_speed_Fast");
  EXPECT_EQ((*tree)[5][1].image()->entity(), "Music_volume_70");
  c.get<Component::Simple<int>>("Dialog", "speed")->set(10);
  w.menu.show_menu("Settings");
  EXPECT_EQ((*tree)[4][1].image()->entity(), "Text_speed_Fast");
  w.menu.hide_menu("Settings");
  EXPECT_TRUE(c.signal("Game", "config_changed"));
}

TEST(Menu_show, a_message_is_made_from_its_text_at_each_showing)
{
  Menu_world w;
  w.menu.show_menu("Message");
  EXPECT_TRUE(w.shows(w.image("Message_0"), "A message.", "light_font"));
  w.content.set<Text>("Message", "text", std::string("First\nSecond"));
  w.menu.show_menu("Message");
  EXPECT_TRUE(w.shows(w.image("Message_1"), "Second", "light_font"));
  EXPECT_EQ(w.tree("Message")->nb_children(), 2u);
  // Without a title, its lines stand in the middle of the panel above the Ok row.
  const double first = w.position("Message_0").y();
  const double line = w.position("Message_1").y() - first;
  EXPECT_NEAR((first + w.position("Message_1").y() + line) / 2, 68 + (60 + 813) / 2.0, 1e-6);
}

TEST(Menu_rows, exit_entries_are_laid_out_and_made_again_after_deletion)
{
  Menu_world w;
  // The reference is the background's centre (960, 540) less (240, 472): what a menu shows, 60
  // to 884 below it, stands in the middle of the panel.
  EXPECT_EQ(w.position("Menu_logo"), Point(960, 198));
  EXPECT_EQ(w.tree("Exit")->root()[0].nb_children(), 0u);
  EXPECT_EQ(w.position("Phone_button"), Point(960, 288));
  EXPECT_EQ(w.position("Phone_icon"), Point(810, 288));
  EXPECT_EQ(w.position("Exit_Phone"), Point(870, 288));
  EXPECT_EQ(w.position("Quit_button"), Point(960, 828));
  EXPECT_EQ(w.text("Quit", "effect"), "Quit");
  EXPECT_EQ(w.image("Phone_button")->z(), Depth::menu_button);
  EXPECT_EQ(w.image("Exit_Phone")->scale(), 0.5);
  EXPECT_EQ(w.position("Support_text"), Point(335, 90));
  EXPECT_EQ(w.text("Support", "effect"), "Support");

  auto button = w.image("Phone_button");
  auto icon = w.image("Phone_icon");
  w.menu.delete_menu("Exit");
  EXPECT_FALSE(w.image("Exit_Phone"));
  EXPECT_EQ(w.image("Phone_button"), button);
  EXPECT_EQ(w.image("Phone_icon"), icon);
  w.content.get<Text>(GAME_CURRENT_LOCALE)->set("fr_FR");
  w.menu.init();
  EXPECT_TRUE(w.shows(w.image("Exit_Phone"), "FR Phone"));
  EXPECT_EQ(w.image("Phone_button"), button);
  EXPECT_EQ((*w.tree("Exit"))[1].image(), button);
}

TEST(Menu_rows, body_text_lines)
{
  struct Case
  {
    const char* text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
    {"One\n\nThree\n", {"One", " ", "Three"}},
    {"One\nTwo", {"One", "Two"}},
    {"One\n", {"One"}},
    {"", {" "}},
  };
  Menu_world w;
  // Lines one line skip of the font apart, at half its size.
  const double skip = w.content.get<Component::Font>("Interface", "light_font")->line_skip() * 0.5;
  for (const Case& k : cases)
  {
    w.content.set<Text>("Body", "text", std::string(k.text));
    Component::Menu tree("Body", "menu");
    w.menu.make_text_menu_text(tree.root(), "Body");
    ASSERT_EQ(tree.nb_children(), k.lines.size()) << k.text;
    for (std::size_t i = 0; i < k.lines.size(); ++i)
    {
      const std::string name = "Body_" + std::to_string(i);
      EXPECT_EQ(tree[i].image(), w.image(name));
      EXPECT_TRUE(w.shows(w.image(name), k.lines[i], "light_font")) << k.text << " line " << i;
      EXPECT_EQ(w.position(name), Point(755, 288 + skip * double(i)));
    }
  }

  // A line wider than the box goes on below, every line at one size.
  std::string wide;
  for (int i = 0; i < 12; ++i)
    wide += "Wide words ";
  w.content.set<Text>("Body", "text", wide);
  Component::Menu tree("Body", "menu");
  w.menu.make_text_menu_text(tree.root(), "Body");
  EXPECT_GT(tree.nb_children(), 2u);
  for (std::size_t i = 0; i < tree.nb_children(); ++i)
  {
    auto line = tree[i].image();
    EXPECT_EQ(line->scale(), 0.5);
    EXPECT_LE(line->width() * line->scale(), 425);
  }
}

TEST(Menu_rows, ok_and_cancel_parts_and_titles_are_shared)
{
  Menu_world w;
  EXPECT_EQ(w.text("Ok_alone", "effect"), "Ok");
  EXPECT_EQ(w.text("Cancel", "effect"), "Cancel");
  EXPECT_EQ(w.position("Ok_alone_button"), Point(960, 926));
  EXPECT_EQ(w.position("Cancel_button"), Point(1080, 926));
  EXPECT_EQ((*w.tree("Exit"))[8].image(), (*w.tree("Saved"))[2].image());
  EXPECT_EQ((*w.tree("Wanna_save"))[2][1].image(), w.image("Cancel_button"));
  // Every box titled Save or Load shows a title that is in the store.
  for (const char* menu : {"Wanna_save", "Saved", "Save", "Wanna_load", "Load"})
  {
    const auto& title = (*w.tree(menu))[0].image();
    EXPECT_EQ(title, w.image(title->entity())) << menu;
  }
  EXPECT_EQ(w.position("Title_Save"), Point(960, 158));
  EXPECT_EQ(w.image("Title_Save")->scale(), 0.75);
}

TEST(Menu_rows, list_row_parts)
{
  Menu_world w;
  const std::string wide(60, 'W');
  // A list row's title takes up to two lines and its lower line one, each
  // within 415 pixels; a setting's title stands above its value.
  auto [title, title_at] = w.menu.make_settings_title("Row", "slot", 135, wide);
  EXPECT_LE(title->width() * title->scale(), 415);
  EXPECT_EQ(title->origin(), Point(0, 0));
  auto [narrow, narrow_at] = w.menu.make_settings_title("Row", "slot", 135, "Wi");
  EXPECT_EQ(narrow->scale(), 0.5);
  auto [two, two_at] = w.menu.make_settings_title("Two", "slot", 135, "Wide words\nare here", 0.8);
  EXPECT_TRUE(w.shows(two, "Wide words\nare here"));
  EXPECT_DOUBLE_EQ(two->scale(), 0.4);
  auto [setting, setting_at] = w.menu.make_settings_title("Set", "setting", 135, "Wi");
  EXPECT_EQ(setting_at->value(), Point(755, 229));
  EXPECT_DOUBLE_EQ(setting->origin().y(), setting->height() * 0.5);
  auto [sub, sub_at] = w.menu.make_settings_subtitle("Row", "info", 135, wide);
  EXPECT_LE(sub->width() * sub->scale(), 415);
  EXPECT_DOUBLE_EQ(sub->origin().y(), sub->height());

  // A whole row: its title and lower line stand as one block centred on
  // its bar, however many lines the title has; the bar reused by the next
  // build moves to the row asked for, and so does a phone number, which is
  // made once.
  auto tree = std::make_shared<Component::Menu>("Rows", "menu");
  tree->split(Component::Split_direction::VERTICAL, 3);
  w.menu.make_list_row((*tree)[0], "Load_1", 135, {"slot", "1. Yard", "info", "Time = 1 min"}, 1);
  w.menu.make_list_row((*tree)[1], "Load_2", 250, {"slot", "2. Lamp\nroom", "info", "Time = 2 min"}, 1);
  for (const auto& [id, y] : {std::pair{"Load_1", 135}, std::pair{"Load_2", 250}})
  {
    SCOPED_TRACE(id);
    auto upper = w.image(std::string(id) + "_slot");
    auto lower = w.image(std::string(id) + "_info");
    const double top = w.position(std::string(id) + "_slot").y();
    const double bottom = w.position(std::string(id) + "_info").y();
    EXPECT_DOUBLE_EQ(bottom - lower->height() * lower->scale(), top + upper->height() * upper->scale());
    EXPECT_DOUBLE_EQ((top + bottom) / 2, w.position(std::string(id) + "_button").y());
    EXPECT_EQ(w.position(std::string(id) + "_button"), Point(960, 68 + y + 50));
  }
  EXPECT_EQ(w.content.value<Text>("Load_2", "effect"), "Load_2");
  auto bar = w.image("Load_1_button");
  auto again = std::make_shared<Component::Menu>("Again", "menu");
  again->split(Component::Split_direction::VERTICAL, 2);
  w.menu.make_list_row((*again)[0], "Load_1", 250, {"slot", "1. Yard", "info", "Time = 1 min"}, 1);
  EXPECT_EQ(w.image("Load_1_button"), bar);
  EXPECT_EQ(w.position("Load_1_button"), Point(960, 368));
  w.menu.make_list_row((*again)[1], "555", 135, {"name", "Keeper", "number", "555"}, 1);
  auto number = w.image("555_number");
  const Point first = w.position("555_number");
  auto kept = std::make_shared<Component::Menu>("Kept", "menu");
  kept->split(Component::Split_direction::VERTICAL, 1);
  w.menu.make_list_row((*kept)[0], "555", 235, {"name", "Keeper", "number", "other"}, 1);
  EXPECT_EQ(w.image("555_number"), number);
  EXPECT_EQ(w.position("555_number"), Point(first.x(), first.y() + 100));
}

// A panel's texts share one size, the largest down to 70 % at which each
// fits in its room on the lines it may take; past that, the last line
// kept is cut with "…" after a whole character.
TEST(Menu_rows, texts_fit_the_room_they_have)
{
  Menu_world w;
  using Fit = System::Menu::Fit;
  using Lines = std::vector<std::string>;
  auto font = w.content.get<Component::Font>("Interface", "light_font");
  const double word = font->width("Wide") * 0.5;
  const double line = font->line_skip() * 0.5;
  auto fit = [&](const std::string& text, double room, std::size_t lines = 1) {
    return Fit{font.get(), text, 0.5, room, lines};
  };
  const std::string accents = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
  const std::string cut = "\u2026";
  struct Case
  {
    const char* what;
    std::vector<System::Menu::Fit_row> rows;
    double low, high; // the share
    Lines lines;      // of the last row's first text; empty: cut, checked below
  };
  const std::vector<Case> cases = {
    {"fits", {{{fit("Wide", word + 1)}}}, 1, 1, {"Wide"}},
    {"shrinks", {{{fit("Wide", word * 0.8)}}}, 0.79, 0.8, {"Wide"}},
    {"takes a second line", {{{fit("Wide Wide", word + 1, 2)}}}, 1, 1, {"Wide", "Wide"}},
    {"line feeds break; a last one adds nothing", {{{fit("Wide\n\nWide\n", word + 1, 3)}}}, 1, 1,
     {"Wide", " ", "Wide"}},
    {"shrinks where the row has no height for a second line",
     {{{fit("Wide Wide", font->width("Wide Wide") * 0.5 * 0.75, 2), fit("Wide", word + 1)}, 2 * line}},
     0.749, 0.75, {"Wide Wide"}},
    {"the panel takes the smallest share its rows need",
     {{{fit("Wide", word + 1)}}, {{fit("Wide", word * 0.9)}}}, 0.89, 0.9, {"Wide"}},
    {"cut", {{{fit(std::string(40, 'W'), word)}}}, 0.7, 0.7, {}},
    {"cut between characters", {{{fit(accents + accents, word)}}}, 0.7, 0.7, {}},
    {"cut on the last line it may take", {{{fit("Wide Wide " + std::string(40, 'W'), word * 1.2, 2)}}},
     0.7, 0.7, {}},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.what);
    const double share = System::Menu::fitting_share(k.rows);
    EXPECT_GE(share, k.low);
    EXPECT_LE(share, k.high);
    const Fit& text = k.rows.back().texts.front();
    const Lines lines = System::Menu::fitted_lines(k.rows.back(), share).front();
    for (const std::string& shown : lines)
      EXPECT_LE(font->width(shown) * 0.5 * share, text.room + 1e-9) << shown;
    if (!k.lines.empty())
    {
      EXPECT_EQ(lines, k.lines);
      continue;
    }
    // Cut: the whole lines before it, then the widest beginning of the rest
    // that fits with its "…", at a character's start.
    ASSERT_EQ(lines.size(), text.lines);
    std::string rest = text.text;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    {
      ASSERT_TRUE(rest.starts_with(lines[i] + " ")) << lines[i];
      rest = rest.substr(lines[i].size() + 1);
    }
    ASSERT_TRUE(lines.back().ends_with(cut));
    const std::string kept = lines.back().substr(0, lines.back().size() - cut.size());
    ASSERT_TRUE(rest.starts_with(kept));
    std::size_t next = kept.size();
    while (rest[next] == ' ')
      ++next;
    next += static_cast<unsigned char>(rest[next]) >= 0xC0 ? 2 : 1;
    EXPECT_GT(font->width(rest.substr(0, next) + cut) * 0.5 * share, text.room) << kept;
  }

  // Alone, a text gets the share it needs, and a "…" alone keeps to its room.
  EXPECT_TRUE(w.shows(System::Menu::fitted_text("Probe", {{fit("Wide", word * 0.8)}}), "Wide",
                      "light_font"));
  auto tiny = System::Menu::fitted_text("Probe", {{fit("Wide", 2)}});
  EXPECT_LE(tiny->width() * tiny->scale(), 2);
}

TEST(Menu_phone, rows_names_and_refusals)
{
  Menu_world w;
  Content& c = w.content;
  c.set<Component::Vector>("phone_numbers", "list",
                           std::vector<std::string>{"5551234", "5559876", "5550000"});
  c.set<Text>("5551234", "label", std::string("Aunt May 555-1234"));
  c.set<Text>("5559876", "label", std::string("Office 555-9876"));
  c.set<Text>("5550000", "label", std::string("Pizza 555-0000"));
  w.open("Phone");
  auto tree = w.tree("Phone");
  ASSERT_EQ(tree->nb_children(), 5u);
  EXPECT_EQ(w.position("5551234_button"), Point(960, 253));
  EXPECT_EQ(w.position("5559876_button"), Point(960, 353));
  EXPECT_EQ(w.position("5550000_button"), Point(960, 453));
  EXPECT_TRUE(w.shows(w.image("5551234_name"), "Aunt May"));
  EXPECT_TRUE(w.shows(w.image("5551234_number"), "555-1234", "light_font"));
  EXPECT_EQ((*tree)[4].image(), w.image("Ok_alone_button"));
  EXPECT_EQ(w.text("5559876", "effect"), "5559876");
  w.menu.show_menu("Phone");
  EXPECT_EQ(w.tree("Phone"), tree);

  // Opened from another status than idle: refused; then from idle without
  // numbers: the box of an empty phone.
  w.status()->pop();
  w.status()->push(Status::locked);
  w.status()->push(Status::in_menu);
  w.menu.show_menu("Phone");
  EXPECT_EQ((*w.tree("Phone"))[1][0].image(), w.image("No_phone_allowed_0"));
  w.status()->pop();
  w.status()->pop();
  w.status()->push(Status::in_menu);
  c.remove("phone_numbers", "list");
  w.menu.show_menu("Phone");
  EXPECT_EQ((*w.tree("Phone"))[1][0].image(), w.image("No_number_text_0"));

  c.set<Component::Vector>("phone_numbers", "list", std::vector<std::string>{"5551111"});
  c.set<Text>("5551111", "label", std::string("nospace"));
  EXPECT_FATAL(w.menu.show_menu("Phone"), "Warning: ill-formed number nospace");
}

TEST(Menu_end, play_time_and_end_text)
{
  Menu_world w;
  w.content.get<Component::Simple<double>>(CLOCK_SAVED_TIME)->set(3600);
  w.content.get<Component::Simple<double>>(CLOCK_TIME)->set(1800);
  w.content.get<Component::Simple<double>>(CLOCK_DISCOUNTED_TIME)->set(600);
  w.menu.show_menu("End");
  EXPECT_TRUE(w.content.signal("Game", "notify_end_achievements"));
  auto text = w.image("End_message_text");
  // Each line whole, the text no smaller than a panel's smallest for that.
  EXPECT_TRUE(w.shows(text, "Thanks for playing!\nTime played = 1\u00a0h\u00a020\u00a0min", "light_font"));
  EXPECT_LE(text->scale(), 0.5);
  EXPECT_GE(text->scale(), 0.5 * 0.7);
  EXPECT_EQ((*w.tree("End"))[1].image(), text);
  // The text centred on the panel between its title and its entries, which
  // take the panel's last rows.
  EXPECT_EQ(w.position("End_message_text"), Point(960, 448));
  EXPECT_EQ(text->origin(), Point(text->width() / 2.0, text->height() / 2.0));
  EXPECT_EQ(w.position("End_new_game_button"), Point(960, 738));
  EXPECT_EQ(w.position("End_quit_button"), Point(960, 828));
  // A game that sets the time in its own words.
  w.content.set<Component::Simple<std::string>>("Game_time", "text", "played: {time}");
  w.menu.show_menu("End");
  EXPECT_TRUE(w.shows(w.image("End_message_text"), "Thanks for playing!\nPlayed: 1\u00a0h\u00a020\u00a0min",
                      "light_font"));
  // And its units, in the language's words.
  w.content.set<Component::Simple<std::string>>("Time_hours", "text", "год");
  w.content.set<Component::Simple<std::string>>("Time_minutes", "text", "хв");
  w.menu.show_menu("End");
  EXPECT_TRUE(w.shows(w.image("End_message_text"), "Thanks for playing!\nPlayed: 1\u00a0год\u00a020\u00a0хв",
                      "light_font"));
}

TEST(Menu_effects, callbacks)
{
  struct Case
  {
    const char* menu;
    const char* item;
    const char* flags; // p: prevent_exit, r: prevent_restart, f: Force_load:room, o: its origin
    const char* stack_after;
    const char* menu_after;
    const char* signals; // e exit, q quit once saved, s save, r reset, m music stop, u support
    const char* new_room;
    const char* new_origin;
  };
  const std::vector<Case> cases = {
    {"Exit", "Settings_button", "", " in_menu idle", "Settings", "", "", ""},
    {"Exit", "Quit_button", "", " in_menu idle", "Exit", "qs", "", ""},
    {"Exit", "Quit_button", "p", " idle", "Exit", "s", "", ""},
    {"Exit", "Support_button", "", " in_menu idle", "Exit", "u", "", ""},
    {"Exit", "Ok_alone_button", "", " idle", "Exit", "", "", ""},
    {"New_game", "Ok_button", "", " locked idle", "New_game", "rm", "hall", "door"},
    {"New_game", "Ok_button", "r", " in_menu idle", "New_game", "", "", ""},
    {"New_game", "Ok_button", "f", " locked idle", "New_game", "rm", "cellar", "cellar_test"},
    {"New_game", "Ok_button", "fo", " locked idle", "New_game", "rm", "cellar", "stairs"},
    {"New_game", "Cancel_button", "", " in_menu idle", "Exit", "", "", ""},
    {"End", "End_new_game_button", "rf", " locked idle", "End", "rm", "hall", "door"},
    {"End", "End_quit_button", "", " in_menu idle", "End", "q", "", ""},
    {"Message", "Ok_alone_button", "", " idle", "Message", "", "", ""},
    {"Controls", "Ok_alone_button", "", " in_menu idle", "Exit", "", "", ""},
  };
  const std::pair<const char*, const char*> signals_seen[]
    = {{"Game", "exit"},         {"Game", "quit"},           {"Game", "save"},
       {"Game", "reset"},        {"Music", "stop"},          {"Game", "support"},
       {"Game", "prevent_exit"}, {"Game", "prevent_restart"}};
  // One world for every row (a world loads a room and makes every menu, the
  // cost of this test), brought back before each row to the idle game with
  // nothing pending that a new world starts as.
  Menu_world w;
  Content& c = w.content;
  // The first frame loads the room, as every row once had its own do.
  w.harness.frame();
  for (std::size_t row = 0; row < cases.size(); ++row)
  {
    const Case& k = cases[row];
    for (int i = 0; i < 4 && w.status()->str_value() != " idle"; ++i)
      w.status()->pop();
    ASSERT_EQ(w.status()->str_value(), " idle") << "row " << row;
    for (const auto& [entity, signal] : signals_seen)
      c.receive(entity, signal);
    for (const auto& [entity, component] :
         {std::pair{"Force_load", "room"}, {"Force_load", "origin"}, {"Game", "new_room"},
          {"Game", "new_room_origin"}, {"Savegame", "id"}})
      c.remove(entity, component, true);
    const std::string flags = k.flags;
    if (flags.find('p') != std::string::npos)
      c.emit("Game", "prevent_exit");
    if (flags.find('r') != std::string::npos)
      c.emit("Game", "prevent_restart");
    if (flags.find('f') != std::string::npos)
      c.set<Text>("Force_load", "room", std::string("cellar"));
    if (flags.find('o') != std::string::npos)
      c.set<Text>("Force_load", "origin", std::string("stairs"));
    w.open(k.menu);
    c.remove("Game", "new_room_origin", true);
    w.click(k.item);
    EXPECT_EQ(w.status()->str_value(), k.stack_after) << "row " << row;
    EXPECT_EQ(w.text("Game", "current_menu"), k.menu_after) << "row " << row;
    const std::string signals = k.signals;
    const std::pair<char, std::pair<const char*, const char*>> expected[]
      = {{'e', {"Game", "exit"}},
         {'q', {"Game", "quit"}},
         {'s', {"Game", "save"}},
         {'r', {"Game", "reset"}},
         {'m', {"Music", "stop"}},
         {'u', {"Game", "support"}}};
    for (const auto& [letter, key] : expected)
      EXPECT_EQ(c.signal(key.first, key.second), signals.find(letter) != std::string::npos)
        << "row " << row << " " << key.first << ":" << key.second;
    if (signals.find('s') != std::string::npos)
    {
      EXPECT_EQ(w.text("Savegame", "id"), "auto") << "row " << row;
    }
    EXPECT_EQ(w.text("Game", "new_room"), *k.new_room ? k.new_room : "<none>") << "row " << row;
    EXPECT_EQ(w.text("Game", "new_room_origin"), *k.new_origin ? k.new_origin : "<none>")
      << "row " << row;
    // A new game's rooms stand for the components they were made from,
    // except the made-up origin of a forced room.
    if (*k.new_room)
    {
      EXPECT_TRUE(c.request<Component::Variable>("Game", "new_room")) << "row " << row;
      EXPECT_EQ(c.request<Component::Variable>("Game", "new_room_origin") != nullptr,
                flags != "f")
        << "row " << row;
    }
  }
}
