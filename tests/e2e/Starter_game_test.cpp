// The starter game of examples/starter_game/ played from a new game to its
// end through the real engine by each input mode, in each of its languages:
// a walk, the seeds taken, the door to the garden, the talk with the
// gardener, the seeds sown and the end menu. Each room is played at the
// normal and the largest interface size in each language, and in every
// frame no label, line of talk or selector covers a face, no object label
// a body or another label, no label a line of talk.
#include "e2e/player_support.hpp"
#include "support/faces.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Screen_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace Tavlin::Test
{

namespace
{

using Text = Component::Simple<std::string>;

// The rectangles drawn, with their entities: "Comment_0 [x0, y0 - x1, y1]".
std::vector<std::string> boxes_of(const std::vector<Drawn_box>& drawn)
{
  // To a tenth of a pixel, finer than any drawing shows: a line kept off a
  // face may follow it by less.
  const auto tenths = [](double x) { return std::to_string(std::lround(x * 10)); };
  std::vector<std::string> written;
  for (const Drawn_box& box : drawn)
    written.push_back(box.entity + " [" + tenths(box.box.xmin) + ", " + tenths(box.box.ymin) + " - "
                      + tenths(box.box.xmax) + ", " + tenths(box.box.ymax) + "] tenths");
  return written;
}

// Their sizes alone: "Comment_0 571 x 57".
std::vector<std::string> sizes_of(const std::vector<Drawn_box>& drawn)
{
  std::vector<std::string> written;
  for (const Drawn_box& box : drawn)
    written.push_back(box.entity + " " + std::to_string(box.box.xmax - box.box.xmin) + " x "
                      + std::to_string(box.box.ymax - box.box.ymin));
  return written;
}

// The whole game, one player, one language, the interface at one size in
// the hall and at another in the garden; screenshots named after the run.
void play_starter_game(const Game_run& run, int hall_size, int garden_size)
{
  std::map<std::string, std::string> out_of_place;
  Frame_harness h(Whole_engine{Frame_harness::starter_game().path, 1, "", run.locale});
  const Lines_said lines(h);
  Content& c = h.content();
  h.before_run("Sound", [&] {
    for (const auto& covered : faces_and_names_covered(c))
      out_of_place.try_emplace(covered.key(), covered.described() + " in " + room(c));
  });
  use_interface_size(c, hall_size);
  auto player = run.make(h);
  const auto settle = [&] {
    ASSERT_TRUE(h.wait_until([&] { return settled(c); }, scene_limit))
      << "the game does not settle in " << room(c) << ": " << unsettled(c);
  };
  const auto shot = [&](const std::string& point) {
    h.screenshot(std::string("starter_") + run.name + "_" + point);
  };

  ASSERT_TRUE(h.wait_until([&] { return room(c) == "hall"; }, scene_limit));
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(c.value<Text>(GAME_CURRENT_LOCALE), run.locale);
  EXPECT_EQ(c.value<Text>("Player", "name", ""), "pip");
  // Every verb of the selector shows its glyph, not a bare disc.
  for (const char* verb : {"look", "move", "take", "inventory", "use", "combine"})
    EXPECT_TRUE(Packaged_asset_manager::served().exists(c.value<Text>(std::string("Default_") + verb, "icon", ""))) << verb;
  shot("hall");

  // Pip walks across the hall.
  const Point start = c.value<Component::Position>("pip", "position");
  player->walk_to(1100, 900);
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_GT(c.value<Component::Position>("pip", "position").x(), start.x() + 400);

  player->act("seeds", "take");
  ASSERT_TRUE(h.wait_until([&] { return carries(c, "seeds"); }, scene_limit));
  EXPECT_EQ(state(c, "seeds"), "inventory");
  ASSERT_NO_FATAL_FAILURE(settle());

  player->act("door", "goto");
  ASSERT_TRUE(h.wait_until([&] { return room(c) == "garden"; }, scene_limit));
  use_interface_size(c, garden_size);
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_TRUE(carries(c, "seeds")) << "the bag comes along";
  shot("garden");

  // The dialog: a choice offered until said, then goodbye.
  player->act("gardener", "move");
  player->choose("Who are you?");
  ASSERT_TRUE(h.wait_until([&] { return c.get<Component::Status>(GAME_STATUS)->is(Status::dialog); },
                           scene_limit));
  const auto choices = c.value<Component::Vector>("Dialog", "choices");
  EXPECT_EQ(std::count(choices.begin(), choices.end(), "Who are you?"), 0);
  h.frames(30);
  shot("dialog");
  player->choose("Goodbye.");
  ASSERT_NO_FATAL_FAILURE(settle());

  player->use("seeds", "flowerbed");
  ASSERT_TRUE(h.wait_until([&] { return state(c, "flowerbed") == "flowers"; }, scene_limit));
  EXPECT_FALSE(carries(c, "seeds"));
  h.frames(30);
  shot("flowers");
  ASSERT_TRUE(h.wait_until([&] { return c.value<Text>("Game", "current_menu", "") == "End"; }, scene_limit));
  h.frames(60);
  shot("end");
  // Every line said was on screen for a frame: the gardener's, Pip's, the
  // dialog's.
  EXPECT_GE(lines.count(), 5u);
  EXPECT_EQ(lines.lost(), std::vector<std::string>{});
  for (const auto& [what, seen] : out_of_place)
    ADD_FAILURE() << seen;
}

} // namespace

TEST(Starter_game, is_played_to_its_end_by_mouse_in_english)
{
  play_starter_game({"mouse", make_mouse_player, "en_US"}, normal_interface, largest_interface);
}

TEST(Starter_game, is_played_to_its_end_by_touch_in_french)
{
  play_starter_game({"touch", make_touch_player, "fr_FR"}, largest_interface, normal_interface);
}

TEST(Starter_game, is_played_to_its_end_by_gamepad_in_french)
{
  play_starter_game({"gamepad", make_gamepad_player, "fr_FR"}, normal_interface, largest_interface);
}

// The patterns of the author's reference, as the starter game writes them,
// played: the cat walks to and fro and mews on each round, an action that
// loops; the gardener greets Pip the first time and says "Back again?"
// after, an action that runs the effect of its state; back in the hall the
// cat is hidden by the arrival, and in the garden again it walks; the
// seeds sown earn the achievement, whose notice shows its star.
TEST(Starter_game, plays_the_patterns_that_the_authors_reference_shows)
{
  Frame_harness h(Whole_engine{Frame_harness::starter_game().path, 1, "", "en_US"});
  const Lines_said lines(h);
  Content& c = h.content();
  int mews = 0;
  bool star = false;
  double west = screen_width;
  double east = 0;
  h.before_run("Sound", [&] {
    mews += c.request<Component::Base>("meow", "play_sound") != nullptr;
    if (room(c) == "garden" && c.request<Component::Position>("moss", "position"))
    {
      const double x = c.value<Component::Position>("moss", "position").x();
      west = std::min(west, x);
      east = std::max(east, x);
    }
    for (int n = 0; n < 4; ++n)
    {
      const auto shown = c.request<Component::Image>(System::notification_entity(n) + "_star", "image");
      star = star || (shown && shown->on()
                      && c.value<Text>(System::notification_entity(n), "notification", "").ends_with("Sowed the seeds"));
    }
  });
  auto player = make_mouse_player(h);
  const auto settle = [&] {
    ASSERT_TRUE(h.wait_until([&] { return settled(c); }, scene_limit)) << unsettled(c);
  };
  const auto said = [&](const std::string& line) {
    const std::vector<std::string> all = lines.said();
    return std::count(all.begin(), all.end(), line);
  };
  const auto cat_shown = [&] { return c.get<Component::Image>("moss_body", "image")->on(); };
  ASSERT_TRUE(h.wait_until([&] { return room(c) == "hall"; }, scene_limit));
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_TRUE(cat_shown());
  player->act("seeds", "take");
  ASSERT_TRUE(h.wait_until([&] { return carries(c, "seeds"); }, scene_limit));
  ASSERT_NO_FATAL_FAILURE(settle());
  player->act("door", "goto");
  ASSERT_TRUE(h.wait_until([&] { return room(c) == "garden"; }, scene_limit));

  // A walk and a sound that loop.
  EXPECT_TRUE(h.wait_until([&] { return mews >= 2 && west < 700 && east > 1000; }, scene_limit))
    << mews << " mews, from " << west << " to " << east;

  // A choice between two steps, by the state of an action.
  for (int talk = 0; talk < 2; ++talk)
  {
    ASSERT_NO_FATAL_FAILURE(settle());
    player->act("gardener", "move");
    player->choose("Goodbye.");
  }
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(said("Good day! Mind the flower bed."), 1);
  EXPECT_EQ(said("Back again?"), 1);
  EXPECT_EQ(state(c, "greeting"), "again");

  // A character hidden across rooms: each arrival of the hall hides it.
  player->act("hall_door", "goto");
  ASSERT_TRUE(h.wait_until([&] { return room(c) == "hall"; }, scene_limit));
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_FALSE(cat_shown()) << "Moss stayed in the garden";
  player->act("door", "goto");
  ASSERT_TRUE(h.wait_until([&] { return room(c) == "garden"; }, scene_limit));
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_TRUE(cat_shown());
  const auto walks_again = [&](const char* when) {
    west = screen_width;
    east = 0;
    EXPECT_TRUE(h.wait_until([&] { return west < 700 && east > 1000; }, scene_limit)) << "the cat walks " << when;
  };
  walks_again("in the garden again");

  // A game saved in the garden and loaded: garden_save starts the walk.
  const auto menu = [&](const std::string& name) {
    ASSERT_TRUE(h.wait_until([&] { return c.value<Text>("Game", "current_menu", "") == name; }, deed_limit)) << name;
  };
  const auto out_of_the_menu = [&] {
    ASSERT_TRUE(h.wait_until(
      [&] { return !c.get<Component::Status>(GAME_STATUS)->is(Status::in_menu) && !c.signal("Game", "load"); },
      deed_limit));
  };
  player->open_menu();
  ASSERT_NO_FATAL_FAILURE(menu("Exit"));
  player->menu_choose("Save");
  ASSERT_NO_FATAL_FAILURE(menu("Save"));
  player->menu_choose("Save_1");
  ASSERT_NO_FATAL_FAILURE(menu("Saved"));
  player->menu_choose("Ok");
  ASSERT_NO_FATAL_FAILURE(out_of_the_menu());
  player->open_menu();
  ASSERT_NO_FATAL_FAILURE(menu("Exit"));
  player->menu_choose("Load");
  ASSERT_NO_FATAL_FAILURE(menu("Load"));
  player->menu_choose("Load_1");
  ASSERT_NO_FATAL_FAILURE(menu("Wanna_load"));
  player->menu_choose("Ok");
  ASSERT_NO_FATAL_FAILURE(out_of_the_menu());
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(room(c), "garden");
  walks_again("once the saved game is loaded");

  // The achievement, with its notice's star.
  player->use("seeds", "flowerbed");
  ASSERT_TRUE(h.wait_until([&] { return c.value<Text>("Game", "current_menu", "") == "End"; }, scene_limit));
  EXPECT_TRUE(star);
  h.frames(30);
  h.screenshot("starter_patterns_end");
}

// A line of talk on screen when the menu opens is drawn behind the menu as
// it was before, at its size and in its place, at every interface size:
// the start's line over Pip, and a long line of Pip's at the top of the
// screen, which the layout draws smaller at the larger sizes. Once the menu
// closes, the line keeps its size.
TEST(Starter_game, a_line_of_talk_keeps_its_size_and_place_under_the_menu)
{
  for (const bool long_line : {false, true})
    for (const int size : {4, 6, 9, 12})
    {
      SCOPED_TRACE(std::string(long_line ? "a long line at the top" : "the start's line") + ", interface size "
                   + std::to_string(size));
      Frame_harness h(Whole_engine{Frame_harness::starter_game().path, 1, "", "en_US"});
      Content& c = h.content();
      use_interface_size(c, size);
      const auto status = [&] { return c.get<Component::Status>(GAME_STATUS); };
      // The start's line, said once the player has control.
      ASSERT_TRUE(h.wait_until([&] { return !speech_boxes(c).empty() && status()->is(Status::idle); }, scene_limit));
      if (long_line)
      {
        // Steps as a console gives them, in the engine's own store.
        auto speech = c.set<Component::Action>("speech", "action");
        speech->add("move", {"pip", "960", "330", "true"});
        speech->add("talk", {"pip", "Locked in after closing, with the lights out and the doors shut. Maybe the "
                                    "guard can hear me from the hall below?"});
        c.set<Text>("Test", "console_action", "trigger speech");
      }
      h.frames(10);
      const std::vector<Drawn_box> said = speech_boxes(c);
      ASSERT_FALSE(said.empty());
      h.press_key(SDLK_ESCAPE);
      ASSERT_TRUE(h.wait_until([&] { return status()->is(Status::in_menu); }, deed_limit));
      h.frames(2);
      EXPECT_EQ(boxes_of(speech_boxes(c)), boxes_of(said)) << "under the menu";
      h.press_key(SDLK_ESCAPE);
      ASSERT_TRUE(h.wait_until([&] { return !status()->is(Status::in_menu); }, deed_limit));
      h.frames(2);
      if (!speech_boxes(c).empty())
      {
        EXPECT_EQ(sizes_of(speech_boxes(c)), sizes_of(said)) << "once the menu closed";
      }
    }
}

} // namespace Tavlin::Test
