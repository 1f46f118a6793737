#include "System/interface_world.hpp"
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Depth.hpp>

#include <cmath>

namespace Tavlin::Test
{
namespace
{

class Notifications : public Interface_world
{
protected:
  std::string post(int n, const std::string& text, bool achievement = false)
  {
    const std::string e = "Notification_" + std::to_string(n);
    c().set<Text>(e, "notification", text);
    if (achievement)
      c().emit(e, "is_achievement");
    return e;
  }
  bool drawn(const std::string& e) { return bool(c().request<Component::Image>(e, "image")); }
  int cap_widths(const char* look)
  {
    return image(std::string(look) + "_left_circle")->width()
           + image(std::string(look) + "_right_circle")->width();
  }
};

TEST_F(Notifications, rows_stack_down_from_the_top_or_up_from_the_bottom_in_a_cutscene)
{
  struct Case
  {
    Status status;
    double scale;
    int row0;
    int row1;
  };
  for (const Case& k : {Case{Status::idle, 1, 20, 90}, Case{Status::cutscene, 1, 1010, 940},
                        Case{Status::idle, 1.5, 20, 115}})
  {
    SCOPED_TRACE(std::to_string(int(k.status)) + " " + std::to_string(k.scale));
    set_interface_scale(c(), k.scale);
    set_status(k.status);
    c().emit("Game", "in_new_room");
    ui.part<System::Notices>().update(false);
    ui.lay_out();
    c().receive("Game", "in_new_room");
    post(0, "Saved");
    post(1, "Got a coin");
    clock(3);
    ui.part<System::Notices>().update(false);
    ui.lay_out();
    EXPECT_EQ(position("Notification_0_back"), Point(20, k.row0));
    EXPECT_EQ(position("Notification_1_back"), Point(20, k.row1));
    for (const char* e : {"Notification_0", "Notification_1"})
    {
      const auto back = image(std::string(e) + "_back");
      const double k2 = 0.5 * k.scale;
      EXPECT_EQ(back->scale(), k2);
      EXPECT_EQ(back->alpha(), 230);
      EXPECT_EQ(image(e)->alpha(), 255);
      EXPECT_EQ(back->z(), Depth::over_cursor);
      EXPECT_EQ(image(e)->z(), Depth::front);
      EXPECT_EQ(back->collision(), Collision_type::UNCLICKABLE);
      // The text in the middle of its back; both fade in.
      const Point corner = position(std::string(e) + "_back");
      EXPECT_DOUBLE_EQ(position(e).x(), 20 + back->width() * k2 / 2);
      EXPECT_DOUBLE_EQ(position(e).y(), corner.y() + 50 * k2);
      EXPECT_TRUE(c().request<Component::GUI_animation>(std::string(e) + "_back", "animation"));
      EXPECT_EQ(c().value<Component::Simple<double>>(e, "creation_time"), 3);
    }
    EXPECT_EQ(image("Notification_0_back")->width(),
              cap_widths("White") + 2 * (image("Notification_0")->width() / 2));
  }
}

TEST_F(Notifications, ends_fade_a_label_out_and_free_its_number)
{
  post(0, "Saved");
  post(1, "Got a coin");
  ui.part<System::Notices>().update(false);
  ui.lay_out();
  const auto text = image("Notification_1");

  c().emit("Notification_0", "end_notification");
  ui.part<System::Notices>().update(false);
  ui.lay_out();
  EXPECT_FALSE(drawn("Notification_0"));
  // Its copy would fade where the one left now stands: it goes at once.
  EXPECT_FALSE(c().request<Component::Image>("Notification_0_back_old", "image"));
  EXPECT_FALSE(c().request<Text>("Notification_0", "notification"));
  EXPECT_EQ(image("Notification_1"), text); // not built again
  // The one left moves up to the top row.
  EXPECT_EQ(position("Notification_1_back"), Point(20, 20));

  // The freed number takes the top row again.
  post(0, "Saved again");
  ui.part<System::Notices>().update(false);
  ui.lay_out();
  EXPECT_EQ(position("Notification_0_back"), Point(20, 20));
  EXPECT_EQ(position("Notification_1_back"), Point(20, 90));

  // Undrawn: only its text goes. A stray end is dropped.
  post(2, "Quick");
  c().emit("Notification_2", "end_notification");
  c().emit("Notification_7", "end_notification");
  ui.part<System::Notices>().update(false);
  ui.lay_out();
  EXPECT_FALSE(drawn("Notification_2"));
  EXPECT_FALSE(c().request<Text>("Notification_2", "notification"));
  EXPECT_FALSE(c().signal("Notification_7", "end_notification"));

  // A room change takes everything down at once, drawn or not.
  post(3, "Posted late");
  c().emit("Game", "in_new_room");
  ui.part<System::Notices>().update(false);
  ui.lay_out();
  for (int n : {0, 1, 3})
  {
    const std::string e = "Notification_" + std::to_string(n);
    EXPECT_FALSE(drawn(e));
    EXPECT_FALSE(c().request<Text>(e, "notification"));
  }
  for (const char* e : {"Notification_1", "Notification_3"})
    EXPECT_FALSE(c().request<Component::Image>(std::string(e) + "_back_old", "image")) << e;
  EXPECT_TRUE(c().signal("Game", "in_new_room"));
}

TEST_F(Notifications, wide_texts_wrap_as_wide_as_a_line_of_talk_or_beside_a_panel)
{
  // A word far wider than the screen: broken where a line of talk at the
  // interface's size ends, at that size.
  post(0, std::string(120, 'W'));
  ui.part<System::Notices>().update(false);
  ui.lay_out();
  const auto text = image("Notification_0");
  const auto back = image("Notification_0_back");
  const int line = c().get<Component::Font>("Interface", "font")->line_skip();
  EXPECT_GE(text->height() / line, 3);
  EXPECT_EQ(back->height(), 100 + text->height() - line);
  EXPECT_EQ(back->scale(), 0.5);
  EXPECT_LE(back->width() * back->scale(), 960);
  EXPECT_GT(back->width() * back->scale(), 900);
  EXPECT_EQ(text->scale(), back->scale());
  EXPECT_DOUBLE_EQ(position("Notification_0").x(), 20 + back->width() * 0.25);

  // Over a menu, a notification ends 24 pixels left of its panel; one
  // shown before the panel was is made anew there.
  auto panel = c().set<Component::Image>("Menu_background", "image", 560, 960, 0, 0, 0, 255);
  panel->set_relative_origin(0.5, 0.5);
  panel->on() = true;
  c().set<Component::Absolute_position>("Menu_background", "position", Point(960, 540), true);
  post(1, std::string(30, 'W'));
  ui.part<System::Notices>().update(false);
  ui.lay_out();
  // (a word too wide for that room is broken there, at its own size).
  const auto beside = image("Notification_1_back");
  EXPECT_LE(beside->width() * beside->scale(), 680 - 24 - 20);
  EXPECT_EQ(beside->scale(), 0.5);
  EXPECT_EQ(image("Notification_1")->scale(), beside->scale());
  const auto remade = image("Notification_0_back");
  EXPECT_LE(remade->width() * remade->scale(), 680 - 24 - 20);
  // Without a panel, the same text takes a line of talk's width.
  panel->on() = false;
  post(2, std::string(30, 'W'));
  ui.part<System::Notices>().update(false);
  ui.lay_out();
  EXPECT_EQ(image("Notification_2_back")->scale(), 0.5);
  EXPECT_GT(image("Notification_2_back")->width() * 0.5, 680 - 24 - 20);
}

// A text of more lines than half the screen holds at the interface's size
// is drawn smaller, wrapped anew, all of it in the upper half.
// Over a code lock's close-up, notices stack from the bottom, clear of
// what the lock shows lit: the key under the pointer and the code entered,
// read while the keys are pressed.
TEST_F(Notifications, over_a_code_lock_a_notice_keeps_off_its_lit_key_and_readout)
{
  set_status(Status::in_code);
  for (const char* lit : {"Code_hover", "Code_entry"})
  {
    SCOPED_TRACE(lit);
    // Where the first notice would stand, in the bottom left corner.
    c().set<Component::Image>(lit, "image", 600, 80, 255, 255, 255, 255);
    c().set<Component::Absolute_position>(lit, "position", Point(100, 990), true);
    post(0, "Tap beside the lock to step away from it.");
    ui.part<System::Notices>().update(false);
    ui.lay_out();
    EXPECT_TRUE(image("Notification_0_back")->on());
    EXPECT_FALSE(overlap(Interface_world::drawn("Notification_0_back"), Interface_world::drawn(lit)));
    c().remove(lit, "image");
  }
}

TEST_F(Notifications, a_text_taller_than_the_screen_is_drawn_smaller)
{
  set_interface_scale(c(), 2);
  std::string words;
  for (int n = 0; n < 90; ++n)
    words += "lantern ";
  post(0, words);
  ui.part<System::Notices>().update(false);
  ui.lay_out();
  const auto back = image("Notification_0_back");
  EXPECT_LT(back->scale(), 1.0);
  EXPECT_EQ(image("Notification_0")->scale(), back->scale());
  EXPECT_LE(back->height() * back->scale(), 540);
  EXPECT_GT(back->height() * back->scale(), 0.7 * 540);
  EXPECT_LE(back->width() * back->scale(), 1440);
}

// Beside a menu's panel (the help page that did not open) a notification
// too long for its room goes on several lines of some thirty letters at
// least, at the interface's size or smaller where the room holds no such
// line; in play at the interface's size (at Huge, Large's), as wide as a
// line of talk at that size.
TEST_F(Notifications, a_long_text_beside_a_menu_wraps_at_the_interface_size)
{
  const std::string words = "The help page could not be opened. Open this in a web browser: "
                            "/home/player/.local/share/brennix/lantern-yard/help.html";
  auto panel = c().set<Component::Image>("Menu_background", "image", 560, 960, 0, 0, 0, 255);
  panel->set_relative_origin(0.5, 0.5);
  c().set<Component::Absolute_position>("Menu_background", "position", Point(960, 540), true);
  for (const double scale : {1.0, 2.0})
  {
    SCOPED_TRACE(scale);
    set_interface_scale(c(), scale);
    c().emit("Game", "in_new_room");
    ui.part<System::Notices>().update(false);
    c().receive("Game", "in_new_room");
    panel->on() = true;
    post(0, words);
    post(1, "Saved");
    ui.part<System::Notices>().update(false);
    ui.lay_out();
    const auto back = image("Notification_0_back");
    const auto text = image("Notification_0");
    const int line = image("Notification_1")->height();
    if (scale == 1)
      EXPECT_EQ(back->scale(), 0.5);
    else
      EXPECT_LT(back->scale(), 0.75);
    EXPECT_EQ(text->scale(), back->scale());
    EXPECT_LE(back->width() * back->scale(), 680 - 24 - 20);
    EXPECT_GE(text->width(), 1000);
    EXPECT_GE(text->height() / line, 3);
    // The back as much taller as the lines, the text in its middle.
    EXPECT_EQ(back->height(), 100 + text->height() - line);
    EXPECT_DOUBLE_EQ(position("Notification_0").y(), 20 + back->height() * back->scale() / 2);

    panel->on() = false;
    post(2, words);
    ui.part<System::Notices>().update(false);
    const auto in_play = image("Notification_2_back");
    EXPECT_EQ(in_play->scale(), scale == 1 ? 0.5 : 0.75);
    EXPECT_GE(image("Notification_2")->height() / line, 2);
    EXPECT_LT(image("Notification_2")->height(), text->height());
    EXPECT_LE(in_play->width() * in_play->scale(), scale == 1 ? 960 : 1440);
  }
}

// However wide a menu's panel, a long notice wraps into lines it fills: left
// of the panel where that leaves a quarter of a line of talk's width, else
// as wide as in play, over the panel; never larger than at Large, nor
// smaller than at Tiny, nor taller than half the screen. A panel as wide as
// the screen or wider once left it a room narrower than a letter, and the
// wrapping never ended.
TEST_F(Notifications, a_notice_beside_a_panel_of_any_width_wraps_and_shows)
{
  const std::string words = "The help page could not be opened. Open this in a web browser: "
                            "/home/player/.local/share/brennix/lantern-yard/help.html";
  auto panel = c().set<Component::Image>("Menu_background", "image", 560, 960, 0, 0, 0, 255);
  c().set<Component::Absolute_position>("Menu_background", "position", Point(960, 540), true);
  const int line = c().get<Component::Font>("Interface", "font")->line_skip();
  for (const double scale : {4 / 6.0, 1.0, 1.5, 2.0})
    for (const int width : {560, 1500, 1680, 1700, 1880, 1920, 2600})
    {
      SCOPED_TRACE(std::to_string(scale) + " " + std::to_string(width));
      set_interface_scale(c(), scale);
      c().emit("Game", "in_new_room");
      ui.part<System::Notices>().update(false);
      c().receive("Game", "in_new_room");
      panel = c().set<Component::Image>("Menu_background", "image", width, 960, 0, 0, 0, 255);
      panel->set_relative_origin(0.5, 0.5);
      panel->on() = true;
      post(0, words);
      ui.part<System::Notices>().update(false);
      ui.lay_out();
      const auto back = image("Notification_0_back");
      const auto text = image("Notification_0");
      const double left = 960 - width / 2.0;
      const double drawn_width = back->width() * back->scale();
      EXPECT_LE(back->scale(), 0.5 * std::min(scale, 1.5));
      EXPECT_GE(back->scale(), 0.5 * 4 / 6);
      EXPECT_TRUE(back->on());
      EXPECT_LE(drawn_width, 1440);
      EXPECT_LE(back->height() * back->scale(), 540);
      // Lines that hold a few letters each, not one.
      EXPECT_LE(text->height() / line, 20);
      const double limit
        = std::min(1440, Config::interface_size_of(int(std::lround(6 * scale)))->line_limit);
      if (left - 44 >= limit / 4)
      {
        EXPECT_LE(20 + drawn_width, left - 24);
      }
      else
      {
        EXPECT_GT(drawn_width, limit / 2);
      }
    }
}

TEST_F(Notifications, an_achievement_has_a_star_and_a_wider_yellow_back)
{
  // The fixture game has no achievements: their pictures are drawn here.
  for (const char* cap : {"Yellow_left_circle", "Yellow_right_circle"})
    c().set<Component::Image>(cap, "image", 50, 100, 255, 240, 182, 255);
  c().set<Component::Image>("Star", "image", 80, 80, 255, 200, 0, 255)->on() = false;
  post(0, "Found the key", true);
  post(1, "Found the key");
  ui.part<System::Notices>().update(false);
  ui.lay_out();
  const auto star = image("Notification_0_star");
  const int wt = image("Notification_0")->width();
  const int ws = star->width();
  EXPECT_FALSE(c().signal("Notification_0", "is_achievement"));
  EXPECT_EQ(image("Notification_0_back")->width(),
            cap_widths("Yellow") + 2 * int(ws / 4.0 + 20 + wt / 2));
  EXPECT_EQ(image("Notification_0_back")->alpha(), 230);
  EXPECT_EQ(image("Notification_0")->alpha(), 255);
  EXPECT_EQ(star->alpha(), 255);
  EXPECT_EQ(star->scale(), 0.5);
  EXPECT_TRUE(star->on());
  const double middle = 20 + 25;
  EXPECT_EQ(position("Notification_0_star"), Point(20 + 0.5 * (ws + 40) / 2, middle));
  EXPECT_EQ(position("Notification_0"),
            Point(position("Notification_0_star").x() + 0.5 * (wt + 120) / 2, middle));
  // The plain one beside it has no star.
  EXPECT_FALSE(c().request<Component::Image>("Notification_1_star", "image"));

  c().remove("Star", "image");
  post(2, "Again", true);
  EXPECT_FATAL(ui.part<System::Notices>().update(false), "Cannot find Star:image");
}

} // namespace
} // namespace Tavlin::Test
