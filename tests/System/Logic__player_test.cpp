#include "System/logic_world.hpp"
#include "support/image_core.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Signal.hpp>

using namespace Tavlin;
using namespace Tavlin::Test;
namespace C = Tavlin::Component;

namespace
{

class Logic_player : public Logic_world
{
protected:
  // The player walking, with a line of talk, its end signal, a request and
  // a marker never stored, all scheduled on the action.
  Action_handle walking_and_talking(const std::string& entity)
  {
    auto action = running(entity, {"emit started", "wait", "emit arrived"});
    give_player(action);
    h.frame();
    std::vector<Point> points{Point(500, 500)};
    action->schedule(0, c.set<C::Path>("hero", "path", points));
    c.set<C::Base>("hero", "nofollow");
    const double later = logic.current_time() + 10;
    action->schedule(later, c.set<C::Base>("Comment_0", "image"));
    action->schedule(later, std::make_shared<C::Signal>("hero", "stop_talking"));
    action->schedule(later, c.set<C::Base>("Code_result", "image"));
    action->schedule(later, std::make_shared<C::Base>("Fade", "dummy"));
    action->schedule(later, std::make_shared<C::Base>("wait", "wait"));
    return action;
  }

  void place(const std::string& entity, double x, double y)
  {
    c.set<C::Absolute_position>(entity, "position", Point(x, y), false);
  }
};

TEST_F(Logic_player, a_new_player_action_settles_the_old_one_and_runs_at_once)
{
  auto old = walking_and_talking("box_look");
  auto next = h.action("door_look", {"emit looking", "wait 1", "emit done"});
  c.set<C::Variable>("Character", "triggered_action", next);
  h.frame();

  EXPECT_FALSE(old->on());
  EXPECT_TRUE(old->scheduled().empty());
  // The walk's path stays for the new action or the walker to end; the walk
  // no longer holds the walker back from following.
  EXPECT_TRUE(c.request<C::Path>("hero", "path"));
  EXPECT_FALSE(c.request<C::Base>("hero", "nofollow"));
  EXPECT_TRUE(took("hero", "stop_talking"));
  EXPECT_FALSE(c.request<C::Base>("Comment_0", "image"));
  EXPECT_FALSE(c.request<C::Base>("Code_result", "image"));

  EXPECT_TRUE(took("looking"));
  EXPECT_EQ(c.request<C::Action>("Character", "action"), next);
  EXPECT_FALSE(c.request<C::Base>("Character", "triggered_action"));
}

TEST_F(Logic_player, a_cancel_keeps_the_line_on_screen_and_stops_the_walk)
{
  auto action = walking_and_talking("box_look");
  c.emit("Cancel", "action");
  h.frame();

  EXPECT_FALSE(action->on());
  EXPECT_TRUE(action->scheduled().empty());
  EXPECT_FALSE(c.request<C::Base>("Character", "action"));
  EXPECT_FALSE(c.request<C::Path>("hero", "path"));
  EXPECT_FALSE(c.request<C::Base>("hero", "nofollow"));
  EXPECT_TRUE(took("hero", "stop_walking"));
  EXPECT_TRUE(took("hero", "stop_talking"));
  EXPECT_FALSE(c.request<C::Base>("Code_result", "image"));
  // The line moved to the logic's own action and leaves at its time.
  auto logic_action = c.get<C::Action>("Logic", "action");
  ASSERT_EQ(logic_action->scheduled().size(), 1u);
  EXPECT_EQ(logic_action->scheduled().begin()->second, c.request<C::Base>("Comment_0", "image"));
  h.frame(10);
  h.frame();
  EXPECT_FALSE(c.request<C::Base>("Comment_0", "image"));
}

TEST_F(Logic_player, a_cancel_of_the_logic_action_changes_nothing)
{
  auto logic_action = c.get<C::Action>("Logic", "action");
  logic_action->schedule(5, std::make_shared<C::Signal>("bell", "signal"));
  give_player(logic_action);
  c.emit("Cancel", "action");
  h.frame();
  EXPECT_EQ(c.request<C::Action>("Character", "action"), logic_action);
  EXPECT_EQ(logic_action->scheduled().size(), 1u);
  EXPECT_FALSE(c.signal("hero", "stop_walking"));
}

TEST_F(Logic_player, standing_at_an_exit_the_player_goes_through_without_walking)
{
  struct Case
  {
    const char* entity;
    double dx;
    double dy;
    const char* last;
    bool walks;
  };
  for (const Case& test : {Case{"door_goto", 74, -29, "load", false},
                           Case{"door_goto", -74, 29, "load", false},
                           Case{"door_goto", 75, 29, "load", true},
                           Case{"door_goto", 74, -30, "load", true},
                           Case{"door_goto", 0, 0, "emit", true},
                           Case{"door_look", 0, 0, "load", true}})
  {
    SCOPED_TRACE(std::string(test.entity) + " " + std::to_string(test.dx) + " "
                 + std::to_string(test.dy) + " " + test.last);
    place("hero", 400.4, 300.4);
    place("door", 400 + test.dx, 300 + test.dy);
    auto action = h.action(test.entity, {"goto", std::string(test.last) + " hall entry"});
    c.set<C::Variable>("Character", "triggered_action", action);
    logic.update_action(action);
    EXPECT_EQ(action->cursor(), test.walks ? 0u : 1u);
    EXPECT_TRUE(action->on());
  }
}

// The frame in which the room has loaded: what the old room's actions had
// started is settled, everything stops, the lock opens and the origin runs.
TEST_F(Logic_player, a_new_room_starts_afresh_from_its_origin)
{
  auto old = running("lamp", {"wait 10", "emit never"});
  auto player = running("box_look", {"wait 10", "emit never"});
  give_player(player);
  h.frame();
  old->schedule(5, c.set<C::Base>("Camera", "shake"));
  old->schedule(5, std::make_shared<C::Signal>("hero", "stop_talking"));
  old->schedule(5, std::make_shared<C::Signal>("lamp", "signal"));
  h.frame();
  // The room's clean-up took its actions away before the loader signalled.
  c.remove("lamp", "action");
  c.remove("box_look", "action");
  status()->push(Status::locked);
  c.emit("Game", "in_new_room");
  c.set<Text>("Game", "new_room_origin", "porch");
  auto origin = h.action("porch", {"emit arrived", "wait 1", "emit settled"});
  c.set<C::Variable>("Character", "triggered_action", h.action("box_take", {"emit taken"}));
  c.set<Text>("Test", "console_action", "emit typed");
  h.frame();

  EXPECT_FALSE(old->on());
  EXPECT_FALSE(player->on());
  EXPECT_FALSE(c.request<C::Base>("Camera", "shake"));
  EXPECT_TRUE(took("hero", "stop_talking"));
  EXPECT_FALSE(took("lamp"));
  EXPECT_TRUE(status()->is(Status::idle));
  EXPECT_TRUE(took("arrived"));
  EXPECT_TRUE(origin->on());
  EXPECT_TRUE(took("Game", "new_room_loaded"));
  EXPECT_FALSE(c.request<C::Base>("Game", "new_room_origin"));
  // The animation system takes the signal away.
  EXPECT_TRUE(c.signal("Game", "in_new_room"));
  // A trigger of that frame is lost; a console line still runs.
  EXPECT_FALSE(took("taken"));
  EXPECT_FALSE(c.request<C::Base>("Character", "triggered_action"));
  EXPECT_FALSE(c.request<C::Base>("Character", "action"));
  EXPECT_TRUE(took("typed"));
}

// Once the origin of a new room has run, the view is where the origin or the
// loaded save put it, else centred on the player, and never past the room's
// background; a glide of the last room's view is dropped.
TEST_F(Logic_player, a_new_room_is_seen_from_a_view_of_its_own)
{
  struct Case
  {
    const char* origin;
    std::vector<std::string> steps;
    int room_width;
    double player_x;
    double view_before;
    double view;
  };
  const Case cases[] = {
    {"porch", {"emit arrived"}, 3000, 2800, 0, 1080},
    {"porch", {"emit arrived"}, 3000, 1500, 0, 540},
    {"porch", {"emit arrived"}, 1920, 300, 960, 0},
    {"porch", {"camera 500 0 0"}, 3000, 2800, 0, 500},
    {"porch", {"camera -200 0 0"}, 3000, 2800, 0, 0},
    {"Saved_game", {}, 3000, 300, 700, 700},
    {"Saved_game", {}, 3000, 300, 2000, 1080},
  };
  auto camera = c.get<C::Position>(CAMERA_POSITION);
  for (const Case& test : cases)
  {
    SCOPED_TRACE(std::string(test.origin) + " in a room " + std::to_string(test.room_width) + " wide, player at "
                 + std::to_string(test.player_x) + ", view at " + std::to_string(test.view_before));
    c.set<C::Image>("background", "image", image_core(test.room_width, 1080), 0, Collision_type::BOX);
    place("hero_body", test.player_x, 900);
    camera->set(Point(test.view_before, 0));
    c.set<C::Base>("Camera", "animation");
    h.action(test.origin, test.steps);
    status()->push(Status::locked);
    c.emit("Game", "in_new_room");
    c.set<Text>("Game", "new_room_origin", test.origin);
    h.frame();
    EXPECT_EQ(camera->value().x(), test.view);
    EXPECT_FALSE(c.request<C::Base>("Camera", "animation"));
    took("Game", "in_new_room");
  }
}

TEST_F(Logic_player, a_loaded_save_resumes_the_room_save_action)
{
  c.set<Text>("Game", "current_room", "hall");
  h.action("hall_save", {"emit resumed"});
  for (const auto& restoring : {std::vector<std::string>{"emit restored"}, std::vector<std::string>{}})
  {
    SCOPED_TRACE(restoring.size());
    auto restore = h.action("Saved_game", restoring);
    c.set<Text>("Game", "new_room_origin", "Saved_game");
    h.frame();
    EXPECT_EQ(took("restored"), !restoring.empty());
    EXPECT_TRUE(took("resumed"));
    EXPECT_EQ(restore->last_step().to_string(), "trigger:[hall_save]");
  }
}

TEST_F(Logic_player, an_origin_that_is_no_action_is_fatal)
{
  c.set<Text>("Game", "new_room_origin", "nowhere");
  EXPECT_FATAL(h.frame(), "load: nowhere is no action read with the room ");
}

// Scripts that never wait end their turn when the pass has applied its
// budget of steps, and go on in the next frame; a loop that never waits
// comes round once a frame.
TEST_F(Logic_player, a_script_that_never_waits_gives_the_frame_back)
{
  struct Case
  {
    std::vector<std::string> steps;
    bool spends_the_budget;
  };
  for (const Case& test : {Case{{"emit tick", "loop"}, false}, Case{{"loop"}, false},
                           Case{{"emit tick", "trigger spin again"}, false}})
  {
    SCOPED_TRACE(test.steps.back());
    auto spin = running("spin", test.steps);
    h.frame();
    EXPECT_EQ(logic.steps_left() == 0, test.spends_the_budget);
    EXPECT_TRUE(spin->on());
    EXPECT_EQ(took("tick"), test.steps.size() == 2);
    h.frame();
    EXPECT_EQ(took("tick"), test.steps.size() == 2);
    spin->stop();
  }
  // One restart a frame: a waitless round adds to its list once a frame.
  for (const char* restart : {"loop", "trigger spin"})
  {
    SCOPED_TRACE(restart);
    auto spin = running("spin", {"add names x", restart});
    h.frame();
    const std::size_t first = c.value<C::Vector>("names", "list").size();
    h.frames(3);
    EXPECT_EQ(c.value<C::Vector>("names", "list").size(), first + 3);
    spin->stop();
  }
}

TEST_F(Logic_player, a_fast_forward_settles_what_it_drops)
{
  h.frame();
  auto action = running("intro", {"emit skipped", "unlock", "emit after"});
  action->schedule(5, c.set<C::Base>("Camera", "shake"));
  action->schedule(5, std::make_shared<C::Signal>("hero", "stop_talking"));
  logic.run_actions(true);
  EXPECT_FALSE(took("skipped"));
  EXPECT_TRUE(took("after"));
  EXPECT_FALSE(action->on());
  EXPECT_FALSE(c.request<C::Base>("Camera", "shake"));
  EXPECT_TRUE(took("hero", "stop_talking"));
}

// Steps that drop what their action had running end it first.
TEST_F(Logic_player, a_wait_on_a_timer_and_a_loop_settle_what_the_action_had_running)
{
  c.set<Seconds>("clock", "init_value", 0.0);
  for (const char* step : {"wait clock 1", "loop"})
  {
    SCOPED_TRACE(step);
    auto action = running("door", {"wait 0.001", step, "emit done"});
    h.frame();
    action->schedule(5, c.set<C::Base>("Camera", "shake"));
    action->schedule(5, std::make_shared<C::Signal>("hero", "stop_talking"));
    h.frame();
    EXPECT_FALSE(c.request<C::Base>("Camera", "shake"));
    EXPECT_TRUE(took("hero", "stop_talking"));
    // Only the wait of the step itself, or of the loop's first step.
    ASSERT_EQ(action->scheduled().size(), 1u);
    EXPECT_EQ(action->scheduled().begin()->second->entity(), "wait");
    action->stop();
  }
}

TEST_F(Logic_player, degenerate_waits_and_actions_do_not_stop_the_game)
{
  // A wait of no time at the very start of the clock.
  running("door", {"wait 0", "emit done"});
  h.frame();
  h.frame();
  EXPECT_TRUE(took("done"));

  // Actions launched without steps.
  auto empty = c.set<C::Action>("empty", "action");
  empty->launch();
  running("caller", {"trigger empty again", "trigger empty", "receive nothing empty empty",
                     "emit called"});
  h.frame();
  EXPECT_FALSE(empty->on());
  EXPECT_TRUE(took("called"));
}

TEST_F(Logic_player, an_action_gone_from_its_key_while_it_runs_finishes_under_its_own_name)
{
  // Reached through another key only, as a variable or a conditional may.
  auto gate = std::make_shared<C::Action>("gate", "action");
  gate->add("emit", {"one"});
  gate->add("wait", {"1"});
  gate->add("emit", {"two"});
  gate->launch();
  c.set<C::Variable>("door", "action", gate);
  h.frame(0.5);
  EXPECT_TRUE(took("one"));
  EXPECT_EQ(c.request<C::Action>("Finishing_gate", "action"), gate);
  c.remove("door", "action");
  h.frames(2, 0.5);
  EXPECT_TRUE(took("two"));
}

} // namespace

namespace
{

// The room loader, the logic and the animation system on a packed game.
TEST(Logic_game, a_loaded_room_runs_its_origin_action_and_unlocks)
{
  Frame_harness h("logic");
  Content& c = h.content();
  h.add<System::File_IO>();
  h.add<System::Logic>();
  h.add<System::Animation>();
  h.add<System::Time>();
  auto status = c.get<C::Status>(GAME_STATUS);
  ASSERT_TRUE(status->is(Status::locked));
  c.set<Text>("Game", "new_room", "porch");
  c.set<Text>("Game", "new_room_origin", "gate");

  h.frame();
  EXPECT_EQ(c.value<Text>("Game", "current_room"), "porch");
  EXPECT_TRUE(c.receive("arrived", "signal"));
  EXPECT_TRUE(c.receive("Game", "new_room_loaded"));
  EXPECT_FALSE(c.request<C::Base>("Game", "in_new_room"));
  // The room's lock is open; the action locks for its second.
  EXPECT_TRUE(status->is(Status::locked));
  EXPECT_TRUE(status->was(Status::idle));
  h.frames(55);
  EXPECT_FALSE(c.signal("settled", "signal"));
  h.frames(10);
  EXPECT_TRUE(c.signal("settled", "signal"));
  EXPECT_TRUE(status->is(Status::idle));
}

} // namespace
