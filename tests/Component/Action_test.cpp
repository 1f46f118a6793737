/*
 * Checks the order in which an action hands out its steps, the fatal errors past its end, its text
 * forms and its schedule of timed components. The tests fill an action with add, start it with
 * launch and draw steps with next_step while on() holds. The schedule is filled by schedule and
 * filtered by update_scheduled, whose predicate returns true for an item that stays.
 */
#include "support/fatal.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Signal.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Tavlin::Component::Action;
using Tavlin::Component::Signal;

// An action whose steps are named after the given texts, without arguments.
std::shared_ptr<Action> action_of(const std::vector<std::string>& names)
{
  // The two names reappear as door:action in the fatal messages expected below, so both places
  // must change together.
  auto action = std::make_shared<Action>("door", "action");
  for (const std::string& name : names)
    action->add(name, {});
  return action;
}

// Launches the action and takes steps while it runs.
std::vector<std::string> run_through(Action& action)
{
  std::vector<std::string> handed_out;
  action.launch();
  // on() has to be asked before each draw, because drawing past the last step is fatal.
  while (action.on())
    handed_out.push_back(action.next_step().function());
  return handed_out;
}

TEST(Action, HandsOutStepsPassingOverSkipBlocks)
{
  struct Case
  {
    std::vector<std::string> steps;
    std::vector<std::string> handed_out;
  };
  // In the second case a is handed out, then the next call meets skip at index 1, passes b and the
  // include at index 3, and hands out c.
  const std::vector<Case> cases = {
    {{"a", "b", "c"}, {"a", "b", "c"}},
    {{"a", "skip", "b", "include", "c", "d"}, {"a", "c", "d"}},
    {{"skip", "x", "include", "y"}, {"y"}},
    // A second skip inside a block is passed over; the step after the
    // include is handed out whatever its name.
    {{"skip", "skip", "include", "skip", "p", "include", "q"}, {"skip", "p", "include", "q"}},
    // An include outside a block is an ordinary step.
    {{"include", "a"}, {"include", "a"}},
  };
  for (const Case& c : cases)
  {
    auto action = action_of(c.steps);
    EXPECT_EQ(run_through(*action), c.handed_out) << action->str();
  }
}

TEST(Action, LastStepSwitchesOffAndOneMoreIsFatal)
{
  auto action = action_of({"a", "b", "c"});
  action->launch();
  action->next_step();
  action->next_step();
  EXPECT_TRUE(action->on());
  // Drawing the last step switches the action off within the same call, before the caller has done
  // anything with that step.
  EXPECT_EQ(action->next_step().function(), "c");
  EXPECT_FALSE(action->on());
  EXPECT_FATAL(action->next_step(),
               "Trying to access step 3 of action Action(door:action) = \n * a:[]\n * b:[]\n"
               " * c:[] of size 3");

  auto empty = action_of({});
  empty->launch();
  // The message has no equals sign here, because an action without steps has an empty value text.
  EXPECT_FATAL(empty->next_step(), "Trying to access step 0 of action Action(door:action) of size 0");
}

TEST(Action, SkipBlocksThatRunPastTheEndAreFatal)
{
  auto unclosed = action_of({"a", "skip", "b"});
  unclosed->launch();
  unclosed->next_step();
  EXPECT_FATAL(unclosed->next_step(),
               "Skip without include in action Action(door:action) = \n * a:[]\n * skip:[]\n"
               " * b:[]");
  // This block is closed, but the step after the include would have index 3 in an action of size
  // 3, so the error is the one for running past the end.
  auto closed_at_end = action_of({"skip", "b", "include"});
  closed_at_end->launch();
  EXPECT_FATAL(closed_at_end->next_step(),
               "Trying to access step 3 of action Action(door:action) = \n * skip:[]\n * b:[]\n"
               " * include:[] of size 3");
}

TEST(Action, TextForms)
{
  Action action("door", "action");
  EXPECT_EQ(action.str_value(), "");
  action.add("goto", {"door", "3"});
  action.add("wait", {});
  EXPECT_EQ(action.first_step().to_string(), "goto:[door, 3]");
  EXPECT_EQ(action.last_step().to_string(), "wait:[]");
  EXPECT_EQ(action.str(), "Action(door:action) = \n * goto:[door, 3]\n * wait:[]");
}

TEST(Action, ScheduledItemsAreOrderedByTimeAndStoredOnce)
{
  Action action("door", "action");
  auto late = std::make_shared<Signal>("late", "signal");
  auto early = std::make_shared<Signal>("early", "signal");
  action.schedule(2.0, late);
  action.schedule(1.0, early);
  // This entry equals the first in both time and component and is dropped, while 0.5 with the same
  // component counts as another item. Four calls leave three items.
  action.schedule(2.0, late);
  action.schedule(0.5, late);
  ASSERT_EQ(action.scheduled().size(), 3u);
  auto it = action.scheduled().begin();
  EXPECT_EQ(*it++, Action::Scheduled_item(0.5, late));
  EXPECT_EQ(*it++, Action::Scheduled_item(1.0, early));
  EXPECT_EQ(*it++, Action::Scheduled_item(2.0, late));
}

TEST(Action, ReadinessFollowsTheWaits)
{
  auto keep_all = [](const Action::Scheduled_item&) { return true; };
  // The inner lambda captures the time by value, since it is used after this call has returned.
  auto drop_before = [](double time)
  { return [time](const Action::Scheduled_item& item) { return item.first >= time; }; };
  auto wait = std::make_shared<Signal>("wait", "wait");
  auto walk = std::make_shared<Signal>("hero", "walk");

  Action fresh("door", "action");
  fresh.schedule(1.0, wait);
  EXPECT_TRUE(fresh.ready()) << "never updated";

  Action action("door", "action");
  action.update_scheduled(keep_all);
  EXPECT_TRUE(action.ready()) << "nothing scheduled";

  action.schedule(1.0, wait);
  action.schedule(3.0, walk);
  action.update_scheduled(keep_all);
  EXPECT_FALSE(action.ready());

  // The wait at 1.0 goes and the walk at 3.0 stays.
  action.update_scheduled(drop_before(2.0));
  EXPECT_TRUE(action.ready()) << "the wait ran out";
  EXPECT_EQ(action.scheduled().size(), 1u);

  // Nothing is removed by this update, yet the action stops being ready: the answer depends on
  // what each update finds, so the number of updates matters.
  action.update_scheduled(keep_all);
  EXPECT_FALSE(action.ready()) << "only the walk is left";
  action.update_scheduled(drop_before(4.0));
  EXPECT_TRUE(action.ready()) << "the walk ended, nothing is left";
}

TEST(Action, StopAndLaunchStartOverKeepingTheWaitingFlag)
{
  auto action = action_of({"a", "b"});
  action->schedule(1.0, std::make_shared<Signal>("hero", "walk"));
  action->update_scheduled([](const Action::Scheduled_item&) { return true; });
  action->launch();
  action->next_step();
  action->stop();
  EXPECT_FALSE(action->on());
  EXPECT_TRUE(action->scheduled().empty());

  // No update follows this call, so the result below can only come from the update made before the
  // stop.
  action->schedule(1.0, std::make_shared<Signal>("hero", "walk"));
  action->launch();
  EXPECT_FALSE(action->ready()) << "the waiting flag outlives stop and launch";
  EXPECT_EQ(action->next_step().function(), "a");

  action->clear();
  EXPECT_EQ(action->size(), 0u);
  EXPECT_FALSE(action->on());
  EXPECT_TRUE(action->scheduled().empty());
}

} // namespace
