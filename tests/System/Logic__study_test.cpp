// The packed study of the "logic" game read by the game-data reader and run
// frame by frame by the logic, animation, sound and graphic systems: one
// look at the clock walks, talks, sets its state, runs a dialog, a code lock
// and a music. The test plays the control's part: it hands over the look,
// picks choices and presses the lock's buttons as the control would.
#include "Third_party/SDL_fixture.hpp"
#include "support/frame_harness.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Sound.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Depth.hpp>

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

using namespace Tavlin;
namespace C = Tavlin::Component;

namespace
{

using Text = C::Simple<std::string>;
using Choices = std::vector<std::string>;

// The video is open for the pictures and the text, but nothing draws them.
class Logic_study : public Third_party::Test::Video
{
protected:
  void SetUp() override
  {
    Video::SetUp();
    h.add<System::File_IO>().read_config();
    h.add<System::Logic>();
    h.add<System::Animation>();
    h.add<System::Sound>();
    h.add<System::Time>();
    // What the init file of a whole game gives.
    c.set<C::Font>("Dialog", "font", "fonts/DejaVuSans.ttf", 80);
    for (const char* result : {"success", "failure"})
      c.set<C::Image>(std::string("Code_") + result, "image", std::string("images/interface/code_") + result + ".png",
                      Depth::label, Collision_type::UNCLICKABLE, false)
        ->on() = false;
    c.set<C::Absolute_position>("Code_result", "position", Point(960, 540), true);
    c.set<C::Sound>("Step", "sound", "sounds/effects/step.ogg");

    c.set<Text>("Game", "new_room", "study");
    c.set<Text>("Game", "new_room_origin", "enter");
    h.frame();
  }
  // Pictures and fonts go before the renderer does.
  void TearDown() override
  {
    c.clear();
    Video::TearDown();
  }

  C::Status& status() { return *c.get<C::Status>(GAME_STATUS); }
  Point at(const std::string& character) { return c.value<C::Position>(character, "position"); }
  bool shown(const std::string& entity)
  {
    auto image = c.request<C::Image>(entity, "image");
    return image && image->on();
  }
  // Frames until the condition holds, at most a minute of game time.
  bool until(const std::function<bool()>& condition) { return h.wait_until(condition, 3600); }
  bool offered(const Choices& choices)
  {
    auto offer = c.request<C::Vector>("Dialog", "choices");
    return status().is(Status::dialog) && offer && offer->value() == choices;
  }

  // A click on the k-th offered line, as the control records it.
  void choose(int k)
  {
    c.set<C::Simple<int>>("Dialog", "choice", k);
    c.remove("Game", "current_dialog");
    status().pop();
  }
  // A click on the lock's button of that value.
  void press(int x)
  {
    ASSERT_TRUE(c.get<C::Code>("Game", "code")->click(x, 50));
    c.emit("code", "button_clicked");
    h.frame();
  }

  Tavlin::Test::Frame_harness h{"logic"};
  Content& c = h.content();
};

TEST_F(Logic_study, a_look_walks_talks_sets_a_state_and_leads_through_a_dialog_a_lock_and_a_music)
{
  ASSERT_EQ(c.value<Text>("Game", "current_room"), "study");
  EXPECT_TRUE(c.receive("entered", "signal"));
  ASSERT_TRUE(status().is(Status::idle));
  EXPECT_EQ(c.value<Text>("Player", "name"), "hero");
  EXPECT_EQ(c.value<Text>("Follower", "name"), "dog");

  // The look walks to the clock's view, the dog on the heels.
  c.set<C::Variable>("Character", "triggered_action", c.get<C::Action>("clock_look", "action"));
  h.frame();
  EXPECT_TRUE(c.request<C::Path>("hero", "path"));
  ASSERT_TRUE(until([&] { return shown("Comment_0"); }));
  EXPECT_EQ(at("hero"), Point(1300, 900));
  EXPECT_GT(at("dog").x(), 900);
  EXPECT_EQ(c.value<Text>("clock", "state"), "ticking");

  // The line ends before the state is set.
  ASSERT_TRUE(until([&] { return c.value<Text>("clock", "state") == "stopped"; }));
  EXPECT_FALSE(c.request<C::Image>("Comment_0", "image"));

  // The dog and the player say their lines, then the choices come.
  const Choices all{"Sit.", "Paw.", "Roll.", "Bye.", "Good dog?"};
  ASSERT_TRUE(until([&] { return offered(all); }));
  EXPECT_EQ(c.value<Text>("Game", "current_dialog"), "chat");

  // "Good dog?" is said, answered, and never offered again.
  choose(4);
  h.frame();
  EXPECT_TRUE(c.signal("chat7", "signal"));
  EXPECT_TRUE(until([&] { return shown("Comment_0"); }));
  ASSERT_TRUE(until([&] { return offered({"Sit.", "Paw.", "Roll.", "Bye."}); }));

  // "Bye." ends the dialog in its end action, which shows the lock.
  choose(3);
  ASSERT_TRUE(until([&] { return status().is(Status::in_code); }));
  EXPECT_EQ(c.get<C::Image>("Game", "window")->entity(), "safe");
  EXPECT_FALSE(c.request<C::Image>("Comment_0", "image")); // the end action says nothing

  // A wrong code flashes the failure and the lock stays; the right one opens it.
  press(50);
  press(50);
  EXPECT_TRUE(shown("Code_result"));
  EXPECT_TRUE(status().is(Status::in_code));
  ASSERT_TRUE(until([&] { return !c.request<C::Image>("Code_result", "image"); }));
  EXPECT_FALSE(c.get<C::Music>("theme", "music")->on());
  press(150);
  press(50);
  EXPECT_TRUE(status().is(Status::locked));
  ASSERT_TRUE(until([&] { return status().is(Status::idle); }));
  h.frames(2);
  EXPECT_EQ(c.value<Text>("safe", "state"), "open");
  EXPECT_EQ(c.get<C::Music>("Game", "music"), c.get<C::Music>("theme", "music"));
  EXPECT_TRUE(c.get<C::Music>("theme", "music")->on());
  EXPECT_FALSE(c.request<C::Action>("Character", "action") && c.get<C::Action>("Character", "action")->on());
}

// A room that does not list the follower plays without it; the next room
// that does has it follow again from where it last stood.
TEST_F(Logic_study, the_follower_stays_behind_in_a_room_without_it_and_follows_again_in_one_with_it)
{
  const auto enter = [&](const std::string& room, const std::string& origin) {
    c.set<Text>("Game", "new_room", room);
    c.set<Text>("Game", "new_room_origin", origin);
    h.frame();
    ASSERT_EQ(c.value<Text>("Game", "current_room"), room);
  };
  const auto walk_to = [&](int x) {
    c.set<C::Variable>("Character", "triggered_action", h.action("stroll", {"goto " + std::to_string(x) + " 900"}));
    h.frame();
  };
  const Point left_behind = at("dog");

  enter("cellar", "stairs");
  EXPECT_TRUE(c.receive("down", "signal"));
  walk_to(1500);
  ASSERT_TRUE(until([&] { return !c.request<C::Path>("hero", "path"); }));
  h.frames(150);
  EXPECT_FALSE(c.request<C::Image>("dog_body", "image"));
  EXPECT_EQ(at("dog"), left_behind);

  enter("study", "up");
  EXPECT_TRUE(c.receive("up", "signal"));
  EXPECT_EQ(at("dog"), left_behind);
  ASSERT_TRUE(until([&] { return at("dog").x() > 900; }));
}

// Where the follower is not, a talk, a cutscene and every step on it play
// as if it were absent: its lines are not said, nothing looks it up.
TEST_F(Logic_study, steps_and_lines_of_the_follower_play_as_if_absent_in_a_room_without_it)
{
  c.set<Text>("Game", "new_room", "cellar");
  c.set<Text>("Game", "new_room_origin", "stairs");
  h.frame();
  ASSERT_EQ(c.value<Text>("Game", "current_room"), "cellar");
  const Point left_behind = at("dog");

  c.set<C::Variable>("Character", "triggered_action", c.get<C::Action>("dog_tricks", "action"));
  ASSERT_TRUE(until([&] { return c.receive("tricks_done", "signal"); }));
  EXPECT_EQ(at("dog"), left_behind);

  // The dog's first line is passed, the player's said, then the choices come.
  c.set<C::Variable>("Character", "triggered_action", h.action("talk", {"trigger chat"}));
  h.frame();
  ASSERT_TRUE(until([&] { return shown("Comment_0"); }));
  ASSERT_TRUE(until([&] { return offered({"Sit.", "Paw.", "Roll.", "Bye.", "Good dog?"}); }));
  choose(0);
  ASSERT_TRUE(until([&] { return offered({"Sit.", "Paw.", "Roll.", "Bye.", "Good dog?"}); }));
  EXPECT_FALSE(c.request<C::Image>("dog_body", "image"));
}

} // namespace
