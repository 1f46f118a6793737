// The sample game played from a new game to its end screen through the real
// engine by each input mode, with a save, a quit, a second run that resumes
// the save, and the save loaded back from the Load menu; screenshots at fixed
// points, checked against colours that the sample's interface drawings have.
// Each run steps through the four interface sizes part by part; the mouse
// plays in English, touch starts in French and gamepad in English, and each
// switches language at the restart, so that both languages are played at
// every size. Every line of talk said is on screen for a frame; in every
// frame the frame checker (support/faces.hpp) finds nothing over a face or a
// line of talk, no object label over a body or another label, no selector
// off its object, no name out of its object's reach and no dialog choices of
// two sizes, and no feet stand in a thing that stands on the floor, in any
// room.
#include "e2e/walkthrough.hpp"
#include "support/faces.hpp"
#include "support/per_user_files.hpp"
#include "support/pictures.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Utils/check.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::Frame_harness;
using Tavlin::Test::input_mode;
using Tavlin::Test::Screen;
using Tavlin::Test::Walkthrough;
using Tavlin::Test::Whole_engine;
using Text = Component::Simple<std::string>;

namespace
{

std::string state(const Content& c, const std::string& entity)
{
  return c.value<Text>(entity, "state", "");
}

std::vector<std::string> inventory(const Content& c)
{
  return c.get<Component::Inventory>("Game", "inventory")->data();
}

// A point of an image as drawn, as fractions of its width and height.
Point on_image(const Content& c, const std::string& entity, double fx = 0.5, double fy = 0.5)
{
  auto image = c.get<Component::Image>(entity, "image");
  auto position = c.get<Component::Position>(entity, "position");
  Point p = position->value();
  if (!position->is_interface())
  {
    const Point camera = c.value<Component::Position>(CAMERA_POSITION);
    p = Point(p.x() - camera.x(), p.y() - camera.y());
  }
  const double s = image->scale();
  return Point(p.x() - image->origin().x() * s + image->width() * s * fx,
               p.y() - image->origin().y() * s + image->height() * s * fy);
}

// A colour of a drawing at a point (RRGGBB, as in its SVG), give or take
// the blending of the renderer.
void expect_colour(const Screen& screen, const Point& at, const std::string& hex, const std::string& what)
{
  const long rgb = std::strtol(hex.c_str(), nullptr, 16);
  const SDL_Color seen = screen.at(at.x(), at.y());
  const int want[3] = {int(rgb >> 16) & 0xff, int(rgb >> 8) & 0xff, int(rgb) & 0xff};
  const int got[3] = {seen.r, seen.g, seen.b};
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(got[k], want[k], 12) << what << " at " << at.x() << ", " << at.y() << ": wanted " << hex;
}

void expect_differs(const Screen& a, const Screen& b, const Point& at, const std::string& what)
{
  const SDL_Color x = a.at(at.x(), at.y());
  const SDL_Color y = b.at(at.x(), at.y());
  EXPECT_TRUE(x.r != y.r || x.g != y.g || x.b != y.b) << what << " at " << at.x() << ", " << at.y();
}

// The settings row backgrounds: the sample's menu_settings picture.
std::string a_settings_row(const Content& c)
{
  for (const auto& handle : c.snapshot("image"))
  {
    auto image = Component::cast<Component::Image>(handle);
    if (image && image->on() && handle->entity().ends_with("_button") && image->width() == 480 &&
        image->height() == 110)
      return handle->entity();
  }
  return "";
}

// What each fixed point of the walkthrough must show.
class Screen_checks
{
public:
  explicit Screen_checks(Frame_harness& h)
    : m_h(h)
  {
  }

  void look(const std::string& point)
  {
    const Content& c = m_h.content();
    const Screen screen = m_h.screenshot(point);
    if (point == "exit_menu")
    {
      // The logo's lantern glass, the Save tile beside the floppy disk.
      expect_colour(screen, on_image(c, "Menu_logo", 0.109, 0.55), "ffd86a", "the menu's logo");
      expect_colour(screen, on_image(c, "Save_icon", 0.15), "3d6f9a", "the Save row's icon");
    }
    else if (point == "dialog_choices")
    {
      // A dark band under the choices, the room showing through: at the
      // foot of the screen, or at its top where the choices would cover a
      // face.
      const SDL_Color band = screen.at(1900, on_image(c, "Dialog_choice_background").y());
      EXPECT_LT(band.r + band.g + band.b, 3 * 64) << "the band under the dialog's choices";
    }
    else if (point == "code_lock")
    {
      // The lock's case and its brass plate (art/windows/lock_shut.svg).
      expect_colour(screen, on_image(c, "tower_lock", 0.025, 0.5), "6a6070", "the lock's case");
      expect_colour(screen, on_image(c, "tower_lock", 0.34, 0.13), "c9a35a", "the lock's plate");
    }
    else if (point == "settings")
      expect_colour(screen, on_image(c, a_settings_row(c), 0.05), "34406e", "a settings row");
    else if (point == "load_menu")
    {
      // The lone OK under the slots; the slot's row is there.
      expect_colour(screen, on_image(c, "Ok_alone_icon", 0.15), "4f9a52", "the Load menu's OK");
      EXPECT_TRUE(c.get<Component::Image>("Load_1_button", "image")->on());
    }
    else if (point == "confirmation")
      expect_colour(screen, on_image(c, "Ok_icon", 0.15), "4f9a52", "the confirmation's OK");
    else if (point == "end_screen")
    {
      expect_colour(screen, on_image(c, "End_new_game_icon", 0.15), "c98a3a", "Play again's icon");
      expect_colour(screen, on_image(c, "End_quit_icon", 0.15), "8a3f3a", "Leave the yard's icon");
    }
    m_seen[point] = screen;
  }

  bool saw(const std::string& point) const { return m_seen.contains(point); }

private:
  Frame_harness& m_h;
  std::map<std::string, Screen> m_seen;
};

// Mouse only: what the pointer shows over the room, the selector and the bag.
void look_at_the_room_by_mouse(Frame_harness& h)
{
  const Content& c = h.content();
  h.move_mouse(960, 200);
  h.frames(30);
  const Screen plain = h.screenshot("first_room");

  // The pointer on the bell shows its label.
  const Point bell = on_image(c, "bell");
  h.move_mouse(bell.x(), bell.y());
  h.frames(30);
  const Screen labelled = h.screenshot("first_room_labels");
  ASSERT_TRUE(c.request<Component::Image>("bell_label_back", "image"));
  expect_differs(labelled, plain, on_image(c, "bell_label_back"), "the bell's label");

  // A click opens its verbs.
  h.click(bell.x(), bell.y());
  h.frames(30);
  // Its lower verb stands where nothing was drawn over the room (the side
  // verbs stand on the bell's own label).
  const Screen selector = h.screenshot("selector_open");
  ASSERT_TRUE(c.request<Component::Image>("bell_inventory_label_back", "image"));
  expect_differs(selector, labelled, on_image(c, "bell_inventory_label_back"), "the selector's lower verb");
  // A click beside it closes it.
  h.click(960, 100);
  h.frames(30);
  EXPECT_TRUE(c.get<Component::Status>(GAME_STATUS)->is(Status::idle));

  // The bottom edge opens the bag: the leather of its tab's chamfer is drawn.
  h.move_mouse(960, 1076);
  h.frames(30);
  const Screen bag = h.screenshot("inventory_open");
  EXPECT_TRUE(c.get<Component::Status>(GAME_STATUS)->is(Status::in_inventory));
  expect_colour(bag, on_image(c, "Chamfer", 0.2, 0.8), "633d20", "the bar's leather chamfer");
  h.move_mouse(960, 400);
  h.frames(30);
}

// Settings, seen from the Exit menu and closed again.
void look_at_settings(Frame_harness& h, Tavlin::Test::Player& player, Screen_checks& checks)
{
  player.open_menu();
  player.menu_choose("Settings");
  ASSERT_TRUE(h.wait_until([&] { return h.content().value<Text>("Game", "current_menu", "") == "Settings"; }));
  h.frames(30);
  checks.look("settings");
  player.menu_choose("Ok");
  ASSERT_TRUE(h.wait_until([&] { return h.content().value<Text>("Game", "current_menu", "") == "Exit"; }));
  player.menu_choose("Ok");
  ASSERT_TRUE(h.wait_until([&] { return h.content().get<Component::Status>(GAME_STATUS)->is(Status::idle); }));
}

// The screenshots that scripts/screenshots turns into the README's.
std::vector<std::filesystem::path> readme_screenshots()
{
  std::vector<std::filesystem::path> shots;
  for (const char* name : {"selector_open", "dialog_choices", "code_lock", "settings"})
    shots.push_back(Tavlin::Test::picture_file(name));
  return shots;
}

using Make_player = std::unique_ptr<Tavlin::Test::Player> (*)(Frame_harness&);

// No object label and no line of speech was seen over a character's head,
// no object label over another, no feet in a thing on the floor and no body
// in another's.
void expect_nothing_out_of_place(const Walkthrough& walk)
{
  for (const auto& [what, seen] : walk.out_of_place())
    ADD_FAILURE() << seen;
}

// What one input mode looks at beyond the solution, in the first run: in the
// first room, and before the save.
struct Mode_looks
{
  std::function<void(Frame_harness&)> first_room;
  std::function<void(Frame_harness&, Tavlin::Test::Player&, Screen_checks&)> before_saving;
};

// The language and the interface size of each part of the two runs of a
// game, each size set as the Settings menu sets it just before its part.
// The first run's parts: the opening (with the first looks), the bell, the
// Keeper's talk, the notice, the workshop, the looks before the save (and
// the save). The second's: the can filled, the save loaded, the can filled
// again, the wick, the tower, the lantern.
struct Plan
{
  std::string first_locale;
  std::array<int, 6> first;
  std::string second_locale;
  std::array<int, 6> second;
  // The sizes at which the last scene is played again from a save, after
  // the end.
  std::vector<int> again = {4, 6, 9, 12};
};

// The sample game won by one player: a save in slot 1 through the menus, a
// quit, a second run on the same per-user folder that resumes the save,
// the save loaded back from the Load menu over later play, and the end;
// then, at the plan's sizes, a new game from the end menu, the save made
// before the last scene loaded, and the last scene again, its epilogue
// said each time. The cat, called, is pointed at by her head at
// every size. The player's own device does it all, menus included: the
// game stays in its mode throughout.
void win_with_a_save(Make_player make, Tavlin::Input_mode mode, const Plan& plan, const Mode_looks& looks = {},
                     bool quick = false)
{
  const Tavlin::Test::Per_user_folder per_user;
  const std::string game = Frame_harness::sample_game().path;
  {
    Frame_harness h(Whole_engine{game, 1, per_user.path, plan.first_locale});
    auto size = [&, part = std::size_t(0)]() mutable {
      Tavlin::Test::use_interface_size(h.content(), plan.first.at(part++));
    };
    size();
    h.quick_presses(quick);
    auto player = make(h);
    Screen_checks checks(h);
    Walkthrough walk(h, *player);
    walk.on_screen([&](const std::string& point) { checks.look(point); });
    ASSERT_NO_FATAL_FAILURE(walk.opening());
    EXPECT_EQ(h.content().value<Text>(Tavlin::GAME_CURRENT_LOCALE), plan.first_locale);
    if (looks.first_room)
    {
      ASSERT_NO_FATAL_FAILURE(looks.first_room(h));
    }
    size();
    ASSERT_NO_FATAL_FAILURE(walk.ring_bell());
    ASSERT_NO_FATAL_FAILURE(walk.call_the_cat());
    size();
    ASSERT_NO_FATAL_FAILURE(walk.talk_to_keeper());
    size();
    ASSERT_NO_FATAL_FAILURE(walk.read_notice());
    size();
    ASSERT_NO_FATAL_FAILURE(walk.workshop());
    // An item in hand leaves the way out named.
    ASSERT_NO_FATAL_FAILURE(walk.point_at_exits_holding("wick", {"yard_door"}));
    size();
    if (looks.before_saving)
    {
      ASSERT_NO_FATAL_FAILURE(looks.before_saving(h, *player, checks));
    }
    ASSERT_NO_FATAL_FAILURE(walk.save_to_slot("1"));
    EXPECT_EQ(input_mode(h.content()), mode) << "after the Save menu";
    ASSERT_NO_FATAL_FAILURE(walk.quit());
    expect_nothing_out_of_place(walk);
    EXPECT_TRUE(checks.saw("exit_menu"));
    EXPECT_TRUE(checks.saw("dialog_choices"));
  }

  // A second run on the same folder resumes the newest save, in the other
  // language.
  Frame_harness h(Whole_engine{game, 1, per_user.path, plan.second_locale});
  auto size = [&, part = std::size_t(0)]() mutable {
    Tavlin::Test::use_interface_size(h.content(), plan.second.at(part++));
  };
  h.quick_presses(quick);
  auto player = make(h);
  Screen_checks checks(h);
  Walkthrough walk(h, *player);
  walk.on_screen([&](const std::string& point) { checks.look(point); });
  const Content& c = h.content();
  ASSERT_NO_FATAL_FAILURE(walk.resume_in("workshop"));
  const std::vector<std::string> saved_bag = inventory(c);
  EXPECT_EQ(saved_bag, (std::vector<std::string>{"oil_can", "wick", "matches"}));
  EXPECT_EQ(state(c, "oil_can"), "inventory_empty");
  EXPECT_EQ(state(c, "toolbox"), "open");
  EXPECT_EQ(state(c, "keeper"), "awake");
  EXPECT_EQ(c.value<Component::Simple<int>>("bell_rings", "value"), 3);
  EXPECT_EQ(c.value<Text>(Tavlin::GAME_CURRENT_LOCALE), plan.second_locale);

  // Played on, then the save loaded back over it.
  size();
  ASSERT_NO_FATAL_FAILURE(walk.fill_can());
  size();
  ASSERT_NO_FATAL_FAILURE(walk.load_slot("1"));
  EXPECT_EQ(input_mode(h.content()), mode) << "after the Load menu";
  EXPECT_EQ(c.value<Text>("Game", "current_room", ""), "workshop");
  EXPECT_EQ(inventory(c), saved_bag);
  EXPECT_EQ(state(c, "oil_can"), "inventory_empty");
  EXPECT_EQ(state(c, "wick"), "inventory_dry");

  size();
  ASSERT_NO_FATAL_FAILURE(walk.fill_can());
  size();
  // With the wick in hand, both doors of the yard are named.
  ASSERT_NO_FATAL_FAILURE(walk.point_at_exits_holding("wick", {"workshop_door", "tower_door"}));
  ASSERT_NO_FATAL_FAILURE(walk.soak_wick());
  size();
  ASSERT_NO_FATAL_FAILURE(walk.open_tower());
  size();
  ASSERT_NO_FATAL_FAILURE(walk.fill_lantern());
  ASSERT_NO_FATAL_FAILURE(walk.save_to_slot("2"));
  ASSERT_NO_FATAL_FAILURE(walk.finale());
  // The last scene again from the save: it plays whole each time, nothing
  // of the one before in its way.
  for (const int setting : plan.again)
  {
    SCOPED_TRACE("again at size " + std::to_string(setting));
    Tavlin::Test::use_interface_size(h.content(), setting);
    ASSERT_NO_FATAL_FAILURE(walk.play_again_from("2"));
    ASSERT_NO_FATAL_FAILURE(walk.finale());
  }
  ASSERT_NO_FATAL_FAILURE(walk.leave_the_end());
  for (const char* point : {"load_menu", "confirmation", "code_lock", "end_screen"})
    EXPECT_TRUE(checks.saw(point)) << point;
  expect_nothing_out_of_place(walk);
  EXPECT_EQ(input_mode(h.content()), mode);
}

// Plays the opening, then goes to the lamp room and lights the great
// lantern, which begins the last scene.
void begin_the_last_scene(Frame_harness& h, Walkthrough& walk)
{
  Content& c = h.content();
  auto console = [&](const std::string& step) {
    c.set<Text>("Test", "console_action", step);
    h.frame();
  };
  ASSERT_NO_FATAL_FAILURE(walk.opening());
  console("load lamp_room from_yard");
  ASSERT_TRUE(h.wait_until([&] { return Tavlin::Test::room(c) == "lamp_room" && Tavlin::Test::settled(c); },
                           Tavlin::Test::scene_limit));
  console("set great_lantern wicked");
  console("trigger lantern_lit");
}

} // namespace

// Each mode its own test, so that they run side by side; each plays the
// Keeper's talk at a size of its own.
// The mouse's run also writes the README's screenshots, in English at the
// normal size: the selector in the first room, the Keeper's dialog, the
// settings and the code lock.
TEST(Walkthrough, the_sample_game_is_won_by_mouse_with_a_save_a_restart_and_a_load)
{
  for (const auto& shot : readme_screenshots())
    std::filesystem::remove(shot);
  win_with_a_save(Tavlin::Test::make_mouse_player, Tavlin::Input_mode::mouse,
                  {"en_US", {6, 12, 6, 9, 4, 6}, "fr_FR", {12, 9, 4, 9, 6, 12}},
                  {look_at_the_room_by_mouse, look_at_settings});
  for (const auto& shot : readme_screenshots())
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

// Every tap lifted before the next frame, as quick as a touchpad's tap; the
// Keeper's talk in French at the largest size.
TEST(Walkthrough, the_sample_game_is_won_by_touch_with_a_save_a_restart_and_a_load)
{
  win_with_a_save(Tavlin::Test::make_touch_player, Tavlin::Input_mode::touchscreen,
                  {"fr_FR", {12, 4, 12, 6, 9, 12}, "en_US", {4, 12, 6, 9, 12, 4}}, {}, true);
}

// The other language's labels and lines have their own widths. The last
// scene is played again once: the mouse plays it again in French at every
// size, touch in English.
TEST(Walkthrough, the_sample_game_is_won_by_gamepad_with_a_save_a_restart_and_a_load)
{
  win_with_a_save(Tavlin::Test::make_gamepad_player, Tavlin::Input_mode::gamepad,
                  {"en_US", {4, 6, 9, 12, 6, 4}, "fr_FR", {9, 4, 12, 6, 4, 9}, {12}});
}

// One game played with the mouse, then the controller, then the touch
// screen: the game follows the device in the player's hand. In French.
TEST(Walkthrough, the_input_mode_follows_the_device_in_hand)
{
  using Tavlin::Input_mode;
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1, "", "fr_FR"});
  auto mouse = Tavlin::Test::make_mouse_player(h);
  auto gamepad = Tavlin::Test::make_gamepad_player(h);
  auto touch = Tavlin::Test::make_touch_player(h);
  Walkthrough walk(h, *mouse);
  ASSERT_NO_FATAL_FAILURE(walk.opening());
  ASSERT_NO_FATAL_FAILURE(walk.ring_bell());
  EXPECT_EQ(input_mode(h.content()), Input_mode::mouse);

  walk.switch_player(*gamepad);
  ASSERT_NO_FATAL_FAILURE(walk.talk_to_keeper());
  EXPECT_EQ(input_mode(h.content()), Input_mode::gamepad);
  EXPECT_TRUE(h.content().request<Tavlin::Component::Base>("Gamepad", "id"));
  ASSERT_NO_FATAL_FAILURE(walk.read_notice());
  ASSERT_NO_FATAL_FAILURE(walk.workshop());
  EXPECT_EQ(input_mode(h.content()), Input_mode::gamepad);

  walk.switch_player(*touch);
  ASSERT_NO_FATAL_FAILURE(walk.fill_can());
  EXPECT_EQ(input_mode(h.content()), Input_mode::touchscreen);
  ASSERT_NO_FATAL_FAILURE(walk.soak_wick());
  ASSERT_NO_FATAL_FAILURE(walk.open_tower());
  ASSERT_NO_FATAL_FAILURE(walk.light_lantern());
  EXPECT_EQ(input_mode(h.content()), Input_mode::touchscreen);
  expect_nothing_out_of_place(walk);
}

// The Keeper's talk follows what the player did, from every save: before
// he tells the code he sends Mara off and gives no number; once he has told
// it (with the rhyme that holds it) the code may be asked again and his
// goodbye reminds her of his number; once the tower door is open he no
// longer offers it, sends her up the tower, and answers the phone so (in the
// yard, where he sits, Mara would rather talk to him). An achievement asked
// for again, in play or from a save that has it, is announced once. In
// French, as a player met the faults.
TEST(Walkthrough, the_keepers_talk_follows_the_save_it_is_played_from)
{
  using Tavlin::Test::settled;
  const Tavlin::Test::Per_user_folder per_user;
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1, per_user.path, "fr_FR"});
  auto mouse = Tavlin::Test::make_mouse_player(h);
  Walkthrough walk(h, *mouse);
  const Content& c = h.content();
  const auto& table = *c.get<Component::Locale>("Game", "locale");
  auto knows_keeper = [&] {
    const auto numbers = c.value<Component::Vector>("phone_numbers", "list", {});
    return std::find(numbers.begin(), numbers.end(), "keeper_phone") != numbers.end();
  };
  auto last_line_is = [&](const std::string& line) {
    const std::string shown = table.get(line);
    const auto said = walk.lines_said();
    ASSERT_FALSE(said.empty());
    EXPECT_TRUE(shown.starts_with(said.back())) << "said: " << said.back() << "; wanted: " << shown;
  };
  auto settle = [&] { ASSERT_TRUE(h.wait_until([&] { return settled(c); }, Tavlin::Test::scene_limit)); };
  auto choosing = [&] {
    ASSERT_TRUE(h.wait_until([&] { return c.get<Component::Status>(GAME_STATUS)->is(Status::dialog); },
                             Tavlin::Test::scene_limit));
  };
  // A talk with the Keeper: the code's choices on offer, then a choice
  // and the Keeper's answer to it, then Goodbye and his.
  const std::string how = "How do I get into the tower?";
  const std::string again = "What was the code again?";
  const std::string open = "The tower door is open!";
  auto talk = [&](const std::vector<std::string>& offered, const std::string& choice,
                  const std::string& answer, const std::string& goodbye) {
    mouse->act("keeper", "move");
    ASSERT_NO_FATAL_FAILURE(choosing());
    const auto choices = c.value<Component::Vector>("Dialog", "choices", {});
    for (const std::string& code_choice : {how, again, open})
      EXPECT_EQ(std::count(choices.begin(), choices.end(), code_choice),
                std::count(offered.begin(), offered.end(), code_choice))
        << code_choice;
    if (!choice.empty())
    {
      mouse->choose(choice);
      ASSERT_NO_FATAL_FAILURE(choosing());
      last_line_is(answer);
    }
    mouse->choose("Goodbye.");
    settle();
    last_line_is(goodbye);
  };
  const std::string before_code = "Off you go, then. Ask me if you need the way into the tower.";
  const std::string after_code = "Off you go. If the code slips your mind away from the yard, ring me.";
  const std::string door_open = "Off you go, then. That lantern won’t light itself.";
  const std::string door_answer = "Open, is it? Then what are you doing down here? Up you go!";
  const std::string filled = table.get("Achievement:") + " " + table.get("Filled the oil can");
  const std::string heard = table.get("Achievement:") + " " + table.get("Heard the Keeper’s rhyme");

  ASSERT_NO_FATAL_FAILURE(walk.opening());
  ASSERT_NO_FATAL_FAILURE(walk.ring_bell());
  ASSERT_NO_FATAL_FAILURE(walk.save_to_slot("1"));
  ASSERT_NO_FATAL_FAILURE(walk.talk_to_keeper());
  // The rhyme that the achievement names is told.
  const auto said = walk.lines_said();
  const auto rhyme = std::find_if(said.begin(), said.end(), [&](const std::string& line) {
    return table.get("“Three steps to the tower, one turn of the key,").starts_with(line);
  });
  EXPECT_NE(rhyme, said.end());
  ASSERT_NO_FATAL_FAILURE(walk.save_to_slot("2"));
  ASSERT_NO_FATAL_FAILURE(talk({again}, again, "Mind the rhyme: three steps, one turn, four moths.",
                               after_code));
  // The Keeper and Mara say why she came once; later talks open on his
  // question.
  auto times_said = [&](const std::string& line) {
    const auto lines = walk.lines_said();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& shown) { return table.get(line).starts_with(shown); });
  };
  const std::string greeting = "Eh? What is it, apprentice?";
  const std::string reason = "The great lantern is dark, Keeper, and night is falling.";
  const std::string again_greeting = "What now, apprentice?";
  EXPECT_EQ(times_said(greeting), 1);
  EXPECT_EQ(times_said(reason), 1);
  EXPECT_EQ(times_said(again_greeting), 1);

  // The oil drawn twice: announced once.
  ASSERT_NO_FATAL_FAILURE(walk.workshop());
  ASSERT_NO_FATAL_FAILURE(walk.fill_can());
  ASSERT_NO_FATAL_FAILURE(walk.draw_oil());
  EXPECT_EQ(std::count(walk.achievements().begin(), walk.achievements().end(), filled), 1);
  EXPECT_EQ(std::count(walk.achievements().begin(), walk.achievements().end(), heard), 1);

  ASSERT_NO_FATAL_FAILURE(walk.unlock_tower_door());
  ASSERT_NO_FATAL_FAILURE(talk({open}, open, door_answer, door_open));
  ASSERT_NO_FATAL_FAILURE(walk.call("keeper_phone"));
  last_line_is("Why ring him? He’s sitting right there on his bench.");
  ASSERT_NO_FATAL_FAILURE(walk.save_to_slot("3"));

  ASSERT_NO_FATAL_FAILURE(walk.load_slot("1"));
  EXPECT_FALSE(knows_keeper());
  ASSERT_NO_FATAL_FAILURE(talk({how}, "", "", before_code));
  EXPECT_FALSE(knows_keeper());
  // Saved before the first talk: it opens as the first talk does.
  EXPECT_EQ(times_said(greeting), 2);

  ASSERT_NO_FATAL_FAILURE(walk.load_slot("2"));
  EXPECT_TRUE(knows_keeper());
  ASSERT_NO_FATAL_FAILURE(talk({again}, "", "", after_code));

  ASSERT_NO_FATAL_FAILURE(walk.load_slot("3"));
  ASSERT_NO_FATAL_FAILURE(talk({open}, "", "", door_open));
  ASSERT_NO_FATAL_FAILURE(walk.draw_oil());
  EXPECT_EQ(std::count(walk.achievements().begin(), walk.achievements().end(), filled), 1);
  // From the workshop he answers the phone.
  mouse->act("workshop_door", "goto");
  ASSERT_TRUE(h.wait_until([&] { return Tavlin::Test::room(c) == "workshop" && settled(c); },
                           Tavlin::Test::scene_limit));
  ASSERT_NO_FATAL_FAILURE(walk.call("keeper_phone"));
  EXPECT_EQ(walk.last_message(),
            table.get("The Keeper answers:\n\n“Keeper here. The door’s open? Good. Now light that lantern before the "
                      "moths lose their way.”"));
  expect_nothing_out_of_place(walk);
}

// At every interface size, in both languages: the Keeper's choices, in his
// first talk and a later one, keep their size's band (the walkthrough
// watches them); the help link with no browser on the machine is told on
// several lines left of the menu's panel, stays in play until clicked, and
// told in play goes on several lines there, clear of every text and face.
// Each look is kept as a picture named by its point, size and language.
TEST(Walkthrough, the_keepers_choices_and_the_help_notice_keep_their_places_at_every_size)
{
  for (const char* locale : {"en_US", "fr_FR"})
  {
    SCOPED_TRACE(locale);
    Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1, "", locale});
    auto mouse = Tavlin::Test::make_mouse_player(h);
    Walkthrough walk(h, *mouse);
    std::string size;
    walk.on_screen([&](const std::string& point) { h.screenshot(point + "_" + size + "_" + locale); });
    ASSERT_NO_FATAL_FAILURE(walk.opening());
    ASSERT_NO_FATAL_FAILURE(walk.ring_bell());
    bool first = true;
    for (const auto& each : Tavlin::Config::interface_sizes)
    {
      SCOPED_TRACE(each.text);
      size = each.text;
      Tavlin::Test::use_interface_size(h.content(), each.setting);
      if (first)
      {
        ASSERT_NO_FATAL_FAILURE(walk.talk_to_keeper());
      }
      else
      {
        ASSERT_NO_FATAL_FAILURE(walk.say_goodbye_to_keeper());
      }
      first = false;
      ASSERT_NO_FATAL_FAILURE(walk.open_help());
      EXPECT_GE(walk.help_lines(), 2u);
      EXPECT_GE(walk.play_help_lines(), 2u);
    }
    expect_nothing_out_of_place(walk);
  }
}

// The opening, played to its end: its camera pans and zooms out before
// anyone speaks, and each line of talk stands above its speaker's head,
// reaching over its middle, whatever the camera did before.
TEST(Walkthrough, the_lines_of_the_opening_stand_by_their_speakers)
{
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  auto mouse = Tavlin::Test::make_mouse_player(h);
  Walkthrough walk(h, *mouse);
  const Content& c = h.content();
  const std::map<std::string, std::string> speakers{{"The great lantern is still dark, Tock.", "mara"},
                                                    {"Tick. Tock. Dark it is.", "tock"}};
  std::set<std::string> seen;
  ASSERT_TRUE(h.wait_until([&] {
    const auto said = walk.lines_said();
    const auto lines = Tavlin::Test::speech_boxes(c);
    // Said on one line or more: its first.
    const auto spoken = std::find_if(speakers.begin(), speakers.end(), [&](const auto& line) {
      return !said.empty() && line.first.starts_with(said.back());
    });
    if (lines.empty() || spoken == speakers.end() || seen.contains(spoken->first))
      return seen.size() == speakers.size();
    const std::string& speaker = spoken->second;
    std::optional<Box> head;
    for (const auto& drawn : Tavlin::Test::head_boxes(c))
      if (drawn.entity == speaker)
        head = drawn.box;
    if (!head)
      return false;
    const Box line = lines.front().box;
    const double centre = (head->xmin + head->xmax) / 2;
    EXPECT_NEAR((line.xmin + line.xmax) / 2, centre, (line.xmax - line.xmin) / 2 + 1) << spoken->first;
    EXPECT_LE(lines.back().box.ymax, head->ymin) << spoken->first;
    // Kept off a neighbour's face (a line by the screen's edge moves
    // inward over it, as wide as anywhere), no farther up than the layout
    // moves a line of talk.
    EXPECT_GE(lines.back().box.ymax, head->ymin - Tavlin::System::talk_farthest * Tavlin::System::interface_scale(c) - 1)
      << spoken->first;
    seen.insert(spoken->first);
    return seen.size() == speakers.size();
  }, Tavlin::Test::scene_limit * 2));
}

// Escape twice in the last scene skips the whole of it, the lamp room's
// half and the yard's after it, to the end panel over the lit yard; the
// scene played again from a save made before it then plays whole, its
// epilogue said.
TEST(Walkthrough, escape_twice_in_the_last_scene_skips_to_the_end_panel)
{
  using Tavlin::Test::scene_limit;
  const Tavlin::Test::Per_user_folder per_user;
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1, per_user.path});
  auto mouse = Tavlin::Test::make_mouse_player(h);
  Walkthrough walk(h, *mouse);
  Content& c = h.content();
  auto console = [&](const std::string& step) {
    c.set<Text>("Test", "console_action", step);
    h.frame();
  };
  const auto said_from = [&](std::size_t first) {
    const auto said = walk.lines_said();
    return std::vector<std::string>(said.begin() + std::ptrdiff_t(first), said.end());
  };
  const std::vector<std::string> epilogue{"Tick. Tock. Light at last.", "Night can come now. The yard"};
  ASSERT_NO_FATAL_FAILURE(walk.opening());
  console("load lamp_room from_yard");
  ASSERT_TRUE(h.wait_until([&] { return Tavlin::Test::room(c) == "lamp_room" && Tavlin::Test::settled(c); },
                           scene_limit));
  console("set great_lantern wicked");
  ASSERT_NO_FATAL_FAILURE(walk.save_to_slot("1"));
  std::size_t first = walk.lines_said().size();
  console("trigger lantern_lit");
  ASSERT_TRUE(h.wait_until([&] { return walk.lines_said().size() > 0 && walk.lines_said().back() == "It burns!"; },
                           scene_limit));
  mouse->escape();
  h.frames(10);
  mouse->escape();
  ASSERT_TRUE(h.wait_until([&] { return c.value<Text>("Game", "current_menu", "") == "End"; }, 120));
  EXPECT_EQ(Tavlin::Test::room(c), "yard");
  EXPECT_EQ(Tavlin::Test::state(c, "lamp_post"), "lit");
  // The yard faded in, under the panel, as the scene would have left it.
  auto black = c.get<Component::Image>("Blackscreen", "image");
  EXPECT_TRUE(!black->on() || black->alpha() == 0) << int(black->alpha());
  for (const std::string& line : said_from(first))
    EXPECT_EQ(std::count(epilogue.begin(), epilogue.end(), line), 0) << line;

  ASSERT_NO_FATAL_FAILURE(walk.play_again_from("1"));
  first = walk.lines_said().size();
  console("trigger lantern_lit");
  ASSERT_TRUE(h.wait_until([&] { return c.value<Text>("Game", "current_menu", "") == "End"; }, scene_limit * 2));
  const auto said = said_from(first);
  for (const std::string& line : epilogue)
    EXPECT_EQ(std::count(said.begin(), said.end(), line), 1) << line;
}

// A slot whose file went away is refused on loading: the game goes on, and
// so does its music.
TEST(Walkthrough, a_refused_load_leaves_the_music_playing)
{
  const Tavlin::Test::Per_user_folder per_user;
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1, per_user.path});
  auto mouse = Tavlin::Test::make_mouse_player(h);
  Walkthrough walk(h, *mouse);
  ASSERT_NO_FATAL_FAILURE(walk.opening());
  ASSERT_NO_FATAL_FAILURE(walk.save_to_slot("1"));
  bool removed = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(per_user.path))
    if (entry.path().filename() == "save_1.yaml")
      removed = std::filesystem::remove(entry.path());
  ASSERT_TRUE(removed);
  ASSERT_NO_FATAL_FAILURE(walk.load_slot("1"));
  h.frames(60);
  auto music = h.content().request<Component::Music>("Game", "music");
  ASSERT_TRUE(music);
  EXPECT_EQ(music->entity(), "yard_theme");
  // Heard: the stream moves on with the audio device's clock. A stopped one
  // would have ended its 0.2 s fade long ago, so waiting on the position
  // (not on a fixed time, which a loaded machine stretches) tells them apart.
  // The track loops, so the advance is summed across a wrap.
  const auto& stream = *music->core(0).stream;
  double last = stream.position();
  double advance = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (advance < 0.5 && std::chrono::steady_clock::now() < deadline)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double now = stream.position();
    advance += now >= last ? now - last : now;
    last = now;
  }
  EXPECT_GE(advance, 0.5);
}


// A game saved beside the lantern resumes there, loaded from its slot or
// from the autosave of the Quit that follows it; the menus in between add
// nothing to the time played, so that both show the same time.
TEST(Walkthrough, a_saved_game_resumes_where_it_was_saved)
{
  using Save_info = Component::Tuple<std::string, double, std::int64_t>;
  const Tavlin::Test::Per_user_folder per_user;
  const std::string game = Frame_harness::sample_game().path;
  auto mara = [](const Content& c) { return c.value<Component::Position>("mara", "position"); };
  auto time_of = [](const Content& c, const std::string& slot) {
    return std::get<1>(c.get<Save_info>("Save_" + slot, "info")->value());
  };
  Point saved_at;
  double saved_time = 0;
  {
    Frame_harness h(Whole_engine{game, 1, per_user.path});
    auto mouse = Tavlin::Test::make_mouse_player(h);
    Walkthrough walk(h, *mouse);
    const Content& c = h.content();
    ASSERT_NO_FATAL_FAILURE(walk.opening());
    ASSERT_NO_FATAL_FAILURE(walk.open_tower());
    const Point arrival = mara(c);
    mouse->walk_to(1250, 960);
    ASSERT_TRUE(h.wait_until([&] { return Tavlin::Test::settled(c); }, Tavlin::Test::scene_limit));
    saved_at = mara(c);
    ASSERT_GT(Tavlin::distance(saved_at, arrival), 300);
    ASSERT_NO_FATAL_FAILURE(walk.save_to_slot("1"));
    saved_time = time_of(c, "1");
    // A while in the menu before quitting.
    mouse->open_menu();
    h.frames(90 * 60);
    mouse->escape();
    ASSERT_TRUE(h.wait_until([&] { return Tavlin::Test::settled(c); }));
    ASSERT_NO_FATAL_FAILURE(walk.quit());
  }
  Frame_harness h(Whole_engine{game, 1, per_user.path});
  auto mouse = Tavlin::Test::make_mouse_player(h);
  Walkthrough walk(h, *mouse);
  const Content& c = h.content();
  ASSERT_NO_FATAL_FAILURE(walk.resume_in("lamp_room"));
  EXPECT_LT(Tavlin::distance(mara(c), saved_at), 1);
  // The minute and a half under the menu is not played; the few seconds of
  // play around it are.
  EXPECT_NEAR(time_of(c, "auto"), saved_time, 5);
  EXPECT_NEAR(time_of(c, "1"), saved_time, 1e-6);
  mouse->walk_to(700, 990);
  ASSERT_TRUE(h.wait_until([&] { return Tavlin::Test::settled(c); }, Tavlin::Test::scene_limit));
  ASSERT_NO_FATAL_FAILURE(walk.load_slot("1"));
  EXPECT_LT(Tavlin::distance(mara(c), saved_at), 1);
}

// The last scene's change of rooms: the lamp room fades out, the yard is
// read, and the yard fades in from where the fade-out ended. No frame drawn
// in between is wholly black: the one frame at full black is the load's,
// which is never drawn, and the yard's first frame goes on from there.
TEST(Walkthrough, the_finale_fades_through_no_black_frame_of_its_own)
{
  using Tavlin::Test::scene_limit;
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  auto mouse = Tavlin::Test::make_mouse_player(h);
  Walkthrough walk(h, *mouse);
  Content& c = h.content();
  ASSERT_NO_FATAL_FAILURE(begin_the_last_scene(h, walk));
  // The black overlay of every frame drawn from now on, while it is on.
  struct Drawn
  {
    std::string room;
    int alpha;
  };
  std::vector<Drawn> drawn;
  h.before_run("Graphic", [&] {
    auto overlay = c.get<Component::Image>("Blackscreen", "image");
    if (overlay->on() && !c.request<Component::Base>("Game", "new_room"))
      drawn.push_back({Tavlin::Test::room(c), overlay->alpha()});
  });
  ASSERT_TRUE(h.wait_until([&] {
    return Tavlin::Test::room(c) == "yard" && !c.request<Component::Base>("Camera", "fade");
  }, scene_limit * 2));
  const auto first_in_yard
    = std::find_if(drawn.begin(), drawn.end(), [](const Drawn& frame) { return frame.room == "yard"; });
  ASSERT_NE(first_in_yard, drawn.begin());
  ASSERT_NE(first_in_yard, drawn.end());
  EXPECT_GE(std::prev(first_in_yard)->alpha, 245);
  EXPECT_GE(first_in_yard->alpha, 245);
  for (const Drawn& frame : drawn)
    EXPECT_LT(frame.alpha, 255) << frame.room;
}
