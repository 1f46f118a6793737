// The kite maker (tests/fixtures/packs/kite_maker/), a small whole game
// written to use what an author's first game does, played from a new game
// to its end through the real engine: the opening scene skipped, the cat
// that follows everywhere but into the attic, the climbs to the attic
// counted, a four-digit lock, the kite that only the tying of two items in
// the bag makes, a hatch that is an exit only once the kite opens it, an
// entry of the sky's bag list that only its windy state
// takes and that names its Bag verb, a dialog of three choices, a named
// function of two values, an achievement, two languages.
#include "e2e/player_support.hpp"

#include <Tavlin/Component/Simple.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Tavlin::Test
{

namespace
{

using Text = Component::Simple<std::string>;

bool status_is(const Content& c, Tavlin::Status wanted)
{
  return c.get<Component::Status>(GAME_STATUS)->is(wanted);
}

void play_kite_maker(const Game_run& run)
{
  Frame_harness h(
    Whole_engine{std::string(TAVLIN_BINARY_DIR) + "/tests/fixtures/packs/kite_maker/", 1, "", run.locale});
  const Lines_said lines(h);
  const Content& c = h.content();
  auto player = run.make(h);
  const auto settle = [&] {
    ASSERT_TRUE(h.wait_until([&] { return settled(c); }, scene_limit))
      << "the game does not settle in " << room(c) << ": " << unsettled(c);
  };
  const auto enter = [&](const std::string& exit, const std::string& wanted) {
    player->act(exit, "goto");
    ASSERT_TRUE(h.wait_until([&] { return room(c) == wanted; }, scene_limit)) << wanted;
    ASSERT_NO_FATAL_FAILURE(settle());
  };
  // Whether Moss is in the room: a character the room lists.
  const auto cat_here = [&] { return c.request<Component::Base>("moss", "color") != nullptr; };
  const auto visits = [&] { return c.value<Component::Simple<int>>("attic_visits", "value"); };

  ASSERT_TRUE(h.wait_until([&] { return room(c) == "workshop" && status_is(c, Tavlin::Status::cutscene); },
                           scene_limit));
  EXPECT_EQ(c.value<Text>(GAME_CURRENT_LOCALE), run.locale);
  h.frames(30);
  player->skip_cutscene();
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(c.value<Text>("Player", "name", ""), "nell");
  EXPECT_EQ(c.value<Text>("Follower", "name", ""), "moss");
  EXPECT_EQ(state(c, "kite"), "unmade") << "the kite is nowhere before it is made";

  player->act("frame", "take");
  ASSERT_TRUE(h.wait_until([&] { return carries(c, "frame"); }, scene_limit));
  ASSERT_NO_FATAL_FAILURE(settle());

  // The hatch is an exit only once open: bolted, a click on it offers its
  // verbs, and its look is said where the player stands.
  const std::size_t said = lines.count();
  player->act("roof_hatch", "look");
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(room(c), "workshop");
  EXPECT_EQ(lines.count(), said + 1);

  // The attic, without the cat; the code on the note opens the chest.
  ASSERT_NO_FATAL_FAILURE(enter("attic_ladder", "attic"));
  EXPECT_FALSE(cat_here());
  EXPECT_EQ(visits(), 1);
  player->act("note", "look");
  ASSERT_NO_FATAL_FAILURE(settle());
  player->act("chest", "move");
  ASSERT_TRUE(h.wait_until([&] { return status_is(c, Tavlin::Status::in_code); }, scene_limit));
  h.frames(30);
  for (const char* button : {"1", "9", "4", "7"})
    player->press_code(button);
  ASSERT_TRUE(h.wait_until([&] { return carries(c, "twine"); }, scene_limit));
  EXPECT_EQ(state(c, "chest"), "open");
  ASSERT_NO_FATAL_FAILURE(settle());
  ASSERT_NO_FATAL_FAILURE(enter("attic_steps", "workshop"));
  EXPECT_TRUE(cat_here());
  // The second climb is counted, and remarked on.
  ASSERT_NO_FATAL_FAILURE(enter("attic_ladder", "attic"));
  EXPECT_EQ(visits(), 2);
  ASSERT_NO_FATAL_FAILURE(enter("attic_steps", "workshop"));

  // The twine held, the frame clicked: the frame's entries run, and it has
  // none for the twine. The frame held, the twine clicked: the twine's entry
  // makes the kite.
  player->use("twine", "frame");
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(state(c, "kite"), "unmade");
  EXPECT_TRUE(carries(c, "frame"));
  player->use("frame", "twine");
  ASSERT_TRUE(h.wait_until([&] { return carries(c, "kite"); }, scene_limit));
  EXPECT_FALSE(carries(c, "frame"));
  EXPECT_FALSE(carries(c, "twine"));
  ASSERT_NO_FATAL_FAILURE(settle());

  ASSERT_NO_FATAL_FAILURE(enter("roof_hatch", "roof"));
  EXPECT_TRUE(cat_here());
  // Calm: the kite's entry waits for the wind; the Bag verb is the game's.
  EXPECT_EQ(c.request<Text>("sky_inventory", "label"), nullptr);
  player->use("kite", "sky");
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(state(c, "kite"), "inventory");

  player->act("ada", "move");
  ASSERT_TRUE(h.wait_until([&] { return status_is(c, Tavlin::Status::dialog)
                                        && c.value<Component::Vector>("Dialog", "choices", {}).size() == 3; },
                           scene_limit));
  player->choose("Lovely day.");
  player->choose("Where is the wind?");
  player->choose("Goodbye.");
  ASSERT_TRUE(h.wait_until([&] { return state(c, "sky") == "windy"; }, scene_limit));
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(c.value<Text>("sky_inventory", "label"), "Launch");

  player->use("kite", "sky");
  ASSERT_TRUE(h.wait_until([&] { return c.value<Text>("Game", "current_menu", "") == "End"; }, scene_limit));
  EXPECT_EQ(state(c, "kite"), "flown");
  EXPECT_TRUE(c.signal("ACH_KITE", "done"));
  h.frames(30);
  h.screenshot(std::string("kite_maker_") + run.name + "_end");
  EXPECT_EQ(lines.lost(), std::vector<std::string>{});
}

} // namespace

TEST(Kite_maker, is_played_to_its_end_by_mouse_in_english)
{
  play_kite_maker({"mouse", make_mouse_player, "en_US"});
}

TEST(Kite_maker, is_played_to_its_end_by_gamepad_in_french)
{
  play_kite_maker({"gamepad", make_gamepad_player, "fr_FR"});
}

} // namespace Tavlin::Test
