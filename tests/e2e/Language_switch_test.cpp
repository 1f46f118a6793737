// A language switch in the settings reaches every text already on screen.
#include "e2e/walkthrough.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Tavlin::Test::Frame_harness;
using Tavlin::Test::Player;
using Text = Tavlin::Component::Simple<std::string>;

std::string current_menu(Frame_harness& h)
{
  return h.content().value<Text>("Game", "current_menu", "");
}

// Over whatever is on screen: the menu, its settings, the next language, then
// back where the menu was opened.
void switch_language(Frame_harness& h, Player& player)
{
  player.escape();
  ASSERT_TRUE(h.wait_until([&] { return current_menu(h) == "Exit"; }));
  player.menu_choose("Settings");
  ASSERT_TRUE(h.wait_until([&] { return current_menu(h) == "Settings"; }));
  player.menu_choose("Language_right_arrow");
  player.menu_choose("Ok");
  ASSERT_TRUE(h.wait_until([&] { return current_menu(h) == "Exit"; }));
  player.menu_choose("Ok");
  ASSERT_TRUE(h.wait_until(
    [&] { return !h.content().get<Tavlin::Component::Status>(Tavlin::GAME_STATUS)->is(Tavlin::Status::in_menu); }));
  h.frames(2);
}

// What the texts on screen say, each as one line of words.
std::vector<std::string> texts_on_screen(const Frame_harness& h)
{
  std::vector<std::string> texts;
  for (const auto& drawn : h.drawn_texts())
  {
    std::string text = drawn.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    texts.push_back(text);
  }
  return texts;
}

// The talk line, whatever lines it is cut into.
std::string line_on_screen(Frame_harness& h)
{
  std::string line;
  for (int i = 0;; ++i)
  {
    auto image = h.content().request<Tavlin::Component::Image>("Comment_" + std::to_string(i), "image");
    if (!image)
      return line;
    line += (line.empty() ? "" : " ") + Frame_harness::text_of(*image);
  }
}

bool shows(const Frame_harness& h, const std::string& text)
{
  const auto texts = texts_on_screen(h);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

TEST(Language_switch, every_text_on_screen_follows_at_once)
{
  Frame_harness h(Tavlin::Test::Whole_engine{Frame_harness::sample_game().path, 1, "", "fr_FR"});
  auto player = Tavlin::Test::make_mouse_player(h);
  Tavlin::Test::Walkthrough walk(h, *player);
  ASSERT_NO_FATAL_FAILURE(walk.opening());
  auto& c = h.content();

  // A notice and a line of talk, in French; then the switch to English.
  auto shown = c.set<Tavlin::Component::Action>("Language_test", "action");
  shown->add("notify", {"Filled the oil can", "60"});
  shown->add("talk", {"keeper", "The Keeper, fast asleep on his bench. It would take a real din to wake him.", "60"});
  c.set<Tavlin::Component::Variable>("Character", "triggered_action", shown);
  ASSERT_TRUE(h.wait_until([&] { return shows(h, "Bidon d’huile rempli") && !line_on_screen(h).empty(); }));
  EXPECT_EQ(line_on_screen(h), "Le Gardien dort à poings fermés. Il faudrait un sacré vacarme pour le réveiller.");
  ASSERT_NO_FATAL_FAILURE(switch_language(h, *player));
  EXPECT_TRUE(shows(h, "Filled the oil can"));
  EXPECT_FALSE(shows(h, "Bidon d’huile rempli"));
  EXPECT_EQ(line_on_screen(h), "The Keeper, fast asleep on his bench. It would take a real din to wake him.");
  // The line said again keeps its time: a skip still ends it, once its
  // first moments are over.
  h.frames(30);
  h.press_key(SDLK_SPACE);
  EXPECT_EQ(line_on_screen(h), "");

  // The dialog's choices, under the menu; back to French.
  ASSERT_NO_FATAL_FAILURE(walk.ring_bell());
  player->act("keeper", "move");
  ASSERT_TRUE(h.wait_until([&] { return shows(h, "How do I get into the tower?"); }, 1200));
  ASSERT_NO_FATAL_FAILURE(switch_language(h, *player));
  EXPECT_TRUE(shows(h, "Comment entrer dans la tour\u202f?"));
  EXPECT_FALSE(shows(h, "How do I get into the tower?"));

  // The phone's numbers, made in French (the Keeper gives his once he has
  // told the code), then read in English.
  player->choose("How do I get into the tower?");
  // The Keeper's rhyme takes its time; then the choices again, in French.
  ASSERT_TRUE(h.wait_until(
    [&] { return c.get<Tavlin::Component::Status>(Tavlin::GAME_STATUS)->is(Tavlin::Status::dialog); },
    Tavlin::Test::scene_limit));
  player->choose("Goodbye.");
  ASSERT_TRUE(h.wait_until(
    [&] { return c.get<Tavlin::Component::Status>(Tavlin::GAME_STATUS)->is(Tavlin::Status::idle); }, 1200));
  auto open_phone = [&] {
    player->escape();
    ASSERT_TRUE(h.wait_until([&] { return current_menu(h) == "Exit"; }));
    player->menu_choose("Phone");
    ASSERT_TRUE(h.wait_until([&] { return current_menu(h) == "Phone"; }));
    h.frames(30);
  };
  ASSERT_NO_FATAL_FAILURE(open_phone());
  EXPECT_TRUE(shows(h, "Gardien"));
  player->escape();
  ASSERT_TRUE(h.wait_until(
    [&] { return c.get<Tavlin::Component::Status>(Tavlin::GAME_STATUS)->is(Tavlin::Status::idle); }));
  ASSERT_NO_FATAL_FAILURE(switch_language(h, *player));
  ASSERT_NO_FATAL_FAILURE(open_phone());
  EXPECT_TRUE(shows(h, "Keeper"));
  EXPECT_FALSE(shows(h, "Gardien"));
}
