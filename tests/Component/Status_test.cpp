/*
 * Checks the stack of game statuses: value() and is() look at the top, was() at the one beneath.
 */
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

using Tavlin::Status;
using Stack = Tavlin::Component::Status;

TEST(Status_stack, starts_locked_over_idle)
{
  Stack stack("Game", "status");
  EXPECT_EQ(stack.value(), Status::locked);
  EXPECT_TRUE(stack.is(Status::locked));
  EXPECT_TRUE(stack.was(Status::idle));
  // The text lists the stack from the top down.
  EXPECT_EQ(stack.str(), "Status(Game:status) =  locked idle");
}

TEST(Status_stack, push_pop_is_was)
{
  Stack stack("Game", "status");
  stack.pop();
  EXPECT_EQ(stack.value(), Status::idle);
  EXPECT_TRUE(stack.was(Status::idle)); // a lone status compares itself
  stack.push(Status::in_menu);
  EXPECT_TRUE(stack.was(Status::idle));
  // With several arguments, is() holds when one of them is the top.
  EXPECT_TRUE(stack.is(Status::in_menu, Status::in_window));
  EXPECT_TRUE(stack.is(Status::idle, Status::dialog, Status::in_menu));
  EXPECT_FALSE(stack.is(Status::idle));
  stack.pop();
  EXPECT_EQ(stack.value(), Status::idle);
}

TEST(Status_stack, never_loses_its_last_status)
{
  Stack stack("Game", "status");
  stack.pop();
  // The first pop already left idle alone, so this one and the next change nothing.
  stack.pop();
  stack.pop();
  EXPECT_EQ(stack.value(), Status::idle);
}

TEST(Status_stack, reset_restores_the_start_in_place)
{
  Stack stack("Game", "status");
  stack.push(Status::dialog);
  stack.push(Status::in_code);
  stack.reset();
  EXPECT_EQ(stack.value(), Status::locked);
  // One pop reaches idle, so reset() dropped the pushed statuses instead of putting locked over
  // them.
  stack.pop();
  EXPECT_EQ(stack.value(), Status::idle);
}
