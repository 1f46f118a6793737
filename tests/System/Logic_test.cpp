/*
 * Runs short scripts, given as lists of step strings, through frames of a test world and checks
 * the signals, components, statuses and errors they leave. A test stores an action with h.action,
 * or stores and launches it with running, advances the world with h.frame, then reads results with
 * took, which also consumes the signal it finds. The first frame of a world adds no time, so the
 * clock reads 0 after it and the frame length after the second. The Logic_filter tests bypass
 * scripts and pass scheduled items straight to update_scheduled. Loops over cases share one world
 * and its clock, so leftovers are cleared or replaced between cases.
 */
#include "System/logic_world.hpp"
#include "support/image_core.hpp"

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Utils/random.hpp>
#include <Tavlin/Utils/string.hpp>

#include <functional>

using namespace Tavlin;
using namespace Tavlin::Test;
namespace C = Tavlin::Component;

namespace
{

using Logic_runner = Logic_world;

TEST_F(Logic_runner, steps_that_go_on_run_in_one_frame_and_the_last_switches_the_action_off)
{
  c.set<Text>("vase", "state", "whole");
  c.set<C::Animation>("clock", "image", image_core(30, 10), 0, 3, 1, false, Collision_type::BOX);
  // None of these nine steps has anything to wait for, so a single visit applies them all. The
  // lock and unlock cancel out, randomize with a single state can give just that state, and
  // receive goes on although no such signal exists.
  auto action = running("door", {"emit bell", "pause clock", "lock", "unlock", "timer sand",
                                 "set12fps door open", "randomize vase broken", "receive nothing",
                                 "exit"});
  h.frame();
  EXPECT_FALSE(action->on());
  EXPECT_EQ(action->cursor(), action->size());
  EXPECT_TRUE(took("bell"));
  EXPECT_TRUE(took("clock", "pause"));
  EXPECT_TRUE(took("Game", "exit"));
  EXPECT_TRUE(status()->is(Status::idle));
  // The timer step stores the logic's current time as the start, which is 0 in the first frame.
  EXPECT_EQ(c.value<Seconds>("sand", "init_value"), 0.0);
  EXPECT_EQ(c.value<Text>("door", "set_state"), "open");
  EXPECT_EQ(c.value<Text>("vase", "state"), "broken");
  EXPECT_TRUE(c.get<Text>("vase", "state")->was_altered());
}

TEST_F(Logic_runner, a_cutscene_emits_at_once_and_unlocks_when_its_wait_is_over)
{
  // Left pending on purpose: starting the cutscene has to take this request away, which is checked
  // after the first frame.
  c.emit("Time", "speedup");
  auto action = running("door", {"cutscene", "emit door", "wait 1", "unlock"});
  h.frame(0.5); // the logic sees 0
  EXPECT_TRUE(status()->is(Status::cutscene));
  EXPECT_TRUE(took("door"));
  EXPECT_FALSE(c.signal("Time", "speedup"));
  EXPECT_EQ(logic.cutscene_action(), action);
  h.frame(0.5); // 0.5
  EXPECT_TRUE(status()->is(Status::cutscene));
  // The wait was applied at time 0 and is due at 1. The third frame reaches exactly 1, and that is
  // enough: the unlock runs in the same frame in which the wait ends.
  h.frame(0.5); // 1
  EXPECT_TRUE(status()->is(Status::idle));
  EXPECT_FALSE(action->on());
}

// The frame in which the step after the wait runs, counted from the frame
// in which the wait was applied, with frames of half a second.
TEST_F(Logic_runner, waits_hold_the_action_until_their_end)
{
  struct Case
  {
    const char* what;
    std::vector<std::string> steps;
    // How long ago the timer "clock" started when the wait is applied.
    double timer_age;
    // A walk starts with the wait and goes on.
    bool walking;
    int frames;
  };
  const std::vector<Case> cases = {
    {"nothing scheduled", {"wait", "emit done"}, 0, false, 1},
    {"two seconds while the walk goes on", {"wait 2", "emit done"}, 0, true, 4},
    {"a timer started 3 s ago, 5 s long", {"wait clock 5", "emit done"}, 3, false, 4},
    {"a timer started 6 s ago, 5 s long", {"wait clock 5", "emit done"}, 6, false, 1},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.what);
    // Moves the clock on before the action exists, so that waits are measured from the time of
    // their own frame and not from 0.
    h.frames(2, 0.5);
    auto action = running("door", test.steps);
    // The coming frame adds 0.5, so current_time() + 0.5 is the moment the wait is applied. With
    // an age of 3 and a length of 5, 2 s remain, which is 4 frames; with an age of 6 the end has
    // already passed and the next frame goes on.
    c.set<Seconds>("clock", "init_value", logic.current_time() + 0.5 - test.timer_age);
    h.frame(0.5);
    std::vector<Point> points{Point(500, 500)};
    // Scheduled after the wait has been applied. A wait with a duration must end on its own time,
    // so the unfinished walk may not add frames to the 4 of this case.
    if (test.walking)
      action->schedule(0, c.set<C::Path>("hero", "path", points));
    int frames = 0;
    // The limit of 10 turns a wait that never ends into a failed count instead of an endless loop.
    while (!took("done") && frames < 10)
    {
      h.frame(0.5);
      ++frames;
    }
    EXPECT_EQ(frames, test.frames);
    // The path still being stored shows that the walk had not ended when the wait did.
    EXPECT_EQ(c.request<C::Path>("hero", "path") != nullptr, test.walking);
    c.remove("hero", "path", true);
  }
}

TEST_F(Logic_runner, a_wait_without_duration_holds_until_the_walk_ends)
{
  auto action = running("door", {"wait", "emit done"});
  h.frame();
  std::vector<Point> points{Point(500, 500)};
  // A wait without a duration has no due time of its own. It holds for as long as the action has
  // unfinished items scheduled, and here the path is the one item.
  action->schedule(0, c.set<C::Path>("hero", "path", points));
  c.set<C::Base>("hero", "nofollow");
  h.frames(3);
  EXPECT_FALSE(c.signal("done", "signal"));
  // A walk counts as over once its path is no longer the stored one, so removing it stands for the
  // hero's arrival. The next frame drops the item, clears nofollow and lets the action go on.
  c.remove("hero", "path");
  h.frame();
  EXPECT_TRUE(took("done"));
  EXPECT_FALSE(c.request<C::Base>("hero", "nofollow"));
}

// Outside the full pass only some timed items advance and only some actions run.
TEST_F(Logic_runner, statuses_gate_what_advances)
{
  struct Case
  {
    const char* what;
    Status status;
    bool reset;
    // True if the script gets past its wait while the status or reset holds; otherwise it has to
    // do so in the first full pass afterwards.
    bool action_runs;
  };
  for (const Case& test : {Case{"pause", Status::pause, false, false},
                           Case{"in_menu", Status::in_menu, false, false},
                           Case{"reset", Status::idle, true, false},
                           Case{"dialog", Status::dialog, false, true}})
  {
    SCOPED_TRACE(test.what);
    running("door", {"wait 0.001", "emit done"});
    // The wait must be applied before the status changes, so that what is tested is a wait already
    // pending and not a script that has yet to start.
    h.frame(0.5);
    if (test.reset)
      c.emit("Game", "reset");
    else
      status()->push(test.status);
    // Due in the next frame: the clock stands still in the pause.
    const double due = logic.current_time() + 0.001;
    // The same kind of signal with the same due time goes to two actions. The item of
    // Notifications has to come out in all four cases, that of Logic in none until the full pass.
    c.get<C::Action>("Notifications", "action")
      ->schedule(due, std::make_shared<C::Signal>("Note", "signal"));
    c.get<C::Action>("Logic", "action")
      ->schedule(due, std::make_shared<C::Signal>("Logic_note", "signal"));
    c.emit("Cancel", "action");
    c.emit("Game", "skip_dialog");
    h.frames(2, 0.5);
    EXPECT_TRUE(took("Note"));
    // With frames of 0.5 s the wait of 0.001 s would be over at once in a full pass, so a missing
    // signal means that the action was held back, not that it was early.
    EXPECT_EQ(took("done"), test.action_runs);
    EXPECT_FALSE(took("Logic_note"));
    // Left for the first full pass.
    EXPECT_TRUE(took("Cancel", "action"));
    EXPECT_TRUE(took("Game", "skip_dialog"));

    c.remove("Game", "reset", true);
    status()->pop();
    h.frame(0.5);
    // Expected just where it did not come before: took consumed the signal in the dialog case, and
    // a finished action must not emit it a second time.
    EXPECT_EQ(took("done"), !test.action_runs);
    EXPECT_TRUE(took("Logic_note"));
    logic.reset_all_actions();
  }
}

TEST_F(Logic_runner, an_action_triggered_again_is_queued_twice_and_runs_twice_when_ready)
{
  struct Case
  {
    const char* wait;
    // Whether the second visit within the same frame gets past the middle step to the last one,
    // or, for an action that has already ended, whether the last step has run at all.
    bool second_visit_runs;
  };
  // The third ends in its first visit: the second passes it over.
  for (const Case& test : {Case{"wait", true}, Case{"wait 1", false}, Case{"emit more", true}})
  {
    SCOPED_TRACE(test.wait);
    auto bell = running("bell", {"emit one", test.wait, "emit two"});
    // Bell is already running when it is triggered, so one frame visits it twice. With a plain
    // wait the first visit stops there and the second finds nothing scheduled and emits two; with
    // wait 1 the second visit comes at the same clock time and must stop too.
    running("a_ringer", {"trigger bell again"});
    h.frame();
    EXPECT_TRUE(took("one"));
    EXPECT_EQ(took("two"), test.second_visit_runs);
    logic.reset_all_actions();
  }
}

TEST_F(Logic_runner, a_step_of_no_function_is_fatal)
{
  auto action = running("door", {"fly away"});
  EXPECT_FATAL(h.frame(), "fly is not a script function (action door, step 1)");
  // A step that fails in its function names its action and step too.
  c.set<C::Image>("rock", "image", image_core(4, 4), 0, Collision_type::BOX);
  // The first step succeeds, so the message has to say step 2: steps are counted from 1. The rock
  // has a plain image, which pause cannot stop.
  running("door", {"emit bell", "pause rock"});
  EXPECT_FATAL(h.frame(), "pause rock: rock shows no animation (action door, step 2)");
  // A step read from the game's data is named as its reading named it,
  // whatever its number among the steps a named function's call gave.
  action = h.action("door", {"emit bell"});
  // This step is the second of its action, yet the place handed to add says step 1. The expected
  // message repeats the place word for word, so a given place replaces the action's name and
  // number.
  action->add("pause", {"rock"},
              std::make_shared<const Game_place>(
                Game_place{"data/rooms/yard.yaml:42, object door, look, step 1", "data/rooms/yard.yaml:42"}));
  action->launch();
  EXPECT_FATAL(h.frame(), "pause rock: rock shows no animation (data/rooms/yard.yaml:42, object door, look, step 1)");
}

// Items of an action that no frame pass runs, filtered at the time 1.
class Logic_filter : public Logic_world
{
protected:
  Logic_filter()
  {
    // Two frames of one second set the clock to 1, because the first adds nothing. The due times
    // in the tests below are chosen around this value.
    h.frames(2, 1.0);
    // The pending start that must keep a switched-off animation of the door scheduled. No frame
    // follows in these tests that could consume it before the filter runs.
    c.emit("door", "start_animation");
  }

  // Builds an animation that is not stored in the world, so the filter has to judge it by its own
  // frame and switch. Of its three frames, two steps forward reach the last.
  std::shared_ptr<C::Animation> animation(const std::string& entity, bool last, bool on)
  {
    auto sheet = std::make_shared<C::Animation>(entity, "image", image_core(30, 10), 0, 3, 1,
                                                false, Collision_type::BOX);
    if (last)
      sheet->next_frame(), sheet->next_frame();
    sheet->on() = on;
    return sheet;
  }

  // Not stored: only the test filters it.
  Action_handle action = std::make_shared<C::Action>("test", "action");
};

TEST_F(Logic_filter, due_items_are_settled_and_pending_ones_kept)
{
  std::vector<Point> points{Point(1, 1)};
  // Whether an item is still in force depends on identity: it must be the very component stored
  // under its entity and name. The walk of hero is stored and so goes on, while the one of ghost
  // never was and counts as over.
  auto walk = c.set<C::Path>("hero", "path", points);
  auto old_walk = std::make_shared<C::Path>("ghost", "path", Point(1, 1));
  c.set<C::Base>("ghost", "nofollow");
  auto own_text = c.set<C::Base>("Comment_1", "image");
  // Same entity and name as the component stored on the next line, but another object. Settling
  // the old text must leave the new one alone.
  auto replaced_text = std::make_shared<C::Base>("Comment_2", "image");
  c.set<C::Base>("Comment_2", "image");
  auto notification = c.set<C::Base>("Notification_0", "notification");
  c.set<C::Base>("Notification_0", "image");
  // A number can be reused, so the stored Notification_1 belongs to a later notification. Ending
  // the old one must not emit end_notification for it.
  auto old_notification = std::make_shared<C::Base>("Notification_1", "notification");
  c.set<C::Base>("Notification_1", "notification");
  c.set<C::Base>("Notification_1", "image");
  auto shake = c.set<C::Base>("Camera", "shake");
  auto later = c.set<C::Base>("Camera", "zoom_later");

  struct Case
  {
    const char* what;
    double time;
    std::shared_ptr<C::Base> item;
    bool kept;
    // Checked after the filter has run, since it reads the world as the filter left it. Null where
    // the item leaves nothing to look at but its own removal.
    std::function<bool()> effect;
  };
  // With the clock at 1, items at 0.5 and at exactly 1 are due, those at 1.5 and 2 are not. Walks
  // and animations are scheduled at 0 and may still be kept: their state decides, not their time.
  const std::vector<Case> cases = {
    {"a walk still going", 0, walk, true, [&] { return c.request<C::Path>("hero", "path") != nullptr; }},
    {"a walk over", 0, old_walk, false, [&] { return !c.request<C::Base>("ghost", "nofollow"); }},
    {"an animation playing", 0, animation("lamp", false, true), true, nullptr},
    {"an animation at its last frame", 0, animation("lamp", true, true), false, nullptr},
    {"an animation switched off", 0, animation("lamp", false, false), false, nullptr},
    {"an animation off with a start pending", 0, animation("door", false, false), true, nullptr},
    {"a wait of no time at time 0", 0, std::make_shared<C::Base>("wait", "wait"), false, nullptr},
    {"a due signal", 0.5, std::make_shared<C::Signal>("bell", "signal"), false,
     [&] { return took("bell"); }},
    {"a signal not yet due", 1.5, std::make_shared<C::Signal>("gong", "signal"), true,
     [&] { return !c.signal("gong", "signal"); }},
    {"a line of talk", 1, own_text, false, [&] { return !c.request<C::Base>("Comment_1", "image"); }},
    {"a line of talk already replaced", 1, replaced_text, false,
     [&] { return c.request<C::Base>("Comment_2", "image") != nullptr; }},
    {"its own notification", 1, notification, false,
     [&] { return took("Notification_0", "end_notification"); }},
    {"a notification whose number serves another", 1, old_notification, false,
     [&] { return !c.signal("Notification_1", "end_notification"); }},
    {"a request", 1, shake, false, [&] { return !c.request<C::Base>("Camera", "shake"); }},
    {"a request never stored", 1, std::make_shared<C::Base>("Fade", "dummy"), false, nullptr},
    {"a request not yet due", 2, later, true,
     [&] { return c.request<C::Base>("Camera", "zoom_later") != nullptr; }},
  };
  for (const Case& test : cases)
    action->schedule(test.time, test.item);
  // All items go through one pass, so settling one must not disturb its neighbours. The second
  // argument tells whether a skip is requested.
  logic.update_scheduled(action, false);
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.what);
    // Looks for the item together with its time, so a kept item must also keep its due time.
    EXPECT_EQ(action->scheduled().contains({test.time, test.item}), test.kept);
    if (test.effect)
    {
      EXPECT_TRUE(test.effect());
    }
  }
}

TEST_F(Logic_filter, a_skip_request_cuts_talk_short_after_a_quarter_second)
{
  struct Case
  {
    const char* what;
    double dialog_age; // < 0: no dialog
    // The age has to be more than a quarter second: exactly 0.25 does not cut. Without a dialog
    // the clock itself, here 1, is compared and passes.
    bool cut;
  };
  for (const Case& test : {Case{"0.25 s into the dialog", 0.25, false},
                           Case{"0.3 s into the dialog", 0.3, true},
                           Case{"no dialog: the age is the clock", -1, true}})
  {
    SCOPED_TRACE(test.what);
    c.remove("Dialog", "creation_time", true);
    if (test.dialog_age >= 0)
      c.set<Seconds>("Dialog", "creation_time", logic.current_time() - test.dialog_age);
    auto text = c.set<C::Base>("Comment_1", "image");
    // Held as pointers to the base type so that they match text: the braced list in the loop below
    // needs one element type.
    std::shared_ptr<C::Base> stop = std::make_shared<C::Signal>("hero", "stop_talking");
    std::shared_ptr<C::Base> other = std::make_shared<C::Signal>("bell", "signal");
    // Due at 5 while the clock is at 1, so time alone settles none of them. What goes early is due
    // to the skip.
    for (const auto& item : {text, stop, other})
      action->schedule(5, item);
    logic.update_scheduled(action, true);
    EXPECT_EQ(c.request<C::Base>("Comment_1", "image") == nullptr, test.cut);
    EXPECT_EQ(took("hero", "stop_talking"), test.cut);
    EXPECT_FALSE(c.signal("bell", "signal"));
    // A cut settles the text and the stop_talking signal and leaves the bell, since a skip touches
    // talk and not other signals. Without a cut all three stay.
    EXPECT_EQ(action->scheduled().size(), test.cut ? 1u : 3u);
    // The action is a member shared by the three cases, and items left in it would spoil the next
    // count.
    action->reset_scheduled();
  }
}

TEST_F(Logic_runner, the_table_binds_37_functions_and_checks_their_counts)
{
  const std::vector<std::string> names = {
    "add", "camera", "control", "cutscene", "emit", "exit", "fadein", "fadeout", "goto", "hide",
    "load", "lock", "look", "loop", "message", "move", "move60fps", "notify", "pause", "play",
    "randomize", "receive", "remove", "rescale", "rescale60fps", "save", "set", "set12fps",
    "shake", "show", "stop", "talk", "timer", "trigger", "unlock", "wait", "zoom"};
  ASSERT_EQ(names.size(), 37u);
  for (const std::string& name : names)
    EXPECT_TRUE(logic.is_function(name)) << name;
  EXPECT_FALSE(logic.is_function("skip"));
  EXPECT_FALSE(logic.is_function("include"));

  struct Refused
  {
    const char* name;
    std::size_t count;
    const char* message;
  };
  // Counts are taken just outside the allowed range where there is one, or from a gap inside it:
  // fadein takes 1 or 3, so 2 is refused. The functions cutscene, exit, lock, save and unlock have
  // no refused count, and the accepted list passes them counts such as 5 for lock.
  const std::vector<Refused> refused = {
    {"add", 1, "add takes 2 arguments"},
    {"camera", 4, "camera takes 1, 2 or 3 arguments"},
    {"control", 0, "control takes 1 or 2 arguments"},
    {"emit", 2, "emit takes 1 argument"},
    {"fadein", 2, "fadein takes 1 or 3 arguments"},
    {"fadeout", 0, "fadeout takes 1 or 3 arguments"},
    {"goto", 4, "goto takes at most 3 arguments"},
    {"hide", 0, "hide takes 1 argument"},
    {"load", 3, "load takes 2 arguments"},
    {"look", 3, "look takes at most 2 arguments"},
    {"message", 2, "message takes 1 argument"},
    {"move", 3, "move takes 4 or 5 arguments"},
    {"move60fps", 6, "move60fps takes 4 or 5 arguments"},
    {"notify", 3, "notify takes 1 or 2 arguments"},
    {"pause", 0, "pause takes 1 argument"},
    {"play", 0, "play takes 1, 2 or 3 arguments"},
    {"randomize", 1, "randomize takes at least 2 arguments"},
    {"receive", 4, "receive takes 1, 2 or 3 arguments"},
    {"remove", 3, "remove takes 2 arguments"},
    {"rescale", 1, "rescale takes 2 or 3 arguments"},
    {"rescale60fps", 2, "rescale60fps takes 3 arguments"},
    {"set", 4, "set takes 2 or 3 arguments"},
    {"set12fps", 3, "set12fps takes 2 arguments"},
    {"shake", 3, "shake takes 2 arguments"},
    {"show", 2, "show takes 1 argument"},
    {"stop", 0, "stop takes 1 argument"},
    {"talk", 4, "talk takes 1, 2 or 3 arguments"},
    {"timer", 0, "timer takes 1 argument"},
    {"trigger", 0, "trigger takes at least 1 argument"},
    {"wait", 3, "wait takes at most 2 arguments"},
    {"zoom", 3, "zoom takes 1 or 2 arguments"},
  };
  // Applies one step directly, without a frame. Every argument is the text x, which is also the
  // action's own name, so the number of arguments is what varies; storing the action again
  // replaces that of the previous call.
  const auto step = [&](const std::string& name, std::size_t count) {
    auto action = c.set<C::Action>("x", "action");
    action->add(name, std::vector<std::string>(count, "x"));
    action->launch();
    return logic.apply_next_step(action);
  };
  for (const Refused& test : refused)
  {
    SCOPED_TRACE(test.name);
    // The readers refuse the same steps with the same message.
    EXPECT_EQ(script_step_fault(test.name, test.count), test.message);
    // Applying the step adds the place to the bare message that script_step_fault returns.
    EXPECT_FATAL(step(test.name, test.count), std::string(test.message) + " (action x, step 1)");
  }

  // What the refused counts leave: the neighbours, and any count for the
  // functions without a check. The world these arguments name is empty, so
  // a step may still end on a missing component, never on its count.
  c.set<Text>("x", "state", "");
  c.set<Seconds>("x", "init_value", 0.0);
  const std::vector<std::pair<const char*, std::vector<std::size_t>>> accepted = {
    {"camera", {1, 2, 3}}, {"control", {1, 2}}, {"fadein", {1, 3}}, {"fadeout", {1, 3}},
    {"goto", {0, 1, 2, 3}}, {"look", {0, 1, 2}}, {"move", {4, 5}}, {"move60fps", {4, 5}},
    {"notify", {1, 2}}, {"play", {1, 2, 3}}, {"randomize", {2, 7}}, {"receive", {1, 2, 3}},
    {"rescale", {2, 3}}, {"set", {2, 3}}, {"talk", {1, 2, 3}}, {"trigger", {1, 4}},
    {"wait", {0, 1, 2}}, {"zoom", {1, 2}}, {"cutscene", {0, 3}}, {"exit", {2}}, {"lock", {5}},
    {"unlock", {4}}, {"save", {1}}};
  for (const auto& [name, counts] : accepted)
    for (std::size_t count : counts)
    {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(count));
      try
      {
        step(name, count);
      }
      catch (const Fatal_error& error)
      {
        // A fatal error about anything else is accepted here. The word takes between spaces
        // appears in each count message above, which is how a refused count is told apart.
        EXPECT_FALSE(contains(error.what(), " takes ")) << error.what();
      }
    }
}

// Each case runs the steps as an action of its own in a fresh frame.
TEST_F(Logic_runner, flow_functions_steer_other_actions)
{
  // Stored but not launched, so that a signal from either of them proves that a step of the flow
  // action started it.
  h.action("yes", {"emit yes_ran"});
  h.action("no", {"emit no_ran"});
  struct Case
  {
    const char* what;
    bool bell;
    std::vector<std::string> steps;
    std::vector<std::pair<const char*, const char*>> signals;
    // These must not be found afterwards. The bell is listed where receive should have consumed
    // it, not merely noticed it.
    std::vector<std::pair<const char*, const char*>> absent;
  };
  const std::vector<Case> cases = {
    {"receive with the signal", true, {"receive bell yes no"}, {{"yes_ran", "signal"}},
     {{"no_ran", "signal"}, {"bell", "signal"}}},
    {"receive without the signal", false, {"receive bell yes no"}, {{"no_ran", "signal"}},
     {{"yes_ran", "signal"}}},
    {"receive alone takes the signal", true, {"receive bell"}, {},
     {{"bell", "signal"}, {"yes_ran", "signal"}}},
    {"receive alone without it", false, {"receive bell yes"}, {}, {{"yes_ran", "signal"}}},
    {"trigger of a menu", false, {"trigger Settings"}, {{"Show", "menu"}}, {}},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.what);
    if (test.bell)
      c.emit("bell", "signal");
    running("flow", test.steps);
    // The started action runs in the same frame as the step that starts it, so one frame is enough
    // for its signal.
    h.frame();
    for (const auto& [entity, component] : test.signals)
      EXPECT_TRUE(took(entity, component)) << entity;
    for (const auto& [entity, component] : test.absent)
      EXPECT_FALSE(took(entity, component)) << entity;
  }
  EXPECT_EQ(c.value<Text>("Game", "triggered_menu"), "Settings");
  // A name that is none of them ends the game here, not in the menus.
  running("flow", {"trigger fisher_farewell"});
  EXPECT_FATAL(h.frame(), "trigger: fisher_farewell is no dialog, action or menu of the game (action flow, step 1)");
}

TEST_F(Logic_runner, a_trigger_of_the_player_hands_the_player_over_unless_it_says_more)
{
  // The wait keeps the action switched on past the frame of the trigger, so that on() can tell
  // that it was started.
  auto next = h.action("next", {"wait 1", "emit next"});
  auto player = running("hero_look", {"trigger next"});
  give_player(player);
  h.frame();
  EXPECT_EQ(c.request<C::Action>("Character", "action"), next);
  EXPECT_TRUE(next->on());

  auto other = h.action("other", {"wait 1", "emit other"});
  // Replaces the finished hero_look and must be given to the player anew. The extra argument makes
  // the trigger start other without handing the player over, so Character keeps hero_look.
  h.action("hero_look", {"trigger other extra"})->launch();
  give_player(c.get<C::Action>("hero_look", "action"));
  h.frame();
  EXPECT_TRUE(other->on());
  EXPECT_EQ(c.request<C::Action>("Character", "action"), c.get<C::Action>("hero_look", "action"));
}

// An action started beside the player's runs on its own: what the player
// does next, a new action or a cancel, leaves it running to its end.
TEST_F(Logic_runner, an_action_started_beside_outlives_the_player_s_next_action)
{
  for (const bool cancel : {false, true})
  {
    SCOPED_TRACE(cancel ? "a cancel" : "a new action");
    auto bell = h.action("bell", {"wait 1", "emit rang"});
    // The wait of 5 s outlasts the test's few frames. If the player's action is off after the next
    // frame, the cancel or the new action stopped it, not its own end.
    auto player = running("hero_look", {"trigger bell beside", "wait 5"});
    give_player(player);
    h.frame(0.5);
    ASSERT_TRUE(bell->on());
    if (cancel)
      c.emit("Cancel", "action");
    else
      c.set<C::Variable>("Character", "triggered_action", h.action("vase_look", {"emit looked"}));
    h.frame(0.5);
    EXPECT_FALSE(player->on());
    h.frame(0.5);
    h.frame(0.5);
    // The bell's wait of 1 s runs on through the interruption half a second after its start, and
    // its signal shows that it came to its end.
    EXPECT_TRUE(took("rang"));
  }
}

TEST_F(Logic_runner, loop_repeats_the_action_at_each_end_of_its_wait)
{
  running("clock", {"emit tick", "wait 1", "loop"});
  std::string ticks;
  for (int frame = 0; frame < 6; ++frame)
  {
    // The tick comes at 0, the wait ends at 1, and the loop starts the action over within that
    // same frame, so the next tick is not a frame late. With half-second frames that makes every
    // second frame a T.
    h.frame(0.5);
    ticks += took("tick") ? "T" : ".";
  }
  EXPECT_EQ(ticks, "T.T.T.");
}

TEST_F(Logic_runner, randomize_draws_one_of_the_states)
{
  c.set<Text>("vase", "state", "whole");
  // A fixed number makes the draw predictable: 4 modulo the 3 states is 1, and counting from 0
  // that is b.
  set_random_source([] { return 4; });
  running("shelf", {"randomize vase a b c"});
  h.frame();
  // The source is set by a free function and not held by the fixture, so it has to be taken back
  // or later draws would keep getting 4.
  set_random_source(nullptr);
  EXPECT_EQ(c.value<Text>("vase", "state"), "b");
}

} // namespace
