/*
 * Checks both ends of a failed check: in the test program it throws its message, and under
 * No_unwind it prints the message and exits with code 1. Fatal_place objects add where the failure
 * happened, and the innermost one still alive is used.
 */
#include <Tavlin/Utils/check.hpp>

#include "support/fatal.hpp"

#include <gtest/gtest.h>

TEST(Fatal_check, test_builds_throw_the_message)
{
  EXPECT_FATAL(check(1 + 1 == 3, "Broken " + std::string("data")), "Broken data");
  check(true, "never built");
}

TEST(Fatal_check_death, production_prints_the_message_then_exits_with_one)
{
  // This style runs the test program afresh for the child instead of going on from a bare fork,
  // which matters once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The engine's source place only for its developers.
  for (const auto& [source, expected] :
       {std::pair{"", "^Tavlin: fatal error: Cannot find hall:image\n$"},
        std::pair{"1", "^Tavlin: fatal error: Cannot find hall:image \\(rooms.cpp:12\\)\n$"}})
  {
    SCOPED_TRACE(source);
    // The statement runs in a child process, so neither the variable nor No_unwind reaches the
    // tests that follow.
    EXPECT_EXIT(
      {
        setenv("TAVLIN_FATAL_SOURCE", source, 1);
        // The fatal check as the program meets it, not the test program's.
        const Tavlin::No_unwind as_played;
        Tavlin::check_impl("rooms.cpp", 12, "Cannot find hall:image");
      },
      testing::ExitedWithCode(1), expected);
  }
}

namespace
{
struct Named_place : Tavlin::Fatal_place
{
  explicit Named_place(std::string text)
    : text(std::move(text))
  {
  }
  std::string where() const override { return text; }
  std::string text;
};
} // namespace

TEST(Fatal_check, the_innermost_living_place_ends_the_message)
{
  Named_place room("data/rooms/yard.yaml:3, room yard");
  {
    // The message names this place alone, not the room around it; once the block ends and destroys
    // it, the room is the innermost again.
    Named_place step("action start, step 4");
    EXPECT_FATAL(check(false, "tlak is not a valid function"),
                 "tlak is not a valid function (action start, step 4)");
  }
  EXPECT_FATAL(check(false, "Cannot find bell:state"),
               "Cannot find bell:state (data/rooms/yard.yaml:3, room yard)");
}
