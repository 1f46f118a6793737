#include "e2e/walkthrough.hpp"

#include "e2e/player_support.hpp"
#include "support/faces.hpp"
#include "support/feet.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Tavlin::Test
{

namespace
{

using Text = Component::Simple<std::string>;
using Number = Component::Simple<int>;

// The music the game plays now.
std::string music(const Content& c)
{
  auto playing = c.request<Component::Music>("Game", "music");
  return playing && playing->on() ? playing->entity() : "";
}

std::vector<std::string> phone_numbers(const Content& c)
{
  return c.value<Component::Vector>("phone_numbers", "list", {});
}

bool knows_number(const Content& c, const std::string& number)
{
  const auto numbers = phone_numbers(c);
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The said keys of a dialog: its id followed by the number of a choice said.
std::vector<std::string> said_keys(const Content& c, const std::string& dialog)
{
  std::vector<std::string> keys;
  for (const auto& handle : c.snapshot("signal"))
  {
    const std::string& e = handle->entity();
    if (e.size() > dialog.size() && e.starts_with(dialog) &&
        std::all_of(e.begin() + long(dialog.size()), e.end(), [](char k) { return k >= '0' && k <= '9'; }))
      keys.push_back(e);
  }
  return keys;
}

std::vector<std::string> offered_choices(const Content& c)
{
  return c.value<Component::Vector>("Dialog", "choices", {});
}

bool offers(const Content& c, const std::string& choice)
{
  const auto choices = offered_choices(c);
  return std::find(choices.begin(), choices.end(), choice) != choices.end();
}

// A line of the game as the language played shows it.
std::string shown(const Content& c, const std::string& line)
{
  const auto table = c.request<Component::Locale>("Game", "locale");
  return table ? table->get(line) : line;
}

} // namespace

Walkthrough::Walkthrough(Frame_harness& harness, Player& player)
  : m_harness(harness)
  , m_player(&player)
  , m_lines(harness)
{
  m_harness.before_run("Sound", [this] { watch(); });
}

Walkthrough::~Walkthrough()
{
  EXPECT_EQ(m_lines.lost(), std::vector<std::string>{}) << "lines never seen, of " << m_lines.count() << " said";
}

void Walkthrough::watch()
{
  Content& c = content();
  for (const auto& handle : c.snapshot("play_sound"))
    m_sounds.push_back(handle->entity());
  for (const char* request : {"play_failure", "play_success", "play_click"})
    if (c.signal("code", request))
      m_sounds.push_back(std::string("code ") + request);
  for (const auto& handle : c.snapshot("notification"))
    if (auto text = Component::cast<Text>(handle))
    {
      m_notifications.insert(text->value());
      // The interface takes the mark in the next frame: each is seen once.
      if (c.signal(handle->entity(), "is_achievement"))
        m_achievements.push_back(text->value());
    }
  for (const auto& covered : Test::faces_and_names_covered(c))
    m_out_of_place.try_emplace(covered.key(), covered.described() + " in " + room(c));
  for (const auto& moved : m_band.look(c))
    m_out_of_place.try_emplace(moved.key(), moved.described() + " in " + room(c));
  watch_feet();
}

// Frames the follower may stand out of place before it walks on.
constexpr int follower_patience = 90;

void Walkthrough::watch_feet()
{
  Content& c = content();
  // Who walks: the player, the follower, and whoever was seen walking.
  for (const char* role : {"Player", "Follower"})
    if (auto name = c.request<Text>(role, "name"))
      m_walkers.insert(name->value());
  for (const auto& handle : c.snapshot("path"))
    if (c.request<Component::Base>(handle->entity(), "name"))
      m_walkers.insert(handle->entity());
  for (const auto& in : Test::feet_in_things(c, m_walkers))
    m_out_of_place.try_emplace(in.key(), in.described() + " in " + room(c));
  for (const auto& in : Test::bodies_in_bodies(c))
    m_out_of_place.try_emplace(in.key(), in.described() + " in " + room(c));
  // The yard's bench and the Keeper seated on it: walks pass in front of
  // them, never behind, where a walker seemed to pass through him.
  for (const auto& behind : Test::walkers_drawn_behind(c, m_walkers, {"bench", "keeper"}))
    m_out_of_place.try_emplace(behind.key(), behind.described() + " in " + room(c));
  // The follower looks where to stand once a second: where it stopped out
  // of place it gets that long to walk on.
  std::map<std::string, int> still_out;
  for (const auto& out : Test::follower_out_of_place(c))
    if ((still_out[out.key()] = m_follower_out[out.key()] + 1) > follower_patience)
      m_out_of_place.try_emplace(out.key(), out.described() + " in " + room(c));
  m_follower_out = std::move(still_out);
}

#define SETTLE()                                                                                   \
  ASSERT_TRUE(m_harness.wait_until([&] { return settled(content()); }, scene_limit))               \
    << "the game does not settle in " << room(content()) << ": " << unsettled(content())

void Walkthrough::opening()
{
  EXPECT_TRUE(content().signal("Game", "just_launched"));
  ASSERT_NO_FATAL_FAILURE(skip_opening());
}

void Walkthrough::skip_opening()
{
  Content& c = content();
  ASSERT_TRUE(m_harness.wait_until([&] { return room(c) == "yard" && status(c) == Tavlin::Status::cutscene; },
                                   scene_limit));
  m_harness.frames(60);
  const std::size_t said = m_lines.count();
  player().skip_cutscene();
  SETTLE();
  // Nothing of the scene plays on after it: none of its lines is said.
  EXPECT_EQ(m_lines.count(), said);
  EXPECT_EQ(room(c), "yard");
  // Left as the scene would have left it.
  EXPECT_EQ(state(c, "moth"), "resting");
  EXPECT_EQ(state(c, "snore"), "asleep");
  EXPECT_EQ(state(c, "keeper"), "asleep");
  EXPECT_EQ(music(c), "yard_theme");
}

void Walkthrough::ring_bell()
{
  Content& c = content();
  player().act("keeper", "look");
  SETTLE();
  // Shaking him is not enough.
  player().act("keeper", "move");
  SETTLE();
  EXPECT_EQ(state(c, "keeper"), "asleep");
  for (int ring = 1; ring <= 3; ++ring)
  {
    player().act("bell", "move");
    SETTLE();
    EXPECT_EQ(c.value<Number>("bell_rings", "value"), ring);
  }
  EXPECT_EQ(state(c, "keeper"), "awake");
  EXPECT_EQ(state(c, "snore"), "awake");
  EXPECT_GE(std::count(m_sounds.begin(), m_sounds.end(), "bell_ring"), 3);
}

void Walkthrough::talk_to_keeper()
{
  Content& c = content();
  player().act("keeper", "move");
  ASSERT_TRUE(m_harness.wait_until([&] { return status(c) == Tavlin::Status::dialog; }, scene_limit));
  EXPECT_TRUE(offers(c, "Who are you, anyway?"));
  // The first choice is drawn plain, or lit where a gamepad highlights it.
  ASSERT_TRUE(m_harness.wait_until([&] {
    for (const char* picture : {"Dialog_choice_0_off", "Dialog_choice_0_on"})
      if (auto line = c.request<Component::Image>(picture, "image"); line && line->on())
        return true;
    return false;
  }));
  look_at("dialog_choices");
  // Its condition is not met yet.
  EXPECT_FALSE(offers(c, "Do you trust me with the lantern?"));
  EXPECT_TRUE(said_keys(c, "keeper_talk").empty());

  player().choose("Who are you, anyway?");
  ASSERT_TRUE(m_harness.wait_until([&] { return status(c) == Tavlin::Status::dialog; }, scene_limit));
  EXPECT_EQ(said_keys(c, "keeper_talk").size(), 1u);
  EXPECT_TRUE(c.signal("keeper_trusts", "signal"));
  EXPECT_FALSE(offers(c, "Who are you, anyway?"));
  EXPECT_TRUE(offers(c, "Do you trust me with the lantern?"));

  // A choice the player does not say aloud: the Keeper answers at once.
  player().choose("(Nod politely.)");
  ASSERT_TRUE(m_harness.wait_until([&] { return status(c) == Tavlin::Status::dialog; }, scene_limit));
  EXPECT_EQ(said_keys(c, "keeper_talk").size(), 1u);

  player().choose("How do I get into the tower?");
  ASSERT_TRUE(m_harness.wait_until([&] { return status(c) == Tavlin::Status::dialog; }, scene_limit));
  EXPECT_TRUE(c.signal("ACH_KEEPER", "done"));
  EXPECT_FALSE(knows_number(c, "keeper_phone"));

  player().choose("Goodbye.");
  SETTLE();
  EXPECT_TRUE(knows_number(c, "keeper_phone"));
}

void Walkthrough::say_goodbye_to_keeper()
{
  Content& c = content();
  player().act("keeper", "move");
  ASSERT_TRUE(m_harness.wait_until([&] { return status(c) == Tavlin::Status::dialog; }, scene_limit));
  ASSERT_TRUE(m_harness.wait_until([&] {
    auto line = c.request<Component::Image>("Dialog_choice_0_off", "image");
    return line && line->on();
  }));
  look_at("dialog_choices_again");
  player().choose("Goodbye.");
  SETTLE();
}

void Walkthrough::call_the_cat()
{
  Content& c = content();
  const auto faces_right = [&] {
    return c.get<Component::Animation>("whisk_head", "image")->frames().front().row == 0;
  };
  player().act("whisk", "move");
  SETTLE();
  // Called from below, she looks at Mara.
  const double mara = c.value<Component::Position>("mara", "position").x();
  EXPECT_EQ(faces_right(), mara > c.value<Component::Position>("whisk", "position").x()) << "the cat looks away";
  for (const auto& size : Tavlin::Config::interface_sizes)
  {
    SCOPED_TRACE(size.text);
    use_interface_size(c, size.setting);
    ASSERT_NO_FATAL_FAILURE(player().act_on_part("whisk", "whisk_head", "look"));
    SETTLE();
  }
}

void Walkthrough::read_notice()
{
  Content& c = content();
  player().act("notice_board", "look");
  ASSERT_TRUE(m_harness.wait_until([&] { return status(c) == Tavlin::Status::in_window; }, scene_limit));
  EXPECT_TRUE(knows_number(c, "guild_phone"));
  // Where the phone is, as the device in hand opens its menu.
  const std::map<std::string, std::string> phone_notice = {
    {"mouse", "New number added to your phone (Escape menu > Phone)."},
    {"touchscreen", "New number added to your phone (Back key menu > Phone)."},
    {"gamepad", "New number added to your phone (Start menu > Phone)."}};
  const std::string notice = shown(c, phone_notice.at(player().mode()));
  EXPECT_TRUE(notifications().contains(notice));
  // What is told of the close-up stands under the notice it shows, clear
  // of its top and the pin there.
  m_harness.frames(30);
  const auto close_up = drawn_middle(c, c.get<Component::Image>("Game", "window")->entity());
  ASSERT_TRUE(close_up);
  const double middle = close_up->y();
  for (int n = 0; n < 8; ++n)
    if (const auto told = drawn_middle(c, "Notification_" + std::to_string(n) + "_back"))
    {
      EXPECT_GT(told->y(), middle) << "Notification_" << n << " over the top of the close-up";
    }
  player().dismiss_window();
  SETTLE();
}

void Walkthrough::open_help()
{
  const Content& c = content();
  player().open_menu();
  ASSERT_TRUE(m_harness.wait_until([&] { return c.value<Text>("Game", "current_menu", "") == "Exit"; }, 600));
  player().menu_choose("Support");
  // No browser here: the page cannot be opened, and the player is told
  // where it is and what to do with it.
  const std::string told = shown(c, "The help page could not be opened.");
  std::string e;
  ASSERT_TRUE(m_harness.wait_until([&] {
    for (int n = 0; n < 8 && e.empty(); ++n)
      if (c.value<Text>("Notification_" + std::to_string(n), "notification", "").starts_with(told))
        e = "Notification_" + std::to_string(n);
    return !e.empty() && c.request<Component::Image>(e, "image") != nullptr;
  }, 600)) << "no notice of the help page";
  const std::string text = c.value<Text>(e, "notification");
  EXPECT_TRUE(text.starts_with(told + " " + shown(c, "Open this file in a web browser:") + " /")) << text;
  const double s = c.value<Component::Simple<int>>("Interface", "scale") / 6.0;
  const auto& shown_text = *c.get<Component::Image>(e, "image");
  const auto& back = *c.get<Component::Image>(e + "_back", "image");
  // At the interface's own size, or as much smaller as the screen's height
  // asks for, left of the menu's panel, on several lines.
  EXPECT_LE(shown_text.scale(), 0.5 * s) << text;
  EXPECT_EQ(back.scale(), shown_text.scale()) << text;
  EXPECT_LE(back.height() * back.scale(), 1080 - 2 * 20) << text;

  const auto& panel = *c.get<Component::Image>("Menu_background", "image");
  const double panel_left = c.value<Component::Position>("Menu_background", "position").x()
                            - panel.origin().x() * panel.scale();
  EXPECT_LE(20 + back.width() * back.scale(), panel_left) << text;
  m_help_lines = std::size_t(std::lround(double(shown_text.height())
                                         / c.get<Component::Font>("Interface", "font")->line_skip()));
  EXPECT_GE(m_help_lines, 2u) << text;
  m_harness.frames(30);
  look_at("help_beside_menu");
  // One click back to play, where it stays to be read until clicked.
  player().menu_choose("Ok");
  ASSERT_TRUE(m_harness.wait_until([&] { return status(c) != Tavlin::Status::in_menu; }, 600));
  m_harness.frames(30);
  ASSERT_NO_FATAL_FAILURE(close_notice(e));

  // Told in play, it wraps as wide as a line of talk at this size, at the
  // interface's size where the screen holds it so.
  const std::string place = "/home/player/.local/share/brennix/Lantern Yard/help/lantern-yard-help-page.html";
  content().set<Text>("Link", "failure", place);
  ASSERT_TRUE(m_harness.wait_until([&] {
    return c.value<Text>(e, "notification", "").ends_with(place) && c.request<Component::Image>(e, "image");
  }, 600)) << "no notice of the help page in play";
  m_harness.frames(30);
  look_at("help_in_play");
  const auto& in_play = *c.get<Component::Image>(e + "_back", "image");
  const auto* size = Tavlin::Config::interface_size_of(c.value<Component::Simple<int>>("Interface", "scale"));
  ASSERT_TRUE(size);
  EXPECT_LE(in_play.width() * in_play.scale(), size->line_limit);
  EXPECT_LE(in_play.height() * in_play.scale(), 1080 - 2 * 20);
  EXPECT_EQ(c.get<Component::Image>(e, "image")->scale(), std::min(0.5 * s, in_play.scale()));
  m_play_help_lines = std::size_t(std::lround(double(c.get<Component::Image>(e, "image")->height())
                                              / c.get<Component::Font>("Interface", "font")->line_skip()));
  ASSERT_NO_FATAL_FAILURE(close_notice(e));
}

void Walkthrough::close_notice(const std::string& e)
{
  Content& c = content();
  // Shown where the layout put it, on the screen.
  const auto back = c.get<Component::Image>(e + "_back", "image");
  ASSERT_TRUE(back->on()) << e << " unseen";
  const Point corner = c.value<Component::Position>(e + "_back", "position");
  const double w = back->width() * back->scale();
  const double h = back->height() * back->scale();
  EXPECT_GE(corner.x(), 20);
  EXPECT_GE(corner.y(), 20);
  EXPECT_LE(corner.x() + w, 1900);
  EXPECT_LE(corner.y() + h, 1060);
  // A click on it closes it, and goes no further: nobody walks, no verbs
  // open.
  const std::string walker = c.value<Text>("Player", "name");
  const Point stood = c.value<Component::Position>(walker, "position");
  m_harness.click(corner.x() + w / 2, corner.y() + h / 2);
  ASSERT_TRUE(m_harness.wait_until([&] { return !c.request<Component::Image>(e, "image"); }, 60)) << e;
  m_harness.frames(30);
  EXPECT_EQ(c.value<Component::Position>(walker, "position"), stood);
  EXPECT_EQ(status(c), Tavlin::Status::idle);
}

void Walkthrough::workshop()
{
  Content& c = content();
  player().act("workshop_door", "goto");
  ASSERT_TRUE(m_harness.wait_until([&] { return room(c) == "workshop"; }, scene_limit));
  SETTLE();
  EXPECT_EQ(music(c), "workshop_theme");

  player().act("oil_can", "take");
  SETTLE();
  EXPECT_EQ(state(c, "oil_can"), "inventory_empty");
  EXPECT_TRUE(carries(c, "oil_can"));
  EXPECT_TRUE(notifications().contains(shown(c, "The oil can is in your bag.")));

  // The wick lies in the closed toolbox, out of sight.
  EXPECT_EQ(state(c, "wick"), "hidden");
  player().act("toolbox", "move");
  SETTLE();
  EXPECT_EQ(state(c, "toolbox"), "open");
  EXPECT_EQ(state(c, "wick"), "here");
  // Take on the toolbox gives what it holds.
  player().act("toolbox", "take");
  SETTLE();
  EXPECT_EQ(state(c, "wick"), "inventory_dry");

  player().act("matches", "take");
  SETTLE();
  EXPECT_EQ(state(c, "matches"), "inventory");
  player().act("matches", "use");
  SETTLE();
  EXPECT_EQ(state(c, "matches"), "inventory");
}

void Walkthrough::point_at_exits_holding(const std::string& item, const std::vector<std::string>& exits)
{
  Content& c = content();
  const int played_at = c.value<Number>("Interface", "scale");
  static constexpr std::array every_size{4, 6, 9, 12};
  for (const std::string& exit : exits)
  {
    player().point_at_exit_holding(item, exit, every_size);
    use_interface_size(c, played_at);
    m_harness.frames(2);
    SETTLE();
  }
}

void Walkthrough::fill_can()
{
  Content& c = content();
  player().act("yard_door", "goto");
  ASSERT_TRUE(m_harness.wait_until([&] { return room(c) == "yard"; }, scene_limit));
  SETTLE();
  ASSERT_NO_FATAL_FAILURE(draw_oil());
  EXPECT_EQ(state(c, "oil_can"), "inventory_full");
  EXPECT_TRUE(c.signal("ACH_OIL", "done"));
  EXPECT_TRUE(notifications().contains(shown(c, "Achievement:") + " " + shown(c, "Filled the oil can")));
  EXPECT_NE(std::find(m_sounds.begin(), m_sounds.end(), "pour"), m_sounds.end());
}

void Walkthrough::draw_oil()
{
  player().use("oil_can", "oil_barrel");
  SETTLE();
}

void Walkthrough::soak_wick()
{
  Content& c = content();
  player().use("wick", "oil_can");
  SETTLE();
  EXPECT_EQ(state(c, "wick"), "inventory_oiled");
}

void Walkthrough::unlock_tower_door()
{
  Content& c = content();
  player().act("tower_door", "goto");
  ASSERT_TRUE(m_harness.wait_until([&] { return status(c) == Tavlin::Status::in_code; }, scene_limit));
  m_harness.frames(30);
  // The lock shows what went in and how many it takes.
  const auto readout = [&] {
    const auto image = c.request<Component::Image>("Code_entry", "image");
    return image && image->on() ? Frame_harness::text_of(*image) : std::string("(none)");
  };
  const std::string dash = "\u2013";
  EXPECT_EQ(readout(), dash + "  " + dash + "  " + dash);
  look_at("code_lock");
  player().press_code("1");
  m_harness.frames(2);
  EXPECT_EQ(readout(), "1  " + dash + "  " + dash);
  for (const char* button : {"2", "3"})
    player().press_code(button);
  m_harness.frames(30);
  // A wrong entry stays in the readout, in red, until the next press
  // begins the entry again, in white.
  const auto colour = [&] { return c.value<Text>("Code_entry", "shown", "").substr(0, 6); };
  EXPECT_EQ(readout(), "1  2  3");
  EXPECT_EQ(colour(), "FF8070");
  EXPECT_EQ(state(c, "tower_door"), "locked");
  EXPECT_NE(std::find(m_sounds.begin(), m_sounds.end(), "code play_failure"), m_sounds.end());
  player().press_code("3");
  m_harness.frames(2);
  EXPECT_EQ(readout(), "3  " + dash + "  " + dash);
  EXPECT_EQ(colour(), "FFFFFF");
  for (const char* button : {"1", "4"})
    player().press_code(button);
  ASSERT_TRUE(m_harness.wait_until([&] { return state(c, "tower_door") == "open"; }, scene_limit));
  EXPECT_NE(std::find(m_sounds.begin(), m_sounds.end(), "code play_success"), m_sounds.end());
  SETTLE();
  // The way back from the lock is told no more once it has gone.
  for (const char* hint : {"Click beside the lock to step away from it.", "Tap beside the lock to step away from it.",
                           "Press Cancel to step away from the lock."})
    for (const Drawn_text& text : m_harness.drawn_texts())
    {
      std::string words = text.text;
      std::replace(words.begin(), words.end(), '\n', ' ');
      EXPECT_NE(words, shown(c, hint)) << "left over the room";
    }
}

void Walkthrough::open_tower()
{
  Content& c = content();
  ASSERT_NO_FATAL_FAILURE(unlock_tower_door());
  player().act("tower_door", "goto");
  ASSERT_TRUE(m_harness.wait_until([&] { return room(c) == "lamp_room"; }, scene_limit));
  SETTLE();
}

void Walkthrough::light_lantern()
{
  ASSERT_NO_FATAL_FAILURE(fill_lantern());
  ASSERT_NO_FATAL_FAILURE(finale());
  ASSERT_NO_FATAL_FAILURE(leave_the_end());
}

void Walkthrough::fill_lantern()
{
  Content& c = content();
  // The wick before the oil is refused.
  player().use("wick", "great_lantern");
  SETTLE();
  EXPECT_EQ(state(c, "great_lantern"), "dark");
  EXPECT_EQ(state(c, "wick"), "inventory_oiled");
  player().use("oil_can", "great_lantern");
  SETTLE();
  EXPECT_EQ(state(c, "great_lantern"), "oiled");
  player().use("wick", "great_lantern");
  SETTLE();
  EXPECT_EQ(state(c, "great_lantern"), "wicked");
}

void Walkthrough::finale(bool escape_twice)
{
  Content& c = content();
  const std::size_t before = lines_said().size();
  player().use("matches", "great_lantern");
  if (escape_twice)
  {
    ASSERT_TRUE(m_harness.wait_until([&] { return lines_said().size() > before; }, scene_limit));
    player().escape();
    m_harness.frames(10);
    player().escape();
  }
  ASSERT_TRUE(m_harness.wait_until(
    [&] { return c.value<Text>("Game", "current_menu", "") == "End"; }, scene_limit));
  EXPECT_EQ(room(c), "yard");
  EXPECT_EQ(state(c, "great_lantern"), "lit");
  EXPECT_EQ(state(c, "lamp_post"), "lit");
  EXPECT_TRUE(c.signal("ACH_END", "done"));
  // Well within the time limit of the quick achievement.
  EXPECT_TRUE(c.signal("ACH_QUICK", "done"));
  // The yard is in view under the menu, whether the scene faded it in or
  // was skipped.
  auto black = c.get<Component::Image>("Blackscreen", "image");
  EXPECT_TRUE(!black->on() || black->alpha() == 0)
    << "the end menu over a black screen (" << int(black->alpha()) << ")";
  // The epilogue, said in the yard unless the scene was skipped.
  const auto said = lines_said();
  const std::vector<std::string> scene(said.begin() + std::ptrdiff_t(before), said.end());
  for (const char* line : {"Tick. Tock. Light at last.", "Night can come now. The yard has its light again."})
  {
    const std::string shown_line = shown(c, line);
    const auto heard = std::count_if(scene.begin(), scene.end(),
                                     [&](const std::string& first) { return shown_line.starts_with(first); });
    EXPECT_EQ(heard, escape_twice ? 0 : 1) << line;
  }
  m_harness.frames(60);
  look_at("end_screen");
}

void Walkthrough::play_again_from(const std::string& slot)
{
  ASSERT_EQ(content().value<Text>("Game", "current_menu", ""), "End");
  player().menu_choose("End_new_game");
  ASSERT_NO_FATAL_FAILURE(skip_opening());
  ASSERT_NO_FATAL_FAILURE(load_slot(slot));
}

void Walkthrough::leave_the_end()
{
  Content& c = content();
  // A stray Escape leaves the end panel up; its own button quits.
  player().escape();
  m_harness.frames(30);
  ASSERT_TRUE(m_harness.running());
  EXPECT_EQ(c.value<Text>("Game", "current_menu", ""), "End");
  // As Quit, the game ends once the settings are written: at most a frame
  // after the choice.
  player().menu_choose("End_quit");
  if (m_harness.running())
    m_harness.frame();
  EXPECT_FALSE(m_harness.running());
}

namespace
{

std::string current_menu(const Content& c)
{
  return c.value<Text>("Game", "current_menu", "");
}

} // namespace

#define MENU(name)                                                                                 \
  ASSERT_TRUE(m_harness.wait_until([&] { return current_menu(content()) == (name); }, 600))       \
    << "menu '" << current_menu(content()) << "' instead of " << (name)

void Walkthrough::save_to_slot(const std::string& slot)
{
  Content& c = content();
  const std::string room_before = room(c);
  player().open_menu();
  MENU("Exit");
  m_harness.frames(30);
  look_at("exit_menu");
  player().menu_choose("Save");
  MENU("Save");
  player().menu_choose("Save_" + slot);
  MENU("Saved");
  EXPECT_TRUE(m_harness.wait_until([&] { return c.request<Component::Base>("Save_" + slot, "info") != nullptr; }))
    << "no record of slot " << slot;
  // A save is done once "Saved" is read: one OK goes back to play.
  player().menu_choose("Ok");
  ASSERT_TRUE(m_harness.wait_until([&] { return status(c) != Tavlin::Status::in_menu; }, 600))
    << "one OK left the menu '" << current_menu(c) << "'";
  SETTLE();
  EXPECT_EQ(room(c), room_before);
}

void Walkthrough::quit()
{
  player().open_menu();
  MENU("Exit");
  // The next frame writes the autosave and the settings, and the game ends
  // with it.
  player().menu_choose("Quit");
  ASSERT_TRUE(m_harness.wait_until([&] { return !m_harness.running(); }, 1));
}

void Walkthrough::resume_in(const std::string& expected)
{
  Content& c = content();
  ASSERT_TRUE(m_harness.wait_until([&] { return room(c) == expected && settled(c); }, scene_limit))
    << "room '" << room(c) << "'";
}

void Walkthrough::open_page(const std::string& page)
{
  player().open_menu();
  MENU("Exit");
  player().menu_choose(page);
  MENU(page);
}

void Walkthrough::load_slot(const std::string& slot)
{
  Content& c = content();
  ASSERT_NO_FATAL_FAILURE(open_page("Load"));
  m_harness.frames(30);
  look_at("load_menu");
  player().menu_choose("Load_" + slot);
  MENU("Wanna_load");
  m_harness.frames(30);
  look_at("confirmation");
  player().menu_choose("Ok");
  // The menu closes in the frame of a quick tap; the load itself comes in a
  // later one.
  ASSERT_TRUE(m_harness.wait_until(
    [&] { return status(c) != Tavlin::Status::in_menu && !c.signal("Game", "load"); }, 600));
  SETTLE();
}

void Walkthrough::call(const std::string& number)
{
  Content& c = content();
  ASSERT_NO_FATAL_FAILURE(open_page("Phone"));
  player().menu_choose(number);
  // The call's answer comes in the next frame: a message, or a line said in
  // the room.
  m_harness.frames(2);
  if (status(c) == Tavlin::Status::in_menu && current_menu(c) == "Message")
  {
    m_last_message = shown(c, c.value<Text>("Message", "text"));
    m_harness.frames(30);
    // The call is done once its answer is read: one OK goes back to play.
    player().menu_choose("Ok");
    ASSERT_TRUE(m_harness.wait_until([&] { return status(c) != Tavlin::Status::in_menu; }, 600))
      << "one OK left the menu '" << current_menu(c) << "'";
  }
  SETTLE();
}

void Walkthrough::play_to_the_end()
{
  ASSERT_NO_FATAL_FAILURE(opening());
  ASSERT_NO_FATAL_FAILURE(ring_bell());
  ASSERT_NO_FATAL_FAILURE(talk_to_keeper());
  ASSERT_NO_FATAL_FAILURE(read_notice());
  ASSERT_NO_FATAL_FAILURE(workshop());
  ASSERT_NO_FATAL_FAILURE(fill_can());
  ASSERT_NO_FATAL_FAILURE(soak_wick());
  ASSERT_NO_FATAL_FAILURE(open_tower());
  ASSERT_NO_FATAL_FAILURE(light_lantern());
}

} // namespace Tavlin::Test
