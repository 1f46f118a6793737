// The starter game of examples/starter_game/ played from a new game to its
// end through the real engine by each input mode, in each of its languages:
// a walk, the seeds taken, the door to the garden, the talk with the
// gardener, the seeds sown and the end menu.
#include "e2e/player_support.hpp"

#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace Tavlin;
using Tavlin::Test::Frame_harness;
using Tavlin::Test::Whole_engine;
using Text = Component::Simple<std::string>;

namespace
{

// Frames a scene may take: talks, walks and room loads included.
constexpr int scene_limit = 60 * 60;

std::string state(const Content& c, const std::string& entity)
{
  return c.value<Text>(entity, "state", "");
}

bool carried(const Content& c, const std::string& item)
{
  const auto& items = c.get<Component::Inventory>("Game", "inventory")->data();
  return std::find(items.begin(), items.end(), item) != items.end();
}

std::string room(const Content& c)
{
  return c.value<Text>("Game", "current_room", "");
}

struct Run
{
  const char* name;
  std::unique_ptr<Tavlin::Test::Player> (*make)(Frame_harness&);
  const char* locale;
};

// The whole game, one player, one language; screenshots named after the run.
void play_to_the_end(const Run& run)
{
  Frame_harness h(Whole_engine{Frame_harness::starter_game().path, 1, "", run.locale});
  const Content& c = h.content();
  auto player = run.make(h);
  const auto settle = [&] {
    ASSERT_TRUE(h.wait_until([&] { return Tavlin::Test::settled(c); }, scene_limit))
      << "the game does not settle in " << room(c) << ": " << Tavlin::Test::unsettled(c);
  };
  const auto shot = [&](const std::string& point) { h.screenshot(std::string("starter_") + run.name + "_" + point); };

  ASSERT_TRUE(h.wait_until([&] { return room(c) == "hall"; }, scene_limit));
  settle();
  EXPECT_EQ(c.value<Text>(GAME_CURRENT_LOCALE), run.locale);
  EXPECT_EQ(c.value<Text>("Player", "name", ""), "pip");
  shot("hall");

  // Pip walks across the hall.
  const Point start = c.value<Component::Position>("pip", "position");
  player->walk_to(1100, 900);
  settle();
  EXPECT_GT(c.value<Component::Position>("pip", "position").x(), start.x() + 400);

  player->act("seeds", "take");
  ASSERT_TRUE(h.wait_until([&] { return carried(c, "seeds"); }, scene_limit));
  EXPECT_EQ(state(c, "seeds"), "inventory");
  settle();

  player->act("door", "goto");
  ASSERT_TRUE(h.wait_until([&] { return room(c) == "garden"; }, scene_limit));
  settle();
  EXPECT_TRUE(carried(c, "seeds")) << "the bag comes along";
  shot("garden");

  // The dialog: a choice offered until said, then goodbye.
  player->act("gardener", "move");
  player->choose("Who are you?");
  ASSERT_TRUE(h.wait_until([&] { return c.request<Component::Vector>("Dialog", "choices") != nullptr
                                        && c.get<Component::Status>(GAME_STATUS)->is(Status::dialog); },
                           scene_limit));
  const auto choices = c.value<Component::Vector>("Dialog", "choices");
  EXPECT_EQ(std::count(choices.begin(), choices.end(), "Who are you?"), 0);
  h.frames(30);
  shot("dialog");
  player->choose("Goodbye.");
  settle();

  player->use("seeds", "flowerbed");
  ASSERT_TRUE(h.wait_until([&] { return state(c, "flowerbed") == "flowers"; }, scene_limit));
  EXPECT_FALSE(carried(c, "seeds"));
  h.frames(30);
  shot("flowers");
  ASSERT_TRUE(h.wait_until([&] { return c.value<Text>("Game", "current_menu", "") == "End"; }, scene_limit));
  h.frames(60);
  shot("end");
}

} // namespace

TEST(Starter_game, is_played_to_its_end_by_mouse_in_english)
{
  play_to_the_end({"mouse", Tavlin::Test::make_mouse_player, "en_US"});
}

TEST(Starter_game, is_played_to_its_end_by_touch_in_french)
{
  play_to_the_end({"touch", Tavlin::Test::make_touch_player, "fr_FR"});
}

TEST(Starter_game, is_played_to_its_end_by_gamepad_in_french)
{
  play_to_the_end({"gamepad", Tavlin::Test::make_gamepad_player, "fr_FR"});
}
